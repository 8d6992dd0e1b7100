/*
 * Turns elapsed real time into a value that runs from 0 to 1 and back, which both places the
 * needle and picks the zone shown on the meter.
 */
#include "content/race/MultiplierSweep.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "game/hud/CoinMeter.h"

#include <algorithm>
#include <cmath>

namespace content {

// Each time the component is enabled, the sweep starts again from the left end.
void MultiplierSweep::OnEnable()
{
    openedAt = engine::Time::unscaledTime();
}

void MultiplierSweep::Update()
{
    if (zones.empty())
        return;
    const double phase = std::fmod((engine::Time::unscaledTime() - openedAt) / period, 1.0);
    // With a period of 2.4, 0.6 seconds give phase 0.25 and t 0.5, the middle; 1.8 seconds give
    // phase 0.75 and the middle again on the way back.
    const float t = static_cast<float>(phase < 0.5 ? phase * 2.0 : 2.0 - phase * 2.0); // 0..1..0
    if (engine::GameObject* n = needle.get()) {
        engine::Vector3 p = n->transform().localPosition();
        p.x = (t - 0.5f) * width;
        n->transform().SetLocalPosition(p);
    }
    // At t = 1 five zones would give index 5, one past the end, so it is held at 4.
    const int zone = std::min(static_cast<int>(t * static_cast<float>(zones.size())), static_cast<int>(zones.size()) - 1);
    if (CoinMeter* m = meter.get())
        m->ShowCoinMultiplication(zones[static_cast<size_t>(zone)]);
}

} // namespace content
