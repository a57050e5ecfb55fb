/*
 * Plays a plan's sample of runs and turns the results into a Markdown table and a list of met or
 * missed targets. Run expands the plan into rows and then into one task per row and seed; Play
 * runs all the players on a task, in this process or in forked children that hand their results
 * back through a text file. The results are merged into the rows by task index, so the order in
 * which the children finish does not matter. Summarise reduces a row's runs to figures, and
 * Targets judges the rows afresh on each call, which is why the table and the exit code agree.
 */
#include "playtest/Report.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "playtest/Players.h"

namespace playtest {

namespace {

// Blind endless runs are stopped at longestEndlessBlind. That limit has to stay above this one
// (330 against 300 by default), or an overlong run would be cut short before it could miss the
// target.
constexpr double kBlindEndlessMost = 300;  // no blind endless run may last longer (seconds)
// Serves both as the upper bound when rows are filtered and as the cue for Levels to write "up"
// instead of a number.
constexpr int kEveryLevel = 100000;        // "and up"

using Runs = std::vector<RunResult> Row::*;

// Takes its own copy because sorting reorders it. An even count averages the two middle values:
// {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 2.5. An empty list gives 0.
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

std::string Levels(int low, int high) {
    return "levels " + std::to_string(low) + (high >= kEveryLevel ? " up" : " to " + std::to_string(high));
}

/// The finish rate over one player's runs of the rows whose play count lies in [low, high].
double FinishRate(const std::vector<Row>& rows, Runs who, int low, int high, int& runs) {
    int finished = 0;
    runs = 0;
    for (const Row& row : rows) {
        // The endless row carries play count 0, so without the first test its runs would count
        // among levels 0 to 4.
        if (row.endless || row.playCount < low || row.playCount > high) continue;
        for (const RunResult& r : row.*who) {
            ++runs;
            finished += r.finished ? 1 : 0;
        }
    }
    // The caller needs runs as well as the rate: a rate of 0 means either that nobody finished or
    // that nothing was sampled.
    return runs ? static_cast<double>(finished) / runs : 0;
}

// Null when the plan left endless out. The pointer leads into the caller's vector and lasts only
// as long as that does.
const Row* EndlessRow(const std::vector<Row>& rows) {
    for (const Row& row : rows)
        if (row.endless) return &row;
    return nullptr;
}

// A bound of 0 is a case of its own: no rate is under 0, so the target asks for exactly no
// finishes. A range without runs counts as missed, so a sample that skips a range cannot pass its
// target.
Target RateTarget(const std::vector<Row>& rows, const std::string& who, Runs runsOf, int low, int high,
                  double bound, bool atLeast) {
    int runs = 0;
    const double rate = FinishRate(rows, runsOf, low, high, runs);
    Target t;
    const std::string share = bound == 0 ? "none" : (atLeast ? "at least " : "under ") + Percent(bound);
    t.what = who + " finishes " + share + " of " + Levels(low, high);
    t.measured = runs ? Percent(rate) + " of " + std::to_string(runs) + " runs" : "no runs sampled";
    t.met = runs > 0 && (bound == 0 ? rate == 0 : atLeast ? rate >= bound : rate < bound);
    return t;
}

/// The human-limited player's finish rate must fall gently: over stretches of 20 play counts (a single
/// play count's handful of seeds is too coarse to compare), neighbouring stretches differ by 15 points or
/// less.
Target SmoothTarget(const std::vector<Row>& rows) {
    constexpr double kMostStep = 0.15;
    struct Stretch {
        int low, high, runs;
        double rate;
    };
    std::vector<Stretch> sampled;
    // The first stretch has 21 play counts, 0 to 20, so the first step is one longer than the
    // rest: low goes 0, 21, 41 and so on to 181, whose high is 200.
    for (int low = 0; low < 200; low = low == 0 ? kStretch + 1 : low + kStretch) {
        const int high = low == 0 ? kStretch : low + kStretch - 1;
        int runs = 0;
        const double rate = FinishRate(rows, &Row::human, low, high, runs);
        // Stretches without runs are left out, so entries next to each other in sampled need not
        // be neighbours on the scale.
        if (runs) sampled.push_back({low, high, runs, rate});
    }
    Target t{
        "human-limited player: finish rates of neighbouring stretches of 20 levels differ by at most 15 "
        "points",
        "no neighbouring stretches sampled", false};
    // Below any real step, so that even a step of 0 is recorded and "nothing compared" stays
    // distinguishable from "no difference".
    double worst = -1;
    for (size_t i = 1; i < sampled.size(); ++i) {
        const Stretch &a = sampled[i - 1], &b = sampled[i];
        // Skips pairs with a gap between them: with only 3 and 70 sampled, 0-20 is followed by
        // 61-80, and 61 is not 20 + 1.
        if (b.low != a.high + 1) continue;
        if (const double step = std::abs(a.rate - b.rate); step > worst) {
            worst = step;
            t.measured = "largest step " + Fixed(step * 100, 0) + " points, " + Percent(a.rate) + " at " +
                         std::to_string(a.low) + "-" + std::to_string(a.high) + " to " + Percent(b.rate) +
                         " at " + std::to_string(b.low) + "-" + std::to_string(b.high);
        }
    }
    // The small allowance lets a step of exactly 15 points pass when the subtraction rounds
    // slightly upward. With no pair compared, worst is still -1 and the target is missed.
    t.met = worst >= 0 && worst <= kMostStep + 1e-9;
    return t;
}

// ---- Playing ------------------------------------------------------------------------------------------

/// One seed of one row: every player's run.
struct Task {
    // Index into the report's rows, which is how a result finds its way back to its row.
    size_t row;
    int playCount;
    bool endless;
    int seed;
};

// Plays six runs: one human, one instant, one for each of the three blind beats and one idle, all
// on the same seed. Each run gets a new player object, so nothing a player remembers carries over.
// The returned row holds only the runs and the shaft height; playCount and endless keep their
// defaults, and the task says whose they are.
Row Play(const ReportPlan& plan, const Task& task, const std::string& folder) {
    Row row;
    // Each play count gets layouts of its own: counts past the curves' last keys would repeat.
    const auto seed =
        static_cast<std::uint64_t>(task.seed) * 1000 + static_cast<std::uint64_t>(task.playCount);
    // The two limits differ only in endless; on a level every player is stopped at longestLevel.
    const double looking = task.endless ? plan.longestEndlessLooking : plan.longestLevel;
    const double blind = task.endless ? plan.longestEndlessBlind : plan.longestLevel;
    const RunSetup setup{task.playCount, task.endless, seed, looking};
    LookingPlayer human(Limits::Human(), seed);
    row.human.push_back(playtest::Play(setup, human, folder));
    LookingPlayer instant(Limits::Instant());
    row.instant.push_back(playtest::Play(setup, instant, folder));
    for (const double beat : kBlindBeats) {
        BlindPlayer player(beat);
        row.blind.push_back(playtest::Play({task.playCount, task.endless, seed, blind}, player, folder));
    }
    IdlePlayer idle;
    row.idle.push_back(playtest::Play({task.playCount, task.endless, seed, blind}, idle, folder));
    row.shaftHeight = row.human.front().shaftHeight;
    return row;
}

// Write and Read both walk this list, so its order is also the order of the lines in a task's
// result file.
constexpr Runs kEveryPlayer[] = {&Row::human, &Row::instant, &Row::blind, &Row::idle};

void Write(const Row& row, std::ostream& out) {
    // Seventeen significant digits bring a double back unchanged, so figures do not depend on
    // whether the runs were played in a child process.
    out.precision(17);
    for (const Runs who : kEveryPlayer) {
        out << (row.*who).size();
        for (const RunResult& r : row.*who)
            out << ' ' << r.finished << ' ' << r.died << ' ' << r.seconds << ' ' << r.depth << ' '
                << r.shaftHeight << ' ' << r.hazardsMet;
        out << '\n';
    }
}

Row Read(std::istream& in) {
    Row row;
    for (const Runs who : kEveryPlayer) {
        size_t n = 0;
        in >> n;
        for (size_t i = 0; i < n && in; ++i) {
            RunResult r;
            in >> r.finished >> r.died >> r.seconds >> r.depth >> r.shaftHeight >> r.hazardsMet;
            (row.*who).push_back(r);
        }
    }
    // A failed extraction leaves the stream failed, so this one check after the loops catches a
    // missing, cut short or garbled file.
    if (!in) throw std::runtime_error("a run's results came back unreadable");
    row.shaftHeight = row.human.empty() ? 0 : row.human.front().shaftHeight;
    return row;
}

/// Plays every task on up to `jobs` processes of its own (each with a folder of its own for the save
/// file), the results in task order.
std::vector<Row> PlayAll(const ReportPlan& plan, const std::vector<Task>& tasks, const std::string& folder,
                         int jobs, const std::function<void(size_t, const Row&)>& done) {
    std::vector<Row> results(tasks.size());
    // With one job everything runs in this process, directly in the given folder and without
    // result files.
    if (jobs <= 1) {
        for (size_t i = 0; i < tasks.size(); ++i) done(i, results[i] = Play(plan, tasks[i], folder));
        return results;
    }
    // Maps each live child to its task, since wait reports only a process id.
    std::map<pid_t, size_t> running;
    size_t next = 0;
    auto fileOf = [&](size_t i) { return std::filesystem::path(folder) / ("task-" + std::to_string(i)); };
    while (next < tasks.size() || !running.empty()) {
        // Tops the pool up to jobs children before waiting, so a new task starts whenever one
        // ends.
        while (static_cast<int>(running.size()) < jobs && next < tasks.size()) {
            const std::filesystem::path own = fileOf(next);
            std::filesystem::create_directories(own);
            // The child inherits a copy of any text still buffered. Its error message would push
            // that copy out as well, since writing to cerr flushes cout, and the text would appear
            // twice.
            std::cout.flush();
            std::cerr.flush();
            const pid_t child = fork();
            if (child < 0) throw std::runtime_error("cannot start another process");
            if (child == 0) {
                int status = 0;
                try {
                    // The file closes at the end of the try block. That has to happen before
                    // _Exit, which does not flush open streams.
                    std::ofstream out(own / "row.txt");
                    Write(Play(plan, tasks[next], own.string()), out);
                    status = out ? 0 : 1;
                } catch (const std::exception& e) {
                    std::cerr << "mumbo_report: " << e.what() << "\n";
                    status = 1;
                }
                // Ends the child here, so it neither continues the parent's loop nor runs the exit
                // handlers and static destructors it inherited.
                std::_Exit(status);
            }
            running[child] = next++;
        }
        int status = 0;
        // Blocks until whichever child ends first, so done is called in finishing order while
        // results keeps task order.
        const pid_t finished = wait(&status);
        if (finished < 0) throw std::runtime_error("lost track of the runs");
        const size_t i = running.at(finished);
        running.erase(finished);
        // Covers a child killed by a signal as well as one that reported an error; either way the
        // whole report is abandoned.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            throw std::runtime_error("the runs of play count " + std::to_string(tasks[i].playCount) +
                                     " failed");
        std::ifstream in(fileOf(i) / "row.txt");
        done(i, results[i] = Read(in));
        std::filesystem::remove_all(fileOf(i));
    }
    return results;
}

std::string RowName(const Row& row) {
    return row.endless ? std::string("endless") : std::to_string(row.playCount);
}

}  // namespace

