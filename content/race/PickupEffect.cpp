/*
 * Starts the particle systems found on its object and its children, then schedules the object's
 * removal.
 */
#include "content/race/PickupEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/ParticleSystem.h"

namespace content {

void PickupEffect::Start()
{
    for (auto* particles : gameObject().GetComponentsInChildren<engine::ParticleSystem>())
        particles->Play();
    // The whole object goes after this delay, so lifetime must cover the longest particle system
    // or it is cut short.
    engine::Destroy(&gameObject(), lifetime);
}

} // namespace content
