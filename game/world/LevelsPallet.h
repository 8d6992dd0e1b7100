#pragma once
#include "engine/core/Prefab.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/SkyMaterial.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Light;
}

// One planet theme's data: what its tracks are built from and how they look.
class LevelsPallet {
public:
    std::vector<engine::Prefab> terrains;  // the generator's rows name them by 1-based position
    std::vector<engine::Prefab> startPart; // at least two: the generator draws 0 or 1
    std::vector<engine::Prefab> endPart;   // at least two, likewise
    std::vector<engine::Prefab> obstracles; // handed to every terrain piece's placer
    std::int32_t obstracleIntensity = 9;    // each placer vertex gets an obstacle with chance 1 in this
    engine::SkyMaterialPtr skyBox;
    engine::MaterialPtr terrainMaterial;
    engine::MaterialPtr startEndTerrainMaterial;
    engine::Color fogColor = engine::Color::white();
    engine::Prefab specialEffects; // may be empty
    engine::Ref<engine::Light> ambientLight; // the scene's sun copies its rotation
};

using LevelsPalletPtr = std::shared_ptr<LevelsPallet>;
