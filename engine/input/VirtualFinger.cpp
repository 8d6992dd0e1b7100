#include "engine/input/VirtualFinger.h"

#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kSteerChange = 0.05f; // a change of steering that counts as the player acting again

} // namespace

void VirtualFinger::Lift(InputSystem& input)
{
    if (isDown && !lost)
        input.QueueEvent({PointerEvent::Type::Up, origin + Vector2{slid, 0.0f}, PointerEvent::Source::Virtual, false});
    isDown = false;
    lost = false;
    slid = 0.0f;
    queuedSlid = 0.0f;
    holding = false;
}

void VirtualFinger::Update(InputSystem& input, float steer, bool held, Vector2 screenPixels, float dt)
{
    steer = std::clamp(std::isnan(steer) ? 0.0f : steer, -1.0f, 1.0f);
    const bool acted = std::fabs(steer - lastSteer) > kSteerChange || held != lastHeld;
    lastSteer = steer;
    lastHeld = held;

    // Taken over: a real finger pressed after this one went down.
    if (isDown && !lost && input.pointerSource() != PointerEvent::Source::Virtual)
        lost = true;
    if (lost) {
        if (!acted && (steer != 0.0f || held))
            return;
        isDown = false;
        lost = false;
        slid = 0.0f;
    }

    const float width = std::max(screenPixels.x, 1.0f);
    const float target = steer * reach * width;
    const float step = speed * width * std::max(dt, 0.0f);
    slid += std::clamp(target - slid, -step, step);

    if (!isDown) {
        if (steer == 0.0f && !held)
            return;
        // Down where it stands, sliding from the next frame: the game takes where a press lands as its start.
        origin = {anchor.x * screenPixels.x, anchor.y * screenPixels.y};
        slid = 0.0f;
        queuedSlid = 0.0f;
        holding = held;
        isDown = true;
        input.QueueEvent({PointerEvent::Type::Down, origin, PointerEvent::Source::Virtual, held});
        return;
    }
    if (steer == 0.0f && !held && slid == 0.0f) {
        Lift(input);
        return;
    }
    if (held != holding || slid != queuedSlid) {
        holding = held;
        queuedSlid = slid;
        input.QueueEvent({PointerEvent::Type::Move, origin + Vector2{slid, 0.0f}, PointerEvent::Source::Virtual, held});
    }
}

} // namespace engine
