/*
 * Turns transforms for the prototype vehicles, once in world space to follow a surface and once in
 * local space to spin a wheel.
 */
#include "game/legacy/PrototypeMotion.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace PrototypeMotion {

void AlignUp(engine::Transform& transform, const engine::Vector3& normal)
{
    // Both directions are in world space, so the correction must stand on the left; swapping the
    // factors would apply it in local axes.
    transform.SetRotation(engine::Quaternion::FromToRotation(transform.up(), normal) * transform.rotation());
}

void SpinWheel(engine::Transform& wheel, float degrees) { wheel.Rotate(engine::Vector3::forward(), degrees, engine::Space::Self); }

} // namespace PrototypeMotion
