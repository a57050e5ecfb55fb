// Every speed and memory target as a ratio measured in this one run. Each benchmark runs once and
// reports, besides its figures, `ratio`: the figure over its yardstick (engine A, a plain Box2D step, the
// frame before, or the goal itself), the median of rounds that take turns, so the ratio holds while the
// shared machine's speed drifts. A ratio at or below 1 meets the target:
//   Target1_UpdateVsEngineA        update cost a frame / (0.8 x engine A's on the same workload)
//   Target1_PhysicsVsPlainBox2D    our fixed step / (1.1 x a plain Box2D step of the same bodies)
//   Target1_HazardSweep            cost a hazard at 880 / cost a hazard at 55 (1 is linear growth)
//   Target1_FrameVsHandWritten     a frame of the matched workload / the same frame written by hand on
//                                  bare Box2D, at 55, 220 and 880 hazards (the worst of the three)
//   Target2_StartHeadless          start to first frame / engine A's playing the same game, and peak
//                                  memory / 20 MiB (run_ms: the whole one-frame run, quit included)
//   Target2_StartWindowed          windowed (needs a display): the first start, with no render cache,
//                                  / 120 ms; a later one / 70 ms; peak memory / 80 MiB
//   Target2_QuitHeadless           the end of the last frame to the process's end / 5 ms
//   Target3_StoreRecordDescent     the store's main-thread cost a frame / 50 us
//   Target4_StallKeepsUp           game time / physics time over frames at the 1/3 s cap
//   Target5_EndlessFlat            the endless game's frame in its 10th minute / (1.2 x its 1st minute's)
//   Target5_EndlessVsEngineA       the endless game's frame in its 1st minute / (0.5 x engine A's playing
//                                  the same game)
//   Target3_PrizeSave, Target6_RecordingMemoryFlat: see DiskTargetsBench.cpp
#include <benchmark/benchmark.h>

#include <box2d/box2d.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "HandWritten.h"
#include "MatchedWorkload.h"
#include "app/Game.h"
#include "app/HeadlessFrontend.h"
#include "app/InputScript.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/persist/PreferenceStore.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody2D.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr int kRounds = 5;
constexpr int kFrames = 3600;

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The clock the game marks its first frame with (see app/FirstFrameMark.h).
double MonotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

fs::path SourceDir() {
    return fs::path(MUMBO_ASSET_DIR).parent_path();
}

fs::path Scratch(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("mumbo-bench-" + std::to_string(::getpid())) / name;
    fs::create_directories(p);
    return p;
}

/// A whole process, as the operating system accounts for it once it has ended.
struct ProcessRun {
    double cpu = 0;      // user + system seconds
    double started = 0;  // the monotonic clock just before the spawn
    double wall = 0;     // seconds from start to reaped
    double peakMiB = 0;
    int exit = -1;
};

/// Runs a process and reads what the operating system accounted for it. With `measurePeak` it runs under
/// /usr/bin/time, whose report is the child's own peak: a child started straight from this process (by
/// posix_spawn, or fork and exec) counts the benchmark's own peak as its floor. Only a run with `display`
/// sees the display the benchmarks run under: engine A's start, with no window asked for, still takes some
/// 15 ms longer when it finds one (17 against 32 ms under Xvfb), which the game's headless start does not.
ProcessRun RunProcess(std::vector<std::string> argv, const std::vector<std::string>& extraEnv,
                      bool measurePeak = false, bool display = false) {
    const fs::path peakFile = Scratch("peak") / "KiB";
    if (measurePeak) {
        fs::remove(peakFile);
        argv.insert(argv.begin(), {"/usr/bin/time", "-f", "%M", "-o", peakFile.string()});
    }
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (display || !(entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY=")))
            env.emplace_back(entry);
    }
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    std::vector<char*> args, envp;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    ProcessRun run;
    run.started = MonotonicSeconds();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &quiet, nullptr, args.data(), envp.data()) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        run.wall = MonotonicSeconds() - run.started;
        run.cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                  static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
        run.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream peak(peakFile);
        double kib = std::numeric_limits<double>::quiet_NaN();
        if (measurePeak && !(peak >> kib)) run.exit = -1;
        run.peakMiB = kib / 1024;
    }
    posix_spawn_file_actions_destroy(&quiet);
    return run;
}

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !rest.empty();) {
        const auto colon = rest.find(':');
        if (fs::exists(fs::path(rest.substr(0, colon)) / program)) return true;
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
    }
    return false;
}

