#pragma once
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
} // namespace engine

namespace content {

struct TrackLayout;

// The green planet's hand-placed obstacles: rocks, logs, hay bales and crates on the "Obstracle" layer,
// one on every long stretch of plain running ground, clear of the start line and of every gate. The
// one function the scene calls for them, so another way of placing obstacles can take its place.
std::vector<engine::Ref<engine::GameObject>> PlaceGreenObstacles(const TrackLayout& layout, engine::Transform* parent);

} // namespace content
