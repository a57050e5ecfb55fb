// The matched endless workload (MatchedWorkload.h) frame by frame, at the peers' 55 hazards and swept up
// to 880, so the cost per hazard shows whether a frame grows linearly with the shaft.
#include <benchmark/benchmark.h>

#include "MatchedWorkload.h"

namespace {

void MatchedFrame(benchmark::State& state) {
    bench::MatchedWorkload run(static_cast<int>(state.range(0)));
    run.RunUntilAllFired();
    for (auto _ : state) run.RunFrame();
    state.counters["per_hazard"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(MatchedFrame)->Arg(55)->Arg(220)->Arg(880)->Unit(benchmark::kMicrosecond);

}  // namespace
