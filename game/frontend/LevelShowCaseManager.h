#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/SkyMaterial.h"

#include <cstdint>
#include <vector>

namespace engine {
class GameObject;
}

// The planet on show behind the menu: its scenery set, fog, sky and ambient light.
class LevelShowCaseManager final : public engine::Behaviour {
public:
    std::vector<engine::Color> fogColors;
    std::vector<engine::Color> ambientColor;
    std::vector<engine::SkyMaterialPtr> skyboxMaterials;
    std::vector<engine::Ref<engine::GameObject>> sets;
    std::int32_t currentLevel = 0;

    // One planet on or back; at the ends nothing changes. Both return the planet now on show.
    std::int32_t NextLevel();
    std::int32_t PreviousLevel();
    void SetFogColorAndEnv(std::int32_t i);
};
