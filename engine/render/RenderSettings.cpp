/*
 * Finds the running engine's settings and restores their defaults.
 */
#include "engine/render/RenderSettings.h"

#include "engine/core/Engine.h"
#include "engine/render/Light.h"

namespace engine {

RenderSettings& RenderSettings::Get() { return Engine::CurrentRef().GetOrAddSystem<RenderSettings>(); }

void RenderSettings::Reset()
{
    // The header's initialisers are the only source of defaults; a setting added there must be
    // copied here too.
    RenderSettings fresh;
    skybox = fresh.skybox;
    fog = fresh.fog;
    fogColor = fresh.fogColor;
    fogStartDistance = fresh.fogStartDistance;
    fogEndDistance = fresh.fogEndDistance;
    ambientLight = fresh.ambientLight;
    sun.Reset();
    globalVectors.clear();
}

} // namespace engine
