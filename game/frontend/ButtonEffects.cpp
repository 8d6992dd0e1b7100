#include "game/frontend/ButtonEffects.h"

#include "engine/core/GameObject.h"
#include "engine/timing/Tween.h"

void ButtonEffects::OnEnable()
{
    if (!hasBaseScale) {
        baseScale = transform().localScale();
        hasBaseScale = true;
    }
    transform().SetLocalScale(baseScale);
    pulse = engine::Tween::Scale(gameObject(), {scale, scale, scale}, 0.45f)
                .SetLoopPingPong()
                .SetIgnoreTimeScale()
                .id();
}

void ButtonEffects::OnDisable()
{
    // The next activation starts a fresh pulse; two at once would fight over the scale. A pulse cut off
    // part way would leave the button that much bigger, and the next pulse would start from there.
    engine::Tween::Cancel(pulse);
    if (hasBaseScale)
        transform().SetLocalScale(baseScale);
}
