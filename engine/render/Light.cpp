/*
 * Registers the light with the engine's Renderer on enable and takes it out again on disable.
 */
#include "engine/render/Light.h"

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"

namespace engine {

void Light::OnEnable() { gameObject().engine().GetOrAddSystem<Renderer>().Add(*this); }
void Light::OnDisable() { gameObject().engine().GetOrAddSystem<Renderer>().Remove(*this); }

} // namespace engine