// Gives 45 play counts: 0 to 4 one by one, then 5 to 200 in fives. With endless and four seeds
// that makes 46 × 4 = 184 tasks.
ReportPlan ReportPlan::Full(int seeds) {
    ReportPlan p;
    p.playCounts = {0, 1, 2, 3, 4};
    for (int n = 5; n <= 200; n += 5) p.playCounts.push_back(n);
    p.seeds = seeds;
    return p;
}

ReportPlan ReportPlan::Short() {
    ReportPlan p;
    // A hand-made level, one in the next stretch and one past 50; two seeds, so that the endless medians
    // are not a single layout's.
    p.playCounts = {3, 30, 60};
    p.seeds = 2;
    // Has to stay above the 90 s that the endless target asks of the median, or stopped runs could
    // never reach it.
    p.longestEndlessLooking = 100;
    return p;
}

// An empty list gives all zeros. The early return also guards the divisions and the max_element
// below, which need at least one run.
Figures Summarise(const std::vector<RunResult>& runs) {
    Figures f;
    if (runs.empty()) return f;
    std::vector<double> finishes, lengths;
    double depth = 0, met = 0;
    for (const RunResult& r : runs) {
        if (r.finished) finishes.push_back(r.seconds);
        // Deaths and stopped runs count here too, while finishes holds only completed runs.
        lengths.push_back(r.seconds);
        depth += r.depth;
        met += r.hazardsMet;
    }
    f.finishRate = static_cast<double>(finishes.size()) / static_cast<double>(runs.size());
    f.meanDepth = depth / static_cast<double>(runs.size());
    // Total hazards over total depth, not a mean of each run's own density, so deeper runs weigh
    // more: 6 hazards over 120 units give 0.5.
    f.densityPer10 = depth > 0 ? met / depth * 10 : 0;
    f.medianFinish = Median(finishes);
    f.medianRun = Median(lengths);
    f.longestRun = *std::max_element(lengths.begin(), lengths.end());
    return f;
}

