/*
 * Joins a planet's look, track pieces, obstacles, effect and sun into one LevelsPallet.
 * BuildPallet first turns a type outside 0 to 10 into green, because the material cache behind it
 * is indexed by type without a check of its own. Each call makes a new pallet and a new sun under
 * the holder, while sky and materials are shared by all pallets of the same type.
 */
#include "content/world/PlanetPallets.h"

#include "content/race/SceneKit.h"
#include "content/race/TrackPieces.h"
#include "content/world/ObstacleProps.h"
#include "content/world/PlanetEffects.h"
#include "content/world/PlanetLook.h"
#include "engine/core/GameObject.h"
#include "engine/render/Light.h"

namespace content {

namespace {

struct Materials {
    engine::SkyMaterialPtr sky;
    engine::MaterialPtr terrain, startEnd;
};

// Creates a planet's materials on first use, with an empty sky pointer as the sign that the slot
// is unfilled. Since later calls return the same objects, changing a material through one pallet
// shows in every pallet of that type.
const Materials& MaterialsOf(LevelType type)
{
    static std::array<Materials, 11> all;
    auto slot = static_cast<size_t>(type);
    Materials& m = all[slot];
    if (!m.sky) {
        const PlanetLook& look = LookOf(type);
        m.sky = engine::SkyMaterial::Create(look.skyTop, look.skyHorizon, look.skyBottom);
        m.sky->exponent = look.skyExponent;
        // The ground's colours live in its vertices; the materials only carry the planet's name.
        m.terrain = engine::Material::Create(engine::Color::white());
        m.terrain->name = look.name + "Terrain";
        m.startEnd = engine::Material::Create(engine::Color::white());
        m.startEnd->name = look.name + "StartEnd";
    }
    return m;
}

} // namespace

LevelsPalletPtr BuildPallet(LevelType type, engine::Transform* holder)
{
    auto i = static_cast<int>(type);
    if (i < 0 || i > 10)
        type = LevelType::greenLevel;
    const PlanetLook& look = LookOf(type);
    const PlanetPieces& pieces = PiecesOf(type);
    const Materials& materials = MaterialsOf(type);

    auto pallet = std::make_shared<LevelsPallet>();
    pallet->terrains.assign(pieces.terrains.begin(), pieces.terrains.end());
    pallet->startPart.assign(pieces.startParts.begin(), pieces.startParts.end());
    pallet->endPart.assign(pieces.endParts.begin(), pieces.endParts.end());
    pallet->obstracles = ObstaclePrefabs(type);
    pallet->obstracleIntensity = ObstacleTuningFor(type).obstracleIntensity;
    pallet->skyBox = materials.sky;
    pallet->terrainMaterial = materials.terrain;
    pallet->startEndTerrainMaterial = materials.startEnd;
    pallet->fogColor = look.fog;
    pallet->specialEffects = EffectOf(type);

    auto& sun = Child(look.name + "Sun", holder);
    sun.transform().SetEulerAngles(look.sunEuler);
    auto& light = sun.AddComponent<engine::Light>();
    light.color = look.sunColor;
    // A plain pointer to a component of the sun object, so it is good only while that object under
    // the holder exists.
    pallet->ambientLight = &light;
    return pallet;
}

std::array<LevelsPalletPtr, 11> BuildPlanetPallets(engine::Transform* holder)
{
    std::array<LevelsPalletPtr, 11> all;
    for (int i = 0; i < 11; ++i)
        all[static_cast<size_t>(i)] = BuildPallet(static_cast<LevelType>(i), holder);
    return all;
}

} // namespace content
