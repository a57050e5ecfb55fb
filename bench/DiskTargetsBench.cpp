// The targets about the disk and memory, as ratios like those of TargetsBench.cpp:
//   Target3_PrizeSave            the main thread's time in the save of a prize (cash changed, the save
//                                file handed over) / 50 us; `sync_us` beside it is the same save written
//                                on the main thread, as it once was (write, sync, rename, folder sync)
//   Target6_RecordingMemoryFlat  what recording and replaying a session of two million taps adds to the
//                                resident memory / 4 MiB (a recording held whole would add some 40 MiB)
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/InputRecorder.h"
#include "app/InputScript.h"
#include "platform/core/World.h"
#include "platform/persist/DataFolder.h"
#include "platform/persist/Files.h"
#include "platform/persist/Nrbf.h"
#include "platform/persist/SaveFile.h"
#include "progress/GameManager.h"

namespace {

namespace fs = std::filesystem;

double Seconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

fs::path Scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("mumbo-bench-disk-" + std::to_string(::getpid())) / name;
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

// The resident memory now, in MiB.
double ResidentMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

void Target3_PrizeSave(benchmark::State& state) {
    // Paced as real frames, so the writer has the time between prizes it has in the game.
    constexpr int kPrizes = 60;
    constexpr auto kFramePace = std::chrono::microseconds(16667);
    const fs::path folder = Scratch("prize");
    platform::DataFolder::Set(folder.string());
    std::vector<double> handed, synced;
    for (auto _ : state) {
        platform::World world;
        auto& record = world.CreateObject("GameManager").AddComponent<progress::GameManager>();
        platform::SaveFile::Settle();
        for (int p = 0; p < kPrizes; ++p) {
            const auto frameStart = std::chrono::steady_clock::now();
            const double start = Seconds();
            record.Cash += 250;
            record.Save();
            handed.push_back((Seconds() - start) * 1e6);
            std::this_thread::sleep_until(frameStart + kFramePace);
            // The same save as it was written before: on the main thread, to the disk.
            const auto bytes =
                platform::EncodeRecord(progress::GameManager::ToRecord(record.Best + 1, record.Multiplier));
            const double before = Seconds();
            platform::Files::ReplaceAtomically(progress::GameManager::SavePath(), bytes);
            synced.push_back((Seconds() - before) * 1e6);
        }
        platform::SaveFile::Settle();
    }
    platform::DataFolder::Reset();
    fs::remove_all(folder);
    state.counters["us_a_prize"] = Median(handed);
    state.counters["sync_us"] = Median(synced);
    state.counters["ratio"] = Median(handed) / 50;
}
BENCHMARK(Target3_PrizeSave)->Iterations(1)->Unit(benchmark::kMillisecond);

void Target6_RecordingMemoryFlat(benchmark::State& state) {
    constexpr int kTaps = 2'000'000;
    const fs::path folder = Scratch("recording");
    const std::string file = (folder / "last-run.txt").string();
    double recordingGrowth = 0, replayGrowth = 0, megabytes = 0;
    for (auto _ : state) {
        const double before = ResidentMiB();
        {
            app::InputRecorder recorder({"bench", 1, "2_Game", 1.0 / 60}, {file});
            std::vector<platform::InputState::Fed> fed(2);
            fed[0].kind = platform::InputState::Fed::Kind::FieldPress;
            fed[1].kind = platform::InputState::Fed::Kind::Release;
            for (int t = 0; t < kTaps; ++t) recorder.Note(fed, t / 60.0);
            recordingGrowth = ResidentMiB() - before;
            recorder.Finish();
        }
        megabytes = static_cast<double>(fs::file_size(file)) / (1 << 20);
        const double replayBefore = ResidentMiB();
        app::InputScript script = app::InputScript::Load(file);
        long long events = 0;
        for (; script.Peek(); script.Pop()) ++events;
        benchmark::DoNotOptimize(events);
        replayGrowth = ResidentMiB() - replayBefore;
    }
    fs::remove_all(folder);
    state.counters["recording_MiB"] = megabytes;
    state.counters["record_growth_MiB"] = recordingGrowth;
    state.counters["replay_growth_MiB"] = replayGrowth;
    state.counters["ratio"] = std::max(recordingGrowth, replayGrowth) / 4;
}
BENCHMARK(Target6_RecordingMemoryFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
