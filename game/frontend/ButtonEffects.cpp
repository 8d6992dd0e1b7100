#include "game/frontend/ButtonEffects.h"

#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"

void ButtonEffects::OnEnable()
{
    pulse = engine::Tween::Scale(gameObject(), {scale, scale, scale}, 0.45f)
                .SetLoopPingPong()
                .SetIgnoreTimeScale()
                .id();
}

void ButtonEffects::OnDisable()
{
    // The next activation starts a fresh pulse; two at once would fight over the scale.
    engine::Tween::Cancel(pulse);
}
