#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "game/progress/LevelType.h"

#include <vector>

class MapGenerater;

namespace engine {
class GameObject;
class Light;
class Transform;
} // namespace engine

namespace content {

// A planet's track as it stands in a scene.
struct BuiltTrack {
    engine::Ref<engine::GameObject> root;
    engine::Ref<MapGenerater> generator;
    // Entry i ends stage i: the gates of stages 0-8, then the finish line.
    std::vector<engine::Ref<engine::GameObject>> checkPoints;
    // Entry i is where the riders start stage i.
    std::vector<engine::Vector3> checkPointPositions;

    // Start part, terrain pieces, end part, in the order the generator chained them; empty until the
    // generator has woken (at the end of the scene's creation).
    std::vector<engine::Ref<engine::GameObject>> pieces() const;
};

// The scene's map generator with every planet's palette and the rows of all race scenes, set to the
// planet's row, plus the nine gates (each numbered with the stage that follows it) and the finish line.
// The generator builds the pieces when it wakes; `player` is what the planet's effect follows and `sun`
// the scene's light that takes the palette's direction.
BuiltTrack BuildPlanetTrack(LevelType type, engine::Ref<engine::GameObject> player, engine::Ref<engine::Light> sun,
                            engine::Transform* parent = nullptr);

// The row of the generator's lists that a planet's race scene uses (1-based, as a scene stores it).
int RowOf(LevelType type);

} // namespace content
