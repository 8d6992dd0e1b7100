// The bonus block's shatter in a race scene: the green planet with six riders under way, one block by
// the player breaking into 8 × 8 × 8 fragments. Reports the worst and the median frame from the shatter
// until its fragments are gone, against the same stretch of frames without it; headless and in a window.
// Apart: the worst frame while the fragments lie about, and the frame in which all of them go.
#include "content/Content.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "game/race/GameManager.h"
#include "game/world/ExplodeCube.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;

// Breaks its block inside a frame, as a rider's contact would.
class ShatterOnCue final : public engine::Behaviour {
public:
    bool cue = false;
    void Update() override
    {
        if (cue) {
            cue = false;
            gameObject().GetComponent<ExplodeCube>()->Main();
        }
    }
};

struct Frames {
    double worst = 0.0, median = 0.0, creation = 0.0;
    double pileCpu = 0.0;     // the worst frame after the creation while the fragments lie about
    double teardownCpu = 0.0; // the frame in which they go
    double worstCpu = 0.0, medianCpu = 0.0; // this thread's own time: the machine is shared
};

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

Frames Run(bool shatter, bool windowed)
{
    auto prefs = engine::PrefsStore::OpenInMemory();
    auto engine = std::make_unique<engine::Engine>();
    engine->SetPrefs(prefs.get());
    engine::Random::InitState(1);
    engine::HeadlessBackend headless;
    engine::SdlBackend window;
    engine::Backend& backend = windowed ? static_cast<engine::Backend&>(window) : headless;
    std::string error;
    engine::BackendOptions options;
    options.vsync = false;
    if (!backend.Open(*engine, options, error)) {
        fprintf(stderr, "%s\n", error.c_str());
        return {};
    }
    if (!windowed)
        engine->GetOrAddSystem<engine::Renderer>().cullWithoutGraphics = false;
    content::RaceOptions race;
    race.autopilot = true;
    engine->scenes().SetBuildList(content::RaceBuildList(race));
    engine->scenes().LoadScene(2);
    for (int i = 0; i < 420; ++i) // the countdown and a few seconds of riding
        backend.RunFrame();

    // A block of the rider's size beside the player, on the ground below it.
    const Vector3 at = GameManager::instance->player->transform().position() + Vector3(20, 4, 30);
    auto& block = GameObject::Create("BonusBlock");
    block.layer = engine::Layer::BonusBlock;
    block.transform().SetPosition(at);
    block.transform().SetLocalScale({8, 8, 8});
    block.AddComponent<engine::MeshFilter>(engine::MeshBuilder::Box({1, 1, 1}));
    block.AddComponent<engine::MeshRenderer>(engine::Material::Create(engine::Color::FromRGB(0xFFB300)));
    block.AddComponent<engine::BoxCollider>();
    block.AddComponent<ExplodeCube>();
    auto& cue = block.AddComponent<ShatterOnCue>();
    backend.RunFrame();

    cue.cue = shatter;
    Frames f;
    std::vector<double> times, cpu;
    // 2.5 s: the fragments live 2 s (a window's frames advance on the clock, so it takes what it takes).
    const double until = engine->clockTime() + 2.5;
    while (engine->clockTime() < until) {
        const double c = ThreadCpuMs();
        const size_t objectsBefore = engine->allObjects().size();
        auto a = std::chrono::steady_clock::now();
        backend.RunFrame();
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
        cpu.push_back(ThreadCpuMs() - c);
        if (engine->allObjects().size() + 256 < objectsBefore)
            f.teardownCpu = cpu.back();
        else if (times.size() > 1 && f.teardownCpu == 0.0)
            f.pileCpu = std::max(f.pileCpu, cpu.back());
    }
    f.creation = times.front();
    f.worst = *std::max_element(times.begin(), times.end());
    f.worstCpu = *std::max_element(cpu.begin(), cpu.end());
    std::sort(times.begin(), times.end());
    std::sort(cpu.begin(), cpu.end());
    f.median = times[times.size() / 2];
    f.medianCpu = cpu[cpu.size() / 2];
    backend.Close();
    return f;
}

void BM_ShatterInRace(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    const bool shatter = state.range(0) % 2 == 1;
    const bool windowed = state.range(0) >= 2;
    Frames worst;
    for (auto _ : state) {
        Frames f = Run(shatter, windowed);
        worst.worst = std::max(worst.worst, f.worst);
        worst.median = std::max(worst.median, f.median);
        worst.creation = std::max(worst.creation, f.creation);
        worst.pileCpu = std::max(worst.pileCpu, f.pileCpu);
        worst.teardownCpu = std::max(worst.teardownCpu, f.teardownCpu);
        worst.worstCpu = std::max(worst.worstCpu, f.worstCpu);
        worst.medianCpu = std::max(worst.medianCpu, f.medianCpu);
    }
    state.counters["worst_frame_ms"] = worst.worst;
    state.counters["median_frame_ms"] = worst.median;
    state.counters["first_frame_ms"] = worst.creation;
    state.counters["pile_worst_cpu_ms"] = worst.pileCpu;
    state.counters["teardown_cpu_ms"] = worst.teardownCpu;
    state.counters["worst_cpu_ms"] = worst.worstCpu;
    state.counters["median_cpu_ms"] = worst.medianCpu;
}
// Argument 1: the block shatters; 0: the same frames with the block left whole. 2 and 3: the same in a
// 540x960 window (run under xvfb-run).
BENCHMARK(BM_ShatterInRace)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