/// Our figure and the yardstick's, round by round; reported as medians, with the ratio over `most`.
struct Rounds {
    std::vector<double> ours, theirs, ratios;

    void Add(double our, double their) {
        ours.push_back(our);
        theirs.push_back(their);
        ratios.push_back(our / their);
    }
    void Report(benchmark::State& state, const char* ourName, const char* theirName, const char* vsName,
                double most) const {
        state.counters[ourName] = Median(ours);
        state.counters[theirName] = Median(theirs);
        state.counters[vsName] = Median(ratios);
        state.counters["ratio"] = Median(ratios) / most;
    }
};

// ---- Target 1: a frame at the physics engine's own cost -----------------------------------------

double MatchedFrameMicros(int hazards, int frames) {
    bench::MatchedWorkload run(hazards);
    const double start = ThreadCpuSeconds();
    while (run.frame < frames) run.RunFrame();
    return (ThreadCpuSeconds() - start) / frames * 1e6;
}

void Target1_UpdateVsEngineA(benchmark::State& state) {
    if (!OnPath("love")) {
        state.SkipWithError("engine A is not installed (Debian package love)");
        return;
    }
    const std::string peer = (SourceDir() / "bench" / "peers" / "love").string();
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + Scratch("xdg").string(),
                                          "HOME=" + Scratch("home").string()};
    auto engineA = [&](int frames) {
        std::vector<std::string> e = env;
        e.push_back("FRAMES=" + std::to_string(frames));
        return RunProcess({"love", peer}, e).cpu;
    };
    Rounds rounds;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            const double a = (engineA(kFrames) - engineA(1)) / (kFrames - 1) * 1e6;
            rounds.Add(MatchedFrameMicros(bench::MatchedWorkload::kDefaultHazards, kFrames), a);
        }
    }
    rounds.Report(state, "us_a_frame", "engineA_us", "vs_engineA", 0.8);
}
BENCHMARK(Target1_UpdateVsEngineA)->Iterations(1)->Unit(benchmark::kMillisecond);

/// The matched workload's bodies rebuilt in a bare Box2D world: what a hand-written program steps.
struct PlainBox2D : b2ContactListener {
    b2World world{b2Vec2(0, -9.81f)};
    std::vector<b2Fixture*> hazards;
    b2Fixture* ball = nullptr;
    int entries = 0;

    explicit PlainBox2D(World& ours) {
        world.SetContactListener(this);
        for (Rigidbody2D* rb : ours.FindObjectsOfType<Rigidbody2D>()) {
            const SceneObject& o = rb->gameObject();
            const bool isBall = o.name == "Ball";
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(o.transform.position().x, o.transform.position().y);
            def.linearVelocity.Set(rb->velocity().x, rb->velocity().y);
            def.gravityScale = rb->gravityScale;
            def.linearDamping = rb->linearDrag;
            def.fixedRotation = true;
            b2Body* body = world.CreateBody(&def);
            b2CircleShape circle;
            circle.m_radius = o.GetComponent<CircleCollider2D>()->radius * o.transform.localScale.x;
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.isSensor = true;
            fixture.filter.categoryBits = isBall ? 1 : 2;
            fixture.filter.maskBits = isBall ? 0xFFFF : 0xFFFF & ~2;
            b2Fixture* f = body->CreateFixture(&fixture);
            b2MassData mass{rb->mass, b2Vec2(0, 0), 0};
            body->SetMassData(&mass);
            if (isBall)
                ball = f;
            else
                hazards.push_back(f);
        }
    }
    void BeginContact(b2Contact*) override { ++entries; }
    void Step(float hazardScale) {
        for (b2Fixture* f : hazards) f->GetShape()->m_radius = 0.4f * hazardScale;
        world.Step(1.0f / 60, 8, 3);
    }
};

// The pulse the hazards go through, as a scale for step k: what the frame's tweens would write.
float PulseScale(int k) {
    const float t = static_cast<float>(k % 60) / 30.0f;
    return 0.8f * (1 + 0.2f * (t <= 1 ? t : 2 - t));
}

