/*
 * Publishes this object's world position each frame as a global shader vector with w = 0.
 */
#include "game/world/ShaderInteractor.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSettings.h"

void ShaderInteractor::Update()
{
    const engine::Vector3 p = transform().position();
    engine::RenderSettings::Get().SetGlobalVector(kPositionMoving, {p.x, p.y, p.z, 0.0f});
}
