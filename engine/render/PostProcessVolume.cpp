/*
 * Registers a volume with the Renderer while it is enabled, and creates a profile's vignette on
 * the first request, handing back the same one afterwards.
 */
#include "engine/render/PostProcessVolume.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

Vignette& PostProcessProfile::AddVignette()
{
    if (!vignette)
        vignette = std::make_unique<Vignette>();
    return *vignette;
}

void PostProcessVolume::OnEnable() { gameObject().engine().GetOrAddSystem<Renderer>().Add(*this); }
void PostProcessVolume::OnDisable() { gameObject().engine().GetOrAddSystem<Renderer>().Remove(*this); }

} // namespace engine