void Target1_PhysicsVsPlainBox2D(benchmark::State& state) {
    constexpr int kSteps = 1200;
    bench::MatchedWorkload run;
    run.RunUntilAllFired();
    PhysicsSystem& physics = *PhysicsSystem::Of(run.world);
    std::vector<Transform*> hazards;
    for (Rigidbody2D* rb : run.world.FindObjectsOfType<Rigidbody2D>())
        if (rb->gameObject().name != "Ball") hazards.push_back(&rb->transform());
    PlainBox2D plain(run.world);
    Rounds rounds;
    int k = 0;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            double start = ThreadCpuSeconds();
            for (int i = 0; i < kSteps; ++i) {
                const Vector3 scale = Vector3::Uniform(PulseScale(k + i));
                for (Transform* h : hazards) h->localScale = scale;
                physics.Step();
            }
            const double m = (ThreadCpuSeconds() - start) / kSteps * 1e6;
            start = ThreadCpuSeconds();
            for (int i = 0; i < kSteps; ++i) plain.Step(PulseScale(k + i));
            k += kSteps;
            rounds.Add(m, (ThreadCpuSeconds() - start) / kSteps * 1e6);
        }
    }
    rounds.Report(state, "step_us", "plain_us", "vs_plain", 1.1);
}
BENCHMARK(Target1_PhysicsVsPlainBox2D)->Iterations(1)->Unit(benchmark::kMillisecond);

void Target1_HazardSweep(benchmark::State& state) {
    constexpr int kCounts[] = {55, 220, 880};
    constexpr int kSweepFrames = 900;
    std::vector<std::vector<double>> perHazard(3);
    std::vector<double> growth;
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            for (size_t i = 0; i < 3; ++i)
                perHazard[i].push_back(MatchedFrameMicros(kCounts[i], kSweepFrames) / kCounts[i]);
            growth.push_back(perHazard[2].back() / perHazard[0].back());
        }
    }
    for (size_t i = 0; i < 3; ++i)
        state.counters["us_" + std::to_string(kCounts[i])] = Median(perHazard[i]) * kCounts[i];
    state.counters["ratio"] = Median(growth);
}
BENCHMARK(Target1_HazardSweep)->Iterations(1)->Unit(benchmark::kMillisecond);

double HandWrittenFrameMicros(int hazards, int frames) {
    bench::HandWritten run(hazards);
    const double start = ThreadCpuSeconds();
    while (run.frame < frames) run.RunFrame();
    return (ThreadCpuSeconds() - start) / frames * 1e6;
}

void Target1_FrameVsHandWritten(benchmark::State& state) {
    constexpr int kCounts[] = {55, 220, 880};
    constexpr int kFramesAt[] = {3600, 1800, 900};
    std::vector<Rounds> rounds(3);
    for (auto _ : state) {
        for (int r = 0; r < kRounds; ++r) {
            for (size_t i = 0; i < 3; ++i) {
                // Taking turns which goes first, so neither always finds the caches warm.
                double ours = 0, theirs = 0;
                if (r % 2 == 0) ours = MatchedFrameMicros(kCounts[i], kFramesAt[i]);
                theirs = HandWrittenFrameMicros(kCounts[i], kFramesAt[i]);
                if (r % 2 != 0) ours = MatchedFrameMicros(kCounts[i], kFramesAt[i]);
                rounds[i].Add(ours, theirs);
            }
        }
    }
    double worst = 0;
    for (size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(kCounts[i]);
        state.counters["us_" + n] = Median(rounds[i].ours);
        state.counters["hand_us_" + n] = Median(rounds[i].theirs);
        state.counters["vs_hand_" + n] = Median(rounds[i].ratios);
        worst = std::max(worst, Median(rounds[i].ratios));
    }
    state.counters["ratio"] = worst;
}
BENCHMARK(Target1_FrameVsHandWritten)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Target 2: start in a blink, memory of a small game, a quick quit ----------------------------

/// A data folder as a player of endless mode has it, and taps every half second for the whole run.
struct EndlessPlayer {
    fs::path data = Scratch("data");
    fs::path taps = Scratch("input") / "taps.txt";

    EndlessPlayer() {
        Fill(data);
        std::ofstream out(taps);
        for (int i = 1; i <= kFrames / 30 + 2; ++i) out << 0.5 * i << " tap\n";
    }
    /// A folder holding nothing but the endless game type: no save file, no render cache.
    static void Fill(const fs::path& folder) {
        PreferenceStore store(folder.string());
        store.SetInt("GameType", 1);
        store.Flush();
    }
    std::vector<std::string> Args(bool headless, int frames, const fs::path& folder) const {
        std::vector<std::string> a = {
            MUMBO_EXE, "--data-dir", folder.string(),        "--seed",  "1",          "--scene",
            "2_Game",  "--frames",   std::to_string(frames), "--input", taps.string()};
        if (headless) a.insert(a.begin() + 1, "--headless");
        return a;
    }
    std::vector<std::string> Args(bool headless, int frames) const { return Args(headless, frames, data); }
};

