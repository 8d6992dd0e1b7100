/*
 * Chooses between cutting and blending when the best virtual camera changes, then writes the
 * resulting pose and field of view to its own object. CameraRig calls UpdateCamera with the winner
 * and the shake, after the virtual cameras have updated their states. The last pose without shake
 * is remembered, so a later blend can leave from it.
 */
#include "engine/render/CameraBrain.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraRig.h"
#include "engine/render/VirtualCamera.h"

namespace engine {

namespace {
float Eased(Ease ease, float t)
{
    t = Mathf::Clamp01(t);
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return t * (2.0f - t);
    case Ease::InOutQuad:
        // Two parabolas that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
    case Ease::OutCubic: {
        float u = 1.0f - t;
        return 1.0f - u * u * u;
    }
    case Ease::OutBack: {
        const float s = 1.70158f;
        float u = t - 1.0f;
        // Overshoots before settling: t = 0.5 gives about 1.09, and t = 1 gives exactly 1. This is
        // why the position and field of view are mixed with unclamped lerps.
        return 1.0f + u * u * ((s + 1.0f) * u + s);
    }
    }
    return t;
}
} // namespace

void CameraBrain::OnEnable() { gameObject().engine().GetOrAddSystem<CameraRig>().Add(*this); }
void CameraBrain::OnDisable() { gameObject().engine().GetOrAddSystem<CameraRig>().Remove(*this); }

float CameraBrain::blendProgress() const
{
    if (!blending || blendDuration <= 0.0f)
        return 1.0f;
    return Mathf::Clamp01(blendTime / blendDuration);
}

void CameraBrain::UpdateCamera(VirtualCamera* best, float dt, const Vector3& shakePosition, const Vector3& shakeEuler)
{
    VirtualCamera* current = live.get();
    if (best != current) {
        // A negative blendInTime means the brain's default; zero is a real value and cuts.
        float duration = best && best->blendInTime >= 0.0f ? best->blendInTime : defaultBlendTime;
        if (best && hasOutput && duration > 0.0f) {
            // A blend has only one source view, so a change in the middle of one freezes the mixed
            // pose last written. The same pose serves when there is no live view to leave.
            if (blending || !current) {
                // Leave from wherever the camera is now.
                from.Reset();
                fromPosition = outPosition;
                fromRotation = outRotation;
                fromFov = outFov;
            } else {
                from = current;
            }
            blending = true;
            // Time is first added on the next call, so the frame of the switch still shows the
            // starting pose and nothing jumps.
            blendTime = 0.0f;
            blendDuration = duration;
        } else {
            blending = false;
            from.Reset();
        }
        live = best;
    } else if (blending) {
        blendTime += dt;
        if (blendTime >= blendDuration) {
            blending = false;
            from.Reset();
        }
    }

    VirtualCamera* view = live.get();
    if (!view)
        return; // nothing to show: the camera stays where it is
    Vector3 pos = view->statePosition();
    Quaternion rot = view->stateRotation();
    float fov = view->fieldOfView;
    if (blending) {
        Vector3 p0 = fromPosition;
        Quaternion r0 = fromRotation;
        float f0 = fromFov;
        // A source view is read again every frame, so it can keep moving while the blend leaves
        // it.
        if (VirtualCamera* v = from.get()) {
            p0 = v->statePosition();
            r0 = v->stateRotation();
            f0 = v->fieldOfView;
        }
        float t = Eased(blendEase, blendProgress());
        pos = Vector3::LerpUnclamped(p0, pos, t);
        rot = Quaternion::Slerp(r0, rot, t);
        fov = Mathf::LerpUnclamped(f0, fov, t);
    }
    // Stored before the shake is added; otherwise a blend started during a shake would freeze that
    // offset into its starting pose.
    outPosition = pos;
    outRotation = rot;
    outFov = fov;
    hasOutput = true;

    Transform& t = transform();
    // The shake is in the camera's own axes: the offset is turned by rot, and the shake rotation
    // is applied on the right.
    t.SetPositionAndRotation(pos + rot * shakePosition, rot * Quaternion::Euler(shakeEuler));
    if (Camera* cam = gameObject().GetComponent<Camera>())
        cam->fieldOfView = fov;
}

} // namespace engine
