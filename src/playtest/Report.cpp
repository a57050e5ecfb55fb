/*
 * Plays every play count of a plan with both players and turns the runs into a table and a list of
 * targets. Report::Run fills one Row per play count, plus one for endless mode if the plan asks
 * for it. Everything after that is derived from those rows on demand: Summarise condenses the runs
 * of one player in one row, Targets compares rates and medians with fixed bounds, and
 * WriteMarkdown prints both.
 */
#include "playtest/Report.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

#include "playtest/Players.h"

namespace playtest {

namespace {

constexpr double kBlindEndlessMost = 300;  // no blind endless run may last longer (seconds)

// Takes a copy, so sorting leaves the caller's order alone. An even count averages the middle two:
// 1, 2, 3 and 10 give 2.5.
double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string Fixed(double v, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", digits, v);
    return text;
}

std::string Percent(double share) {
    return Fixed(share * 100, 0) + " %";
}

/// The finish rate over the looking or blind runs of the rows whose play count lies in [low, high].
double FinishRate(const std::vector<Row>& rows, bool looking, int low, int high, int& runs) {
    int finished = 0;
    runs = 0;
    for (const Row& row : rows) {
        // The endless row carries play count 0 and would slip into the range 0 to 50 without the
        // first test.
        if (row.endless || row.playCount < low || row.playCount > high) continue;
        for (const RunResult& r : looking ? row.looking : row.blind) {
            ++runs;
            finished += r.finished ? 1 : 0;
        }
    }
    // Runs are pooled over the rows, so each run weighs the same. With none the rate is 0, and the
    // caller has to look at runs to tell that from a real 0.
    return runs ? static_cast<double>(finished) / runs : 0;
}

// Points into the given vector, so it holds only while the rows stay unchanged; null when the plan
// had no endless runs.
const Row* EndlessRow(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        if (row.endless) return &row;
    return nullptr;
}

Target RateTarget(const std::vector<Row>& rows, bool looking, int low, int high, double bound, bool atLeast) {
    int runs = 0;
    const double rate = FinishRate(rows, looking, low, high, runs);
    Target t;
    t.what = std::string(looking ? "looking" : "blind") + " player finishes " +
             (atLeast ? "at least " : "under ") + Percent(bound) + " of levels " + std::to_string(low) +
             (high >= 100000 ? " up" : " to " + std::to_string(high));
    t.measured = runs ? Percent(rate) + " of " + std::to_string(runs) + " runs" : "no runs sampled";
    // No runs means not met; otherwise an "under" target would pass on the empty rate of 0. The
    // unrounded rate is compared: 43 of 48 runs prints as 90 % but misses a bound of 0.9. Hitting
    // the bound exactly meets "at least" and misses "under".
    t.met = runs > 0 && (atLeast ? rate >= bound : rate < bound);
    return t;
}

}  // namespace

ReportPlan ReportPlan::Full(int seeds) {
    ReportPlan p;
    // With two players these 21 counts cost 42 level runs a seed.
    p.playCounts = {0, 1, 2, 3, 4, 5, 8, 10, 15, 20, 25, 30, 40, 50, 60, 75, 100, 125, 150, 175, 200};
    p.seeds = seeds;
    return p;
}

ReportPlan ReportPlan::Short() {
    ReportPlan p;
    // Each rate target still has runs here: 10 lies in the looking player's range up to 50, 60 in
    // the one from 51, and both in the blind player's.
    p.playCounts = {10, 60};
    p.seeds = 1;
    p.longestEndlessLooking = 80;
    return p;
}

double BlindCadence(std::uint64_t seed) {
    static constexpr double kBeats[] = {0.8, 1.0, 1.25};
    // Seeds 1, 2 and 3 tap every 1.0, 1.25 and 0.8 seconds, then the beats repeat.
    return kBeats[seed % 3];
}

Figures Summarise(const std::vector<RunResult>& runs) {
    Figures f;
    if (runs.empty()) return f;
    std::vector<double> finishes, lengths;
    double depth = 0, met = 0;
    for (const RunResult& r : runs) {
        if (r.finished) finishes.push_back(r.seconds);
        lengths.push_back(r.seconds);
        depth += r.depth;
        met += r.hazardsMet;
    }
    // The rate divides by all runs, while medianFinish below covers finished ones only and is 0
    // when there are none. medianRun takes in deaths and stopped runs too.
    f.finishRate = static_cast<double>(finishes.size()) / static_cast<double>(runs.size());
    f.meanDepth = depth / static_cast<double>(runs.size());
    // Total hazards over total depth, not a mean of each run's density: 4 met in 50 units and 8 in
    // 150 give 12 / 200 * 10 = 0.6.
    f.densityPer10 = depth > 0 ? met / depth * 10 : 0;
    f.medianFinish = Median(finishes);
    f.medianRun = Median(lengths);
    f.longestRun = *std::max_element(lengths.begin(), lengths.end());
    return f;
}

Report Report::Run(const ReportPlan& plan, const std::string& dataFolder, std::ostream* progress) {
    Report report;
    report.plan = plan;
    std::vector<std::pair<int, bool>> where;
    for (int n : plan.playCounts) where.emplace_back(n, false);
    if (plan.endless) where.emplace_back(0, true);
    for (const auto& [playCount, endless] : where) {
        Row row;
        row.playCount = playCount;
        row.endless = endless;
        for (int s = 1; s <= plan.seeds; ++s) {
            // Each play count gets layouts of its own: counts past the curves' last keys would repeat.
            const auto seed = static_cast<std::uint64_t>(s);
            // Play count 60 with seed 2 becomes 2060, so seeds stay distinct for counts below
            // 1000. Both players get this same setup and so the same seed; only the time limit
            // changes between them.
            RunSetup setup{playCount, endless, seed * 1000 + static_cast<std::uint64_t>(playCount),
                           endless ? plan.longestEndlessLooking : plan.longestLevel};
            LookingPlayer looking;
            row.looking.push_back(Play(setup, looking, dataFolder));
            setup.longest = endless ? plan.longestEndlessBlind : plan.longestLevel;
            // Players remember their finger and next tap, so each run gets a new one. The beat
            // depends on the plain seed, not the combined one, so it is the same for every play
            // count.
            BlindPlayer blind(BlindCadence(seed));
            row.blind.push_back(Play(setup, blind, dataFolder));
        }
        // The first seed's height stands for the whole row; this needs a plan with at least one
        // seed.
        row.shaftHeight = row.looking.front().shaftHeight;
        if (progress) {
            const Figures l = Summarise(row.looking), b = Summarise(row.blind);
            *progress << (endless ? std::string("endless") : "level " + std::to_string(playCount))
                      << ": looking " << Percent(l.finishRate) << " " << Fixed(l.medianRun, 1) << " s, blind "
                      << Percent(b.finishRate) << " " << Fixed(b.medianRun, 1) << " s\n";
        }
        report.rows.push_back(std::move(row));
    }
    return report;
}

std::vector<Target> Report::Targets() const {
    // The upper limit 100000 stands for no limit and is worded as "up".
    std::vector<Target> targets{RateTarget(rows, true, 0, 50, 0.9, true),
                                RateTarget(rows, true, 51, 200, 0.6, true),
                                RateTarget(rows, false, 10, 100000, 0.3, false)};
    if (const Row* endless = EndlessRow(rows)) {
        const Figures l = Summarise(endless->looking), b = Summarise(endless->blind);
        // Equality is enough: a blind median of 30 s asks for 60 s or more from the looking
        // player.
        targets.push_back({"endless: the looking player's median run lasts at least twice the blind player's",
                           Fixed(l.medianRun, 1) + " s against " + Fixed(b.medianRun, 1) + " s",
                           l.medianRun >= 2 * b.medianRun});
        // This can be missed only if the plan's limit for blind endless runs lets them reach 300
        // s.
        targets.push_back({"endless: no blind run lasts past 5 minutes of game time",
                           "longest " + Fixed(b.longestRun, 1) + " s", b.longestRun < kBlindEndlessMost});
    }
    return targets;
}

bool Report::TargetsMet() const {
    const std::vector<Target> t = Targets();
    // One miss fails the whole report, and a range without sampled runs counts as a miss.
    return std::all_of(t.begin(), t.end(), [](const Target& x) { return x.met; });
}

void Report::WriteMarkdown(std::ostream& out) const {
    out << plan.seeds << (plan.seeds == 1 ? " seed" : " seeds")
        << " a play count. Runs that neither finish nor "
        << "die are stopped: level runs after " << Fixed(plan.longestLevel, 0) << " s, endless runs after "
        << Fixed(plan.longestEndlessLooking, 0) << " s (looking) and " << Fixed(plan.longestEndlessBlind, 0)
        << " s (blind). Depth is counted from the ball's start, 10 units above the shaft's top.\n\n";
    out << "| level | shaft | looking: finished | depth | met /10 u | finish time | blind: finished | depth "
           "| "
           "met /10 u | run time |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";
    // Each row must fill the ten columns of the header above, in the same order. An endless run
    // never finishes, so its finish cell shows the median run length instead; a level that no
    // looking run finished shows 0.0 s.
    for (const Row& row : rows) {
        const Figures l = Summarise(row.looking), b = Summarise(row.blind);
        out << "| " << (row.endless ? std::string("endless") : std::to_string(row.playCount)) << " | "
            << Fixed(row.shaftHeight, 0) << " | " << Percent(l.finishRate) << " | " << Fixed(l.meanDepth, 0)
            << " | " << Fixed(l.densityPer10, 1) << " | "
            << (row.endless ? "runs " + Fixed(l.medianRun, 0) + " s" : Fixed(l.medianFinish, 1) + " s")
            << " | " << Percent(b.finishRate) << " | " << Fixed(b.meanDepth, 0) << " | "
            << Fixed(b.densityPer10, 1) << " | " << Fixed(b.medianRun, 1) << " s |\n";
    }
    // The blank line ends the table, so that the list below is not read as more rows.
    out << "\n";
    for (const Target& t : Targets())
        out << "- " << (t.met ? "met" : "MISSED") << ": " << t.what << " (" << t.measured << ")\n";
}

}  // namespace playtest
