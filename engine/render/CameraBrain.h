#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"
#include "engine/timing/Tween.h"

namespace engine {

class VirtualCamera;

// Sits on the main camera and drives it from the live VirtualCamera (after every LateUpdate). A change
// of live view blends position, rotation and field of view over `defaultBlendTime` with an ease; a
// change during a blend starts from where the camera is. Camera shake impulses are added on top.
class CameraBrain final : public Component {
public:
    float defaultBlendTime = 0.75f;
    Ease blendEase = Ease::InOutQuad;
    // Blends and shakes count real time (else scaled time, slowing with the game).
    bool ignoreTimeScale = false;

    VirtualCamera* activeVirtualCamera() const { return live.get(); }
    bool isBlending() const { return blending; }
    // How much of the current blend has passed in time (0..1); 1 when not blending.
    float blendProgress() const;
    // The view the current blend leaves; null when it starts from a frozen pose or when not blending.
    VirtualCamera* blendingFrom() const { return blending ? from.get() : nullptr; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRig;
    void UpdateCamera(VirtualCamera* best, float deltaTime, const Vector3& shakePosition,
                      const Vector3& shakeEuler);

    Ref<VirtualCamera> live;
    Ref<VirtualCamera> from;
    bool blending = false;
    float blendTime = 0.0f;
    float blendDuration = 0.0f;
    // The pose a blend starts from when it does not start from a live view.
    Vector3 fromPosition{};
    Quaternion fromRotation{};
    float fromFov = 60.0f;
    // The pose last written, without shake.
    Vector3 outPosition{};
    Quaternion outRotation{};
    float outFov = 60.0f;
    bool hasOutput = false;
};

} // namespace engine