// Rows are all created before the tasks, which refer to them by index. The jobs run in this
// process or in children, but the progress callback and the merging happen only here, so the
// counters need no locking.
Report Report::Run(const ReportPlan& plan, const std::string& dataFolder, std::ostream* progress, int jobs) {
    Report report;
    report.plan = plan;
    for (int n : plan.playCounts) report.rows.push_back({n, false, 0, {}, {}, {}, {}});
    if (plan.endless) report.rows.push_back({0, true, 0, {}, {}, {}, {}});
    std::vector<Task> tasks;
    for (size_t r = 0; r < report.rows.size(); ++r)
        for (int s = 1; s <= plan.seeds; ++s)
            tasks.push_back({r, report.rows[r].playCount, report.rows[r].endless, s});
    // Seeds still to come for each row. Tasks of different rows can finish interleaved, so a row
    // is announced only when its count reaches 0.
    std::vector<int> waiting(report.rows.size(), plan.seeds);
    const std::vector<Row> results = PlayAll(plan, tasks, dataFolder, jobs, [&](size_t i, const Row&) {
        // The decrement comes first, so counting goes on even without a progress stream.
        if (--waiting[tasks[i].row] > 0 || !progress) return;
        *progress << (tasks[i].endless ? "endless" : "level " + std::to_string(tasks[i].playCount))
                  << ": played\n";
    });
    for (size_t i = 0; i < tasks.size(); ++i) {
        // Tasks are merged in seed order, so a row's runs come out the same for any number of
        // jobs. Four seeds give 4 human runs and 12 blind ones.
        Row& row = report.rows[tasks[i].row];
        for (const Runs who : kEveryPlayer)
            (row.*who).insert((row.*who).end(), (results[i].*who).begin(), (results[i].*who).end());
        // Each seed overwrites the last, so the table shows the shaft height of the row's final
        // seed.
        row.shaftHeight = results[i].shaftHeight;
    }
    return report;
}