/// The endless game's peer workload as this build plays it, read off the game afresh, and engine A's
/// script for it.
struct EndlessPeer {
    fs::path workload = Scratch("peer") / "workload.txt";
    std::string script = (SourceDir() / "bench" / "peers" / "endless" / "love").string();
    bool ready = false;

    explicit EndlessPeer(int frames) {
        ready = OnPath("love") && RunProcess({MUMBO_PEER_WORKLOAD_EXE, "--frames", std::to_string(frames),
                                              "--out", workload.string()},
                                             {})
                                          .exit == 0;
    }
    std::vector<std::string> Env(int frames, const fs::path& mark) const {
        return {"XDG_RUNTIME_DIR=" + Scratch("xdg").string(), "HOME=" + Scratch("home").string(),
                "FRAMES=" + std::to_string(frames), "WORKLOAD=" + workload.string(),
                "FIRST_FRAME_FILE=" + mark.string()};
    }
};

/// Readings of the monotonic clock a run wrote (see app/FirstFrameMark.h), as seconds after its start.
std::optional<double> Mark(const fs::path& file, const ProcessRun& run) {
    std::ifstream in(file);
    double reading = 0;
    if (run.exit != 0 || !(in >> reading)) return std::nullopt;
    return reading - run.started;
}

struct Marks {
    fs::path first = Scratch("mark") / "first-frame";
    fs::path last = Scratch("mark") / "last-frame";

    std::vector<std::string> Env() const {
        return {"MUMBO_FIRST_FRAME_FILE=" + first.string(), "MUMBO_LAST_FRAME_FILE=" + last.string()};
    }
    void Clear() const {
        fs::remove(first);
        fs::remove(last);
    }
};

void Target2_StartHeadless(benchmark::State& state) {
    // Start to the end of the first frame, ours and engine A's playing the same game, rounds taking turns;
    // and the peak memory of a whole run, read by /usr/bin/time (see RunProcess).
    const EndlessPlayer player;
    const EndlessPeer peer(kFrames);
    const Marks marks;
    if (!peer.ready) {
        state.SkipWithError("engine A (Debian package love) or the peer workload is missing");
        return;
    }
    Rounds start;
    std::vector<double> runMs, peak;
    for (auto _ : state) {
        RunProcess(player.Args(true, 1), {});  // warm the file cache, not counted
        RunProcess({"love", peer.script}, peer.Env(1, marks.first));
        for (int r = 0; r < kRounds; ++r) {
            std::optional<double> ours, theirs;
            for (int turn = 0; turn < 2; ++turn) {
                marks.Clear();
                if ((turn + r) % 2 == 0) {
                    const ProcessRun run = RunProcess(player.Args(true, 1), marks.Env());
                    ours = Mark(marks.first, run);
                    runMs.push_back(run.wall * 1e3);
                } else {
                    theirs = Mark(marks.first, RunProcess({"love", peer.script}, peer.Env(1, marks.first)));
                }
            }
            const ProcessRun whole = RunProcess(player.Args(true, kFrames), {}, true);
            if (!ours || !theirs || whole.exit != 0) {
                state.SkipWithError("a run did not end well, or did not mark its first frame");
                return;
            }
            start.Add(*ours * 1e3, *theirs * 1e3);
            peak.push_back(whole.peakMiB);
        }
    }
    start.Report(state, "start_ms", "engineA_ms", "vs_engineA", 1);
    state.counters["run_ms"] = Median(runMs);
    state.counters["peak_MiB"] = Median(peak);
    state.counters["memory_ratio"] = Median(peak) / 20;
    state.counters["ratio"] = std::max(Median(start.ratios), Median(peak) / 20);
}
BENCHMARK(Target2_StartHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

void Target2_StartWindowed(benchmark::State& state) {
    // A first start has no render cache: every sprite and clip is made. A later start reads them back.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        state.SkipWithError("needs a display: run the benchmarks under xvfb-run");
        return;
    }
    const EndlessPlayer player;
    const Marks marks;
    const fs::path fresh = Scratch("fresh");
    std::vector<double> cold, warm, peak;
    for (auto _ : state) {
        RunProcess(player.Args(false, 1), {}, false, true);  // warm the file cache, fill the render cache
        for (int r = 0; r < kRounds; ++r) {
            fs::remove_all(fresh);
            fs::create_directories(fresh);
            EndlessPlayer::Fill(fresh);
            marks.Clear();
            const auto first =
                Mark(marks.first, RunProcess(player.Args(false, 1, fresh), marks.Env(), false, true));
            marks.Clear();
            const auto later = Mark(marks.first, RunProcess(player.Args(false, 1), marks.Env(), false, true));
            const ProcessRun whole = RunProcess(player.Args(false, 600), {}, true, true);
            if (!first || !later || whole.exit != 0) {
                state.SkipWithError("the game did not run to the end, or did not mark its first frame");
                return;
            }
            cold.push_back(*first * 1e3);
            warm.push_back(*later * 1e3);
            peak.push_back(whole.peakMiB);
        }
    }
    state.counters["cold_ms"] = Median(cold);
    state.counters["warm_ms"] = Median(warm);
    state.counters["peak_MiB"] = Median(peak);
    state.counters["cold_ratio"] = Median(cold) / 120;
    state.counters["warm_ratio"] = Median(warm) / 70;
    state.counters["memory_ratio"] = Median(peak) / 80;
    state.counters["ratio"] = std::max({Median(cold) / 120, Median(warm) / 70, Median(peak) / 80});
}
BENCHMARK(Target2_StartWindowed)->Iterations(1)->Unit(benchmark::kMillisecond);

