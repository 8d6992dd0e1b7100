#pragma once
#include "engine/core/Component.h"
#include "engine/render/PostProcessProfile.h"

#include <memory>

namespace engine {

// A global post-processing volume: while enabled on an active object its profile's effects apply.
class PostProcessVolume final : public Component {
public:
    std::shared_ptr<PostProcessProfile> profile = PostProcessProfile::Create();
    float weight = 1.0f;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