// In the full plan with four seeds, levels 0 to 4 give 20 runs, so 19 finishes just meet 95 %.
// Levels 5 to 20 have no human rate of their own and enter only through the smoothness target.
std::vector<Target> Report::Targets() const {
    const std::string human = "human-limited player";
    std::vector<Target> targets{
        RateTarget(rows, human, &Row::human, 0, 4, 0.95, true),
        RateTarget(rows, human, &Row::human, 21, 50, 0.75, true),
        RateTarget(rows, human, &Row::human, 51, 200, 0.55, true),
        SmoothTarget(rows),
        RateTarget(rows, "idle ball (armed, never tapped)", &Row::idle, 2, kEveryLevel, 0, false),
        RateTarget(rows, "blind player", &Row::blind, 10, kEveryLevel, 0.3, false)};
    // Without an endless row these three targets are left out, unlike the level targets, which
    // stay in the list and are missed when unsampled.
    if (const Row* endless = EndlessRow(rows)) {
        const Figures h = Summarise(endless->human), b = Summarise(endless->blind);
        targets.push_back({"endless: the human-limited player's median run lasts at least 90 s",
                           Fixed(h.medianRun, 1) + " s", h.medianRun >= 90});
        targets.push_back({"endless: the blind beats' median run lasts at most 30 s",
                           Fixed(b.medianRun, 1) + " s", b.medianRun <= 30});
        targets.push_back({"endless: no blind run lasts past 5 minutes of game time",
                           "longest " + Fixed(b.longestRun, 1) + " s", b.longestRun < kBlindEndlessMost});
    }
    return targets;
}