void Target2_QuitHeadless(benchmark::State& state) {
    // From the end of the last frame to the process's end, after a short run that changed the store (the
    // points) and the session's recording; from a folder as a returning player has it.
    constexpr int kShortRun = 120;
    const EndlessPlayer player;
    const Marks marks;
    std::vector<double> quit;
    for (auto _ : state) {
        RunProcess(player.Args(true, kShortRun), {});
        for (int r = 0; r < 2 * kRounds; ++r) {
            marks.Clear();
            const ProcessRun run = RunProcess(player.Args(true, kShortRun), marks.Env());
            const auto last = Mark(marks.last, run);
            if (!last) {
                state.SkipWithError("the game did not run to the end, or did not mark its last frame");
                return;
            }
            quit.push_back((run.wall - *last) * 1e3);
        }
    }
    state.counters["quit_ms"] = Median(quit);
    state.counters["ratio"] = Median(quit) / 5;
}
BENCHMARK(Target2_QuitHeadless)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Target 3: the frame's disk cost ------------------------------------------------------------

// What the game does with the store on a frame of a record-breaking endless descent: the best distance
// rises, and the store gets its frame. A store that writes behind is handed its frame; one without
// (an older build, for the figure before) is flushed on every record, as the points did then.
template <class P>
void RecordFrame(float best, double now) {
    constexpr bool kWritesBehind = requires {
        P::Store().WriteBehind(now);
    };
    if (P::GetFloat("BestEndless", 0) < best) {
        P::SetFloat("BestEndless", best);
        if constexpr (!kWritesBehind) P::Flush();
    }
    if constexpr (kWritesBehind) P::Store().WriteBehind(now);
}

void Target3_StoreRecordDescent(benchmark::State& state) {
    // Paced as real frames, so a writer thread has the time between frames it has in the game; only the
    // main thread's time in the store counts.
    constexpr int kDescent = 240;
    constexpr auto kFramePace = std::chrono::microseconds(16667);
    const fs::path folder = Scratch("store");
    Prefs::Open(folder.string());
    float best = Prefs::GetFloat("BestEndless", 0);
    std::vector<double> perFrame;
    for (auto _ : state) {
        for (int r = 0; r < 3; ++r) {
            double spent = 0;
            for (int f = 0; f < kDescent; ++f) {
                const auto frameStart = std::chrono::steady_clock::now();
                best += 0.37f;
                const double start = MonotonicSeconds();
                RecordFrame<Prefs>(best, (r * kDescent + f) / 60.0);
                spent += MonotonicSeconds() - start;
                std::this_thread::sleep_until(frameStart + kFramePace);
            }
            perFrame.push_back(spent / kDescent * 1e6);
        }
    }
    Prefs::Close();
    state.counters["us_a_frame"] = Median(perFrame);
    state.counters["ratio"] = Median(perFrame) / 50;
}
BENCHMARK(Target3_StoreRecordDescent)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Target 4: stalls ---------------------------------------------------------------------------

