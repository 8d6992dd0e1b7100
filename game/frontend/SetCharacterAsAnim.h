#pragma once
#include "engine/animation/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

#include <vector>

namespace engine {
class GameObject;
}

// Freezes a showcase model in one pose of a clip.
class SetCharacterAsAnim final : public engine::Behaviour {
public:
    engine::AnimationClipPtr clip;
    float time = 0.0f; // seconds into the clip
    std::vector<engine::Ref<engine::GameObject>> children;

    // Collects this object and its active descendants.
    void Get();
    // Samples the clip at `time` onto every collected object in turn.
    void SetPoseAtTime();
};
