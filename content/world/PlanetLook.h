#pragma once
#include "content/race/TrackMeshes.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "game/progress/LevelType.h"

#include <string>

namespace content {

// What lines a planet's track, near enough to stream past the rider.
enum class PropStyle { Pines, Cacti, LavaRocks, TallGrass, Bumpers, Crystals, Neon, Candy, IceSpikes, Forest, Corals };
// How the hills beyond the berms are shaped.
enum class FlankStyle { Hills, Dunes, Craters, Meadow, Mountains, Sea };
// The planet's drifting effect around the rider.
enum class EffectStyle { None, Snowfall, Embers, Bubbles, Leaves, Pollen, Sparkles, Sand };

// Everything that tells one planet from another at a glance.
struct PlanetLook {
    std::string name; // "Green": names the pieces and scene objects
    engine::Color skyTop, skyHorizon, skyBottom;
    float skyExponent = 1.5f;
    engine::Color fog;
    float fogStart = 900.0f, fogEnd = 4200.0f;
    engine::Color ambient;
    engine::Vector3 sunEuler;
    engine::Color sunColor;
    TerrainColors ground;
    TerrainColors startEnd;
    engine::Color lipEdge;                   // the bright line along every take-off's lip
    engine::Color gateA, gateB, gatePosts;   // checkpoint banners
    engine::Color startA, startB;            // start arch (finish stays chequered)
    PropStyle props = PropStyle::Pines;
    engine::Color propA, propB, propC;       // the props' own colours
    FlankStyle flanks = FlankStyle::Hills;
    GroundPattern pattern = GroundPattern::Facets;
    EffectStyle effect = EffectStyle::None;
    engine::Color effectA, effectB;
};

// The look of each planet type; a value outside the table gets the green planet's.
const PlanetLook& LookOf(LevelType type);

} // namespace content
