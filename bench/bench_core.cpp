// Cost of the frame loop: many behaviours that override Update, and many running tweens.
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/timing/Tween.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;

// A little per-frame work, as a typical game behaviour does.
class Spinner final : public engine::Behaviour {
public:
    float angle = 0.0f;
    void Update() override { angle += 90.0f * engine::Time::deltaTime(); }
};

// One frame with 10,000 behaviours on their own objects. Target: at most 1 ms.
void BM_Frame10000Updates(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    std::vector<Spinner*> spinners;
    spinners.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        spinners.push_back(&GameObject::Create("spinner").AddComponent<Spinner>());
    engine.Frame(1.0 / 60.0); // every Start out of the way
    for (auto _ : state)
        engine.Frame(1.0 / 60.0);
    benchmark::DoNotOptimize(spinners.front()->angle);
    state.counters["behaviours"] = count;
}
BENCHMARK(BM_Frame10000Updates)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One frame with 2,500 running tweens: endless ping-pongs on objects' transforms and plain values.
// Target: at most 0.5 ms.
void BM_Frame2500Tweens(benchmark::State& state)
{
    engine::Debug::SetConsoleEnabled(false);
    const int count = static_cast<int>(state.range(0));
    Engine engine;
    engine::Tween::Init(count);
    std::vector<float> values(static_cast<size_t>(count / 2));
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            GameObject& go = GameObject::Create("tweened");
            engine::Tween::MoveLocalX(go, 10.0f, 1.0f + 0.001f * i).SetLoopPingPong();
        } else {
            float* slot = &values[static_cast<size_t>(i / 2)];
            engine::Tween::Value(0.0f, 1.0f, 0.5f + 0.001f * i)
                .SetEase(engine::Ease::InOutQuad)
                .SetLoopPingPong()
                .SetOnUpdate([slot](float v) { *slot = v; });
        }
    }
    engine.Frame(1.0 / 60.0);
    if (engine.tweens().runningCount() != count)
        state.SkipWithError("tweens ended early");
    for (auto _ : state)
        engine.Frame(1.0 / 60.0);
    benchmark::DoNotOptimize(values.data());
    state.counters["tweens"] = engine.tweens().runningCount();
}
BENCHMARK(BM_Frame2500Tweens)->Arg(2500)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
