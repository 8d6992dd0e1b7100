// Frame cost of a strike on the green planet: the frame that switches the ragdoll on, and the frames
// after it until ten physics steps have run (the death view's slow motion spreads them out for the
// player). Reports the worst frame of the stretch, on the wall clock and in the thread's own CPU time
// (the second is what the frame costs when other programs crowd the machine).
#include "bench/HeadlessRace.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace {

double ThreadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

Player_Manger* PickRider(bool bot)
{
    GameManager& manager = *GameManager::instance;
    if (!bot)
        return manager.player->GetComponent<Player_Manger>();
    for (const auto& rider : manager.comptitors)
        if (rider && rider.get() != manager.player.get())
            if (auto* pm = rider->GetComponent<Player_Manger>(); pm && pm->canRun)
                return pm;
    return nullptr;
}

void BM_Strike(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    const bool bot = state.range(0) != 0;
    double worst = 0.0, total = 0.0, worstCpu = 0.0;
    int frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto race = std::make_unique<HeadlessRace>();
        if (!race->ok()) {
            state.SkipWithError(race->error().c_str());
            break;
        }
        race->RunFrames(5 * 60); // past the countdown, riding
        Player_Manger* rider = PickRider(bot);
        auto& physics = engine::PhysicsWorld::Of(race->engine());
        state.ResumeTiming();

        using Clock = std::chrono::steady_clock;
        auto start = Clock::now();
        double cpuStart = ThreadMs();
        rider->GotStruchByObstracle();
        const std::uint64_t firstStep = physics.stepCount();
        for (;;) {
            race->RunFrame();
            auto end = Clock::now();
            const double cpuEnd = ThreadMs();
            worstCpu = std::max(worstCpu, cpuEnd - cpuStart);
            cpuStart = cpuEnd;
            const double ms = std::chrono::duration<double, std::milli>(end - start).count();
            worst = std::max(worst, ms);
            total += ms;
            ++frames;
            start = end;
            if (physics.stepCount() >= firstStep + 10)
                break;
        }

        state.PauseTiming();
        race.reset();
        state.ResumeTiming();
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["worst_frame_cpu_ms"] = worstCpu;
    state.counters["mean_frame_ms"] = frames ? total / frames : 0.0;
    state.counters["frames"] = frames / static_cast<double>(state.iterations());
}
BENCHMARK(BM_Strike)->ArgName("bot")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