void Target4_StallKeepsUp(benchmark::State& state) {
    // Free fall gains the same speed every fixed step, so the speed counts the steps taken.
    constexpr int kStalls = 30;
    double ratio = 0;
    for (auto _ : state) {
        World world;
        auto physics = std::make_shared<PhysicsSystem>();
        world.AddSystem(physics);
        auto& rb = world.CreateObject("Falling").AddComponent<Rigidbody2D>();
        for (int i = 0; i < kStalls; ++i) world.RunFrame(Time::kMaxDelta);
        const double physicsSeconds = rb.velocity().y / physics->gravity().y;
        ratio = world.time().time / physicsSeconds;
        world.Clear();
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(Target4_StallKeepsUp)->Iterations(1)->Unit(benchmark::kMillisecond);

// ---- Target 5: the endless game stays fast however long it is played ---------------------------

/// The endless game played in this process, as a player with a tap every half second plays it, frame by
/// frame through the game's own headless runner; the thread's time spent on each stretch of frames.
class EndlessSession {
  public:
    explicit EndlessSession(long long frames) : folder_(Scratch("session")), game_(Options(folder_)) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        EndlessPlayer::Fill(folder_);
        game_.Start();
        std::string taps;
        for (long long f = 30; f <= frames + 30; f += 30) taps += std::to_string(f / 60.0) + " tap\n";
        frontend_ = std::make_unique<app::HeadlessFrontend>(1.0 / 60, app::InputScript::Parse(taps, "taps"));
    }
    ~EndlessSession() { game_.Shutdown(); }

    /// Microseconds of this thread a frame, over the next `frames`.
    double Frames(long long frames) {
        const double start = ThreadCpuSeconds();
        game_.Run(*frontend_, frames);
        return (ThreadCpuSeconds() - start) / static_cast<double>(frames) * 1e6;
    }

  private:
    static app::Options Options(const fs::path& folder) {
        app::Options o;
        o.headless = true;
        o.dataDir = folder.string();
        o.seed = 1;
        o.scene = "2_Game";
        return o;
    }
    fs::path folder_;
    app::Game game_;
    std::unique_ptr<app::HeadlessFrontend> frontend_;
};

constexpr long long kMinute = 3600;

void Target5_EndlessFlat(benchmark::State& state) {
    // The first frames build the scene and the shaft: minute 1 is counted from the fourth frame.
    std::vector<double> first, tenth, ratios;
    for (auto _ : state) {
        for (int r = 0; r < 3; ++r) {
            EndlessSession session(10 * kMinute);
            session.Frames(3);
            first.push_back(session.Frames(kMinute - 3));
            session.Frames(8 * kMinute);
            tenth.push_back(session.Frames(kMinute));
            ratios.push_back(tenth.back() / first.back());
        }
    }
    state.counters["minute1_us"] = Median(first);
    state.counters["minute10_us"] = Median(tenth);
    state.counters["vs_minute1"] = Median(ratios);
    state.counters["ratio"] = Median(ratios) / 1.2;
}
BENCHMARK(Target5_EndlessFlat)->Iterations(1)->Unit(benchmark::kMillisecond);

void Target5_EndlessVsEngineA(benchmark::State& state) {
    // Whole processes, start-up taken off: the game's frame over its first minute against engine A's
    // running the workload read off this build (bench/peers/endless).
    const EndlessPlayer player;
    const EndlessPeer peer(kMinute);
    const fs::path mark = Scratch("mark") / "peer";
    if (!peer.ready) {
        state.SkipWithError("engine A (Debian package love) or the peer workload is missing");
        return;
    }
    auto ours = [&](int frames) { return RunProcess(player.Args(true, frames), {}).cpu; };
    auto theirs = [&](int frames) { return RunProcess({"love", peer.script}, peer.Env(frames, mark)).cpu; };
    Rounds rounds;
    for (auto _ : state) {
        ours(1);
        theirs(1);
        for (int r = 0; r < kRounds; ++r) {
            double a = 0, b = 0;
            for (int turn = 0; turn < 2; ++turn) {
                if ((turn + r) % 2 == 0)
                    a = (ours(static_cast<int>(kMinute)) - ours(1)) / (kMinute - 1) * 1e6;
                else
                    b = (theirs(static_cast<int>(kMinute)) - theirs(1)) / (kMinute - 1) * 1e6;
            }
            rounds.Add(a, b);
        }
    }
    rounds.Report(state, "us_a_frame", "engineA_us", "vs_engineA", 0.5);
}
BENCHMARK(Target5_EndlessVsEngineA)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
