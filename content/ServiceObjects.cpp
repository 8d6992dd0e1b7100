/*
 * Creates the service objects, the full set for the boot scene or just the ad service for a lone
 * race scene.
 */
#include "content/ServiceObjects.h"

#include "engine/core/GameObject.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/AttributionInit.h"
#include "game/services/PushInitialize.h"

namespace content {

void BootServices()
{
    auto& services = engine::GameObject::Create("Services");
    services.AddComponent<AdService>();
    services.AddComponent<AnalyticsInit>();
    services.AddComponent<AttributionInit>();
    // Its own object lets the push start-up go with the scene while Services stays.
    engine::GameObject::Create("PushSetup").AddComponent<PushInitialize>();
}

void EnsureAdService()
{
    if (!AdService::instance)
        engine::GameObject::Create("Services").AddComponent<AdService>();
}

} // namespace content
