/*
 * Keeps the clock of one clip and writes the pose at that time. Enabling registers with the
 * engine's AnimationSystem, whose pass calls Advance; disabling stops the clock and unregisters.
 */
#include "engine/animation/Animation.h"

#include "engine/animation/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

#include <cmath>

namespace engine {

void Animation::Play()
{
    if (!clip)
        return;
    clipTime = 0.0f;
    playing = true;
    clip->Sample(gameObject(), 0.0f);
}

void Animation::Stop() { playing = false; }

void Animation::Advance(float deltaTime)
{
    if (!playing || !clip)
        return;
    clipTime += deltaTime * speed;
    float len = clip->length();
    // At 2.5 s a looping 2 s clip wraps to 0.5; a looping clip without length takes the clamping
    // branch and stays at 0.
    if (wrapMode == WrapMode::Loop && len > 0.0f) {
        clipTime = std::fmod(clipTime, len);
    } else if (clipTime >= len) {
        clipTime = len;
        if (wrapMode == WrapMode::Once)
            playing = false;
    }
    clip->Sample(gameObject(), clipTime);
}

void Animation::OnEnable()
{
    AnimationSystem::Of(gameObject().engine()).Register(*this);
    if (playAutomatically && clip)
        Play();
}

void Animation::OnDisable()
{
    playing = false;
    if (AnimationSystem* s = gameObject().engine().GetSystem<AnimationSystem>())
        s->Unregister(*this);
}

} // namespace engine
