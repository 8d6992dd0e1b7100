#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {
class Collider;
class GameObject;
class Rigidbody;
struct Collision;
} // namespace engine

// The steps the player's glider and the rivals share.
namespace GliderMotion {

// The downward ground probe: a hit tagged "Ground" or "Boost" grounds, another tag keeps `grounded`, a miss
// ungrounds.
bool ProbeGround(const engine::Vector3& position, float length, bool grounded);
// Half the vertical size of the collider's world box.
float HalfHeight(const engine::Collider* collider);
// The forward axis flattened onto the ground plane; a vertical axis gives zero.
engine::Vector3 FlatForward(const engine::Vector3& forward);
// The heading a drag of deltaX steers to: from the rest heading toward yaw ±clampedRotationFactor.
engine::Quaternion SteeredRotation(const engine::Quaternion& rest, float deltaX, float clampedRotationFactor);
// Keeps the horizontal speed within [lowest, highest] and turns it along the heading; vertical speed stays.
engine::Vector3 ClampedAlongHeading(const engine::Vector3& velocity, const engine::Vector3& heading, float lowest,
                                    float highest);
// The first contact with an object tagged "Obstacle" that the glider hits with its front: the normal is read
// pointing from the glider into what it touched, and must be more than 0.65 along the heading.
bool HitsObstacleHead(const engine::Collision& collision, const engine::Vector3& forward);
// The launch off a boost pad: length L toward world -Z, rising 45 - theta degrees above the horizontal.
engine::Vector3 BoostLaunch(float thetaDegrees, int length);

} // namespace GliderMotion
