#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

// In which space the follow offset is kept.
enum class FollowBinding {
    World,      // a fixed world offset
    TargetYaw,  // turns with the target's heading, keeps world up
    Target,     // the target's full rotation
};

// A view the CameraBrain can show: where a camera would stand and look. The enabled one with the
// highest priority is live; on equal priorities the one enabled or re-prioritised last wins.
// Each frame it places its own transform: behind `follow` by `followOffset` and turned toward `lookAt`.
// Without `follow` it stays where its transform is; without `lookAt` it keeps its transform's rotation.
class VirtualCamera final : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    Vector3 followOffset{0.0f, 5.0f, -10.0f};
    FollowBinding binding = FollowBinding::TargetYaw;
    // Aim at this offset from the look-at target, in the target's space.
    Vector3 lookAtOffset{};
    // Seconds to close most (99%) of the gap to where the view wants to be; 0 snaps.
    float positionDamping = 0.3f;
    float lookAtDamping = 0.1f;
    float fieldOfView = 60.0f;
    // Blend time when this view goes live; negative uses the brain's default.
    float blendInTime = -1.0f;

    // The pose of the last update.
    Vector3 statePosition() const { return position; }
    Quaternion stateRotation() const { return rotation; }
    bool isLive() const;
    // The next update jumps straight to the targets, without damping.
    void SnapToTargets() { stateValid = false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRig;
    void UpdateState(float deltaTime);

    Vector3 position{};
    Quaternion rotation{};
    bool stateValid = false;
    int lastPriority = 0;
    unsigned long long activationStamp = 0;
};

} // namespace engine
