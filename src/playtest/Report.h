#pragma once
// The playability report: both players over a sample of play counts and endless, several seeds each, the
// figures a designer reads (finish rate, depth, hazards met, time to finish) and the targets they must meet.
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "playtest/Playthrough.h"

namespace playtest {

struct ReportPlan {
    std::vector<int> playCounts;
    int seeds = 4;
    bool endless = true;
    /// Game seconds after which a level run, a looking endless run and a blind endless run are stopped.
    double longestLevel = 240;
    double longestEndlessLooking = 360;
    double longestEndlessBlind = 330;

    /// The full sample: every hand-made level, then a spread up to play count 200.
    static ReportPlan Full(int seeds);
    /// A few levels, one seed, short endless runs: for CI.
    static ReportPlan Short();
};

/// The blind player's beat for a seed: three beats in turn, from a careful hover to a quick drop.
double BlindCadence(std::uint64_t seed);

/// What both players did at one play count (or in endless), over every seed.
struct Row {
    int playCount = 0;
    bool endless = false;
    float shaftHeight = 0;
    std::vector<RunResult> looking;
    std::vector<RunResult> blind;
};

/// Shares, means and medians of a row's runs.
struct Figures {
    double finishRate = 0;    // 0..1
    double meanDepth = 0;     // units
    double densityPer10 = 0;  // hazards met per 10 units of depth
    double medianFinish = 0;  // seconds, over the finished runs; 0 when none finished
    double medianRun = 0;     // seconds, over every run
    double longestRun = 0;
};
Figures Summarise(const std::vector<RunResult>& runs);

struct Target {
    std::string what;
    std::string measured;
    bool met = false;
};

struct Report {
    std::vector<Row> rows;
    ReportPlan plan;

    /// Plays the plan; `progress` gets one line per row as it goes (may be null).
    static Report Run(const ReportPlan& plan, const std::string& dataFolder, std::ostream* progress);
    std::vector<Target> Targets() const;
    bool TargetsMet() const;
    /// The table and the targets as Markdown.
    void WriteMarkdown(std::ostream& out) const;
};

}  // namespace playtest
