#pragma once
#include "engine/animation/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

enum class WrapMode { Once, Loop, ClampForever };

// Plays one clip on the object tree below it, without a state machine (simple props, countdown
// graphics). Advances with the animators; switching it off holds the pose.
class Animation final : public Component {
public:
    AnimationClipPtr clip;
    WrapMode wrapMode = WrapMode::Once;
    bool playAutomatically = true;
    float speed = 1.0f;

    // Starts the clip from its beginning.
    void Play();
    void Stop();
    bool isPlaying() const { return playing; }
    float time() const { return clipTime; }

    void Advance(float deltaTime);

    void OnEnable() override;
    void OnDisable() override;

private:
    float clipTime = 0.0f;
    bool playing = false;
};

} // namespace engine
