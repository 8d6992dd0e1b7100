/*
 * Keeps the demo moving from a single Start: a coroutine logs the counters, a repeating call drops
 * blocks and looping tweens move the spinner and pulser. The slider has no loop, so each finished
 * slide starts the next.
 */
#include "content/demo/DemoDirector.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"

#include <string>

namespace content {

using engine::Tween;
using engine::Vector3;

void DemoDirector::Start()
{
    StartCoroutine(CountSeconds());
    InvokeRepeating("DropNextBlock", dropInterval, dropInterval, [this] { DropNextBlock(); });
    if (spinner)
        Tween::RotateY(*spinner, 360.0f, 4.0f).SetEase(engine::Ease::Linear).SetLoopPingPong();
    if (pulser)
        Tween::Scale(*pulser, Vector3(1.6f, 1.6f, 1.6f), 0.8f).SetEase(engine::Ease::InOutQuad).SetLoopPingPong();
    Slide(6.0f);
}

engine::Routine DemoDirector::CountSeconds()
{
    for (;;) {
        co_await engine::Wait(1.0f);
        ++ticks;
        engine::Debug::Log("Demo: " + std::to_string(ticks) + " s, " + std::to_string(drops) + " blocks dropped, " +
                           std::to_string(slides) + " slides");
    }
}

void DemoDirector::DropNextBlock()
{
    if (blocks.empty())
        return;
    // The drop count picks the block in turn: with four blocks, a count of 5 gives index 1. It
    // goes up before the null check, so a destroyed block loses its turn and does not hold up the
    // others.
    auto& block = blocks[static_cast<size_t>(drops) % blocks.size()];
    ++drops;
    if (!block)
        return;
    Vector3 p = block->transform().localPosition();
    block->transform().SetLocalPosition({p.x, 9.0f, p.z});
    // OutBack overshoots, so the block dips below 0.5 before it settles there.
    Tween::Value(*block, 9.0f, 0.5f, 0.9f).SetEase(engine::Ease::OutBack).SetOnUpdate([b = block](float y) {
        // The block may be destroyed during the drop.
        if (b) {
            Vector3 at = b->transform().localPosition();
            b->transform().SetLocalPosition({at.x, y, at.z});
        }
    });
}

void DemoDirector::Slide(float toX)
{
    if (!slider)
        return;
    // The first slide covers 6 units from the centre, later ones 12, each in 1.2 s.
    Tween::MoveLocalX(*slider, toX, 1.2f).SetEase(engine::Ease::InOutQuad).SetOnComplete([this, toX] {
        ++slides;
        Slide(-toX);
    });
}

} // namespace content
