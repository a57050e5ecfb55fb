// mumbo_report: the playability report. Bots play the real game scene headless over a sample of play counts
// and endless; the table goes to stdout (and a Markdown file), the chart to a PNG, and the exit code says
// whether the targets held: 0 met, 1 missed, 2 a bad command line.
#include <charconv>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <filesystem>
#include <random>

#include "playtest/Chart.h"
#include "playtest/Report.h"

namespace {

const char* kUsage =
    "usage: mumbo_report [--short] [--seeds N] [--levels LIST] [--jobs N] [--chart FILE.png] "
    "[--table FILE.md] [--data-dir DIR]\n"
    "  --short           three levels, two seeds, short endless runs (the CI version)\n"
    "  --seeds N         seeds per play count (default 4)\n"
    "  --levels LIST     play counts to sample instead, comma-separated; \"endless\" adds the endless runs\n"
    "  --jobs N          runs played at once, each in a process of its own (default 1)\n"
    "  --chart FILE      the chart as a PNG\n"
    "  --table FILE      the table and the targets as Markdown\n"
    "  --data-dir DIR    folder for the runs' save file (default: a fresh folder under the system's temp)\n";

struct Options {
    bool brief = false;
    int seeds = 4;
    int jobs = 1;
    std::optional<std::string> levels;
    std::string chart, table, dataDir;
};

int Usage(const std::string& complaint) {
    std::cerr << "mumbo_report: " << complaint << "\n" << kUsage;
    return 2;
}

/// A folder of its own for the runs' save file, under the system's temporary folder.
std::string FreshFolder() {
    const auto path =
        std::filesystem::temp_directory_path() / ("mumbo-report-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(path);
    return path.string();
}

/// The play counts (and "endless") of a comma-separated list; false when an entry is neither.
bool ChooseLevels(const std::string& list, playtest::ReportPlan& plan) {
    plan.playCounts.clear();
    plan.endless = false;
    std::stringstream entries(list);
    for (std::string entry; std::getline(entries, entry, ',');) {
        if (entry == "endless") {
            plan.endless = true;
            continue;
        }
        int n = -1;
        const auto [end, ec] = std::from_chars(entry.data(), entry.data() + entry.size(), n);
        if (ec != std::errc() || end != entry.data() + entry.size() || n < 0) return false;
        plan.playCounts.push_back(n);
    }
    return plan.endless || !plan.playCounts.empty();
}

/// The table to stdout and where the options say, the chart; the exit code for the targets.
int Publish(const playtest::Report& report, const Options& o) {
    report.WriteMarkdown(std::cout);
    if (!o.table.empty()) {
        std::ofstream file(o.table);
        report.WriteMarkdown(file);
        if (!file) {
            std::cerr << "mumbo_report: cannot write " << o.table << "\n";
            return 1;
        }
    }
    if (!o.chart.empty() && !playtest::DrawChart(report, o.chart)) return 1;
    return report.TargetsMet() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    const std::vector<std::string> args(argv + 1, argv + argc);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--short") {
            o.brief = true;
        } else if (a == "--seeds" && hasValue) {
            const std::string& n = args[++i];
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), o.seeds);
            if (ec != std::errc() || end != n.data() + n.size() || o.seeds < 1 || o.seeds > 100)
                return Usage("--seeds expects a number from 1 to 100");
        } else if (a == "--jobs" && hasValue) {
            const std::string& n = args[++i];
            const auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), o.jobs);
            if (ec != std::errc() || end != n.data() + n.size() || o.jobs < 1 || o.jobs > 64)
                return Usage("--jobs expects a number from 1 to 64");
        } else if (a == "--levels" && hasValue) {
            o.levels = args[++i];
        } else if (a == "--chart" && hasValue) {
            o.chart = args[++i];
        } else if (a == "--table" && hasValue) {
            o.table = args[++i];
        } else if (a == "--data-dir" && hasValue) {
            o.dataDir = args[++i];
        } else {
            return Usage("unknown option or missing value: " + a);
        }
    }
    playtest::ReportPlan plan = o.brief ? playtest::ReportPlan::Short() : playtest::ReportPlan::Full(o.seeds);
    if (o.levels && !ChooseLevels(*o.levels, plan))
        return Usage("--levels expects play counts and \"endless\"");
    if (!o.brief) plan.seeds = o.seeds;
    try {
        const std::string folder = o.dataDir.empty() ? FreshFolder() : o.dataDir;
        const playtest::Report report = playtest::Report::Run(plan, folder, &std::cerr, o.jobs);
        if (o.dataDir.empty()) std::filesystem::remove_all(folder);
        return Publish(report, o);
    } catch (const std::exception& e) {
        std::cerr << "mumbo_report: " << e.what() << "\n";
        return 1;
    }
}