bool Report::TargetsMet() const {
    const std::vector<Target> t = Targets();
    return std::all_of(t.begin(), t.end(), [](const Target& x) { return x.met; });
}

void Report::WriteMarkdown(std::ostream& out) const {
    out << plan.seeds << (plan.seeds == 1 ? " seed" : " seeds")
        << " a play count; the blind player plays each "
        << "seed on each of its beats (0.8, 1.0 and 1.25 s). The human-limited player sees only the screen "
        << "(nothing under opaque interface), taps 0.25 s (give or take 0.03 s) after what it saw, never "
        << "twice within 0.15 s, and judges the hazards' speeds from what it has seen; the instant player "
        << "sees everything within 16 units at once and reads the speeds. The idle ball is armed and never "
        << "tapped again. Runs that neither finish nor die are stopped: level runs after "
        << Fixed(plan.longestLevel, 0) << " s, endless runs after " << Fixed(plan.longestEndlessLooking, 0)
        << " s (looking) and " << Fixed(plan.longestEndlessBlind, 0)
        << " s (blind, idle). Depth is counted from the ball's start, 10 units above the shaft's top.\n\n";
    out << "| level | shaft | human: finished | depth | met /10 u | finish time | instant: finished | finish "
           "time | blind: finished | run time | idle: finished |\n"
        << "|---|---|---|---|---|---|---|---|---|---|---|\n";
    // Endless rows show the median length of all runs, marked "runs"; level rows show the median
    // over finished runs, which reads "0.0 s" when none finished.
    auto time = [](const Row& row, const Figures& f) {
        return row.endless ? "runs " + Fixed(f.medianRun, 0) + " s" : Fixed(f.medianFinish, 1) + " s";
    };
    for (const Row& row : rows) {
        const Figures h = Summarise(row.human), i = Summarise(row.instant), b = Summarise(row.blind),
                      d = Summarise(row.idle);
        out << "| " << RowName(row) << " | " << Fixed(row.shaftHeight, 0) << " | " << Percent(h.finishRate)
            << " | " << Fixed(h.meanDepth, 0) << " | " << Fixed(h.densityPer10, 1) << " | " << time(row, h)
            << " | " << Percent(i.finishRate) << " | " << time(row, i) << " | " << Percent(b.finishRate)
            << " | " << Fixed(b.medianRun, 1) << " s | " << Percent(d.finishRate) << " |\n";
    }
    out << "\n";
    for (const Target& t : Targets())
        out << "- " << (t.met ? "met" : "MISSED") << ": " << t.what << " (" << t.measured << ")\n";
}

}  // namespace playtest
