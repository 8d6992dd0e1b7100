#pragma once
#include "content/frontend/MenuTuning.h"
#include "engine/animation/AnimationClip.h"
#include "engine/core/Mesh.h"
#include "game/progress/LevelType.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content {

// The scenery of one menu planet: an island with the planet's props, one mesh.
engine::MeshPtr PlanetSetMesh(const ShowcasePlanet& look, LevelType type, int planet);
// The pose the showcase riders hold: standing, one hand on the hip, waving with the other.
engine::AnimationClipPtr ShowcasePose();

} // namespace content
