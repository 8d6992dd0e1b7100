#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

class CoinMeter;
namespace engine {
class GameObject;
}

namespace content {

// The multiplier control of a result screen: a needle sweeps to and fro over the multiplier zones in real
// time (the game may be frozen behind the screen) and the meter shows the amount of the zone it is over.
class MultiplierSweep final : public engine::Behaviour {
public:
    engine::Ref<CoinMeter> meter;
    engine::Ref<engine::GameObject> needle;
    std::vector<int> zones{2, 3, 5, 3, 2}; // left to right
    float width = 720.0f;                  // canvas units the needle travels
    float period = 2.4f;                   // real seconds for a sweep there and back

    void OnEnable() override;
    void Update() override;

private:
    double openedAt = 0.0;
};

} // namespace content
