#pragma once
// The playability report: the players over a sample of play counts and endless, several seeds each, the
// figures a designer reads (finish rate, depth, hazards met, time to finish) and the targets they must meet.
// The targets are a person's: they are judged on the looking player held to human limits; the instant
// looking player, the blind beats and the idle ball are shown beside it to say what the shaft asks for.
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

    /// The full sample: every hand-made level, then every fifth play count up to 200.
    static ReportPlan Full(int seeds);
    /// A few levels, two seeds, short endless runs: for CI.
    static ReportPlan Short();
};

/// The blind player's beats, from a careful hover to a quick drop; every seed is played on each.
inline constexpr double kBlindBeats[] = {0.8, 1.0, 1.25};

/// What the players did at one play count (or in endless), over every seed.
struct Row {
    int playCount = 0;
    bool endless = false;
    float shaftHeight = 0;
    std::vector<RunResult> human;    // the looking player with a person's limits
    std::vector<RunResult> instant;  // the looking player with none
    std::vector<RunResult> blind;    // every beat on every seed
    std::vector<RunResult> idle;     // armed, then never tapped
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

    /// Plays the plan, on up to `jobs` processes at once; `progress` gets one line per row as it is done
    /// (may be null).
    static Report Run(const ReportPlan& plan, const std::string& dataFolder, std::ostream* progress,
                      int jobs = 1);
    std::vector<Target> Targets() const;
    bool TargetsMet() const;
    /// The table and the targets as Markdown.
    void WriteMarkdown(std::ostream& out) const;
};

/// The stretches of play counts whose finish rates must not jump: 0-20, 21-40, ..., 181-200.
inline constexpr int kStretch = 20;

}  // namespace playtest
