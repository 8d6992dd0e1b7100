// Simulation throughput of the green planet race: six riders on the full track, the player on autopilot,
// headless as `downhill --headless` runs it. Reports game seconds simulated per wall second.
#include "bench/HeadlessRace.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// Rides stage 0 (about 35 s of game time at normal speed, before the first gate's slow motion):
// the figure the headless runner's "speed=" reports for that stretch.
void BM_RaceStageZero(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    const int frames = static_cast<int>(state.range(0));
    double gameSeconds = 0.0, wallSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        content::RaceOptions options;
        options.autopilot = true;
        auto race = std::make_unique<HeadlessRace>(options);
        if (!race->ok()) {
            state.SkipWithError(race->error().c_str());
            break;
        }
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        race->RunFrames(frames);
        wallSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        gameSeconds += race->engine().clockTime();

        state.PauseTiming();
        race.reset();
        state.ResumeTiming();
    }
    state.counters["speed_x"] = wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0;
    state.counters["frame_us"] = wallSeconds / (static_cast<double>(frames) * static_cast<double>(state.iterations())) * 1e6;
}
BENCHMARK(BM_RaceStageZero)->Arg(2100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
