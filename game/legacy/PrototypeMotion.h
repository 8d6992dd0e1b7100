#pragma once
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

// Steps the prototype vehicles share.
namespace PrototypeMotion {

// Turns the transform so that its up axis meets the normal, by the shortest rotation applied before the
// current one.
void AlignUp(engine::Transform& transform, const engine::Vector3& normal);
// Spins the wheel model about its own forward axis.
void SpinWheel(engine::Transform& wheel, float degrees);

} // namespace PrototypeMotion
