/*
 * Hands the rig an impulse built from the caller's force and this component's settings; the force
 * travels beside the amplitudes, not multiplied in here.
 */
#include "engine/render/CameraShakeSource.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/CameraRig.h"

namespace engine {

void CameraShakeSource::GenerateImpulse(float force)
{
    gameObject().engine().GetOrAddSystem<CameraRig>().AddImpulse(force, amplitude, rotationAmplitude, frequency,
                                                                 duration);
}

} // namespace engine
