#include "game/world/EffectorFollow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

void EffectorFollow::Update()
{
    if (!target)
        return;
    // Closes the gap at about 6 per second; a frame of 1/6 s or longer lands on the target.
    float f = engine::Mathf::Clamp01(engine::Time::deltaTime() * 6.0f);
    engine::Vector3 at = transform().position();
    transform().SetPosition(at + (target->transform().position() - at) * f);
}
