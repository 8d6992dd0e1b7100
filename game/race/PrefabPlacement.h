#pragma once
#include "engine/math/Vector.h"

namespace engine {
class GameObject;
class Prefab;
} // namespace engine

// Builds a template at a world position, keeping the rotation the template was made with; its
// behaviours wake once it stands there.
engine::GameObject& InstantiateWithOwnRotation(const engine::Prefab& prefab, const engine::Vector3& position);
