/*
 * Each frame reduces keys and pad to one steer value and a hold flag, which drive the finger
 * through the input system. Opposite directions cancel to zero, and a device at zero yields to the
 * other.
 */
#include "content/race/SteeringKeys.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace content {

float SteeringKeys::PastDeadZone(float value, float zone)
{
    // NaN would fail the size test below and come out as a steer that counts as nonzero.
    if (std::isnan(value))
        return 0.0f;
    const float size = std::fabs(value);
    if (size <= zone || zone >= 1.0f)
        return 0.0f;
    // With a zone of 0.2, -0.6 gives (0.6 - 0.2) / 0.8 = 0.5, and the sign makes it -0.5.
    return std::copysign(std::min((size - zone) / (1.0f - zone), 1.0f), value);
}

void SteeringKeys::Update()
{
    engine::Engine& e = gameObject().engine();
    engine::InputSystem& in = e.input();
    auto held = [&in](const char* a, const char* b) { return in.GetKey(a) || in.GetKey(b); };

    const float keys = (held("Right", "D") ? 1.0f : 0.0f) - (held("Left", "A") ? 1.0f : 0.0f);
    float pad = (in.GetKey("Pad Right") ? 1.0f : 0.0f) - (in.GetKey("Pad Left") ? 1.0f : 0.0f);
    if (pad == 0.0f)
        pad = PastDeadZone(in.GetAxis("Pad LeftX"), deadZone);
    const bool padFirst = in.lastDevice() == engine::InputDevice::Gamepad;
    float steer = padFirst ? pad : keys;
    if (steer == 0.0f)
        steer = padFirst ? keys : pad;
    const bool hold = held("Space", "Up") || in.GetKey("Pad South");

    // A finger still down keeps the updates coming after release, so it receives the zero steer
    // and cleared hold.
    const bool acting = steer != 0.0f || hold || finger.down();
    if (!acting)
        return;
    if (engine::Time::timeScale() <= 0.0f || engine::UiSystem::Of(e).focus().HasTargets()) {
        finger.Lift(in);
        return;
    }
    engine::Screen& screen = e.GetOrAddSystem<engine::Screen>();
    finger.Update(in, steer, hold, {static_cast<float>(screen.pixelWidth), static_cast<float>(screen.pixelHeight)},
                  engine::Time::unscaledDeltaTime());
}

void SteeringKeys::OnDisable()
{
    // Update does not run while disabled, so a finger left down must be lifted here.
    finger.Lift(gameObject().engine().input());
}

} // namespace content
