#pragma once
#include "engine/core/Behaviour.h"

namespace content {

// Opens another scene of the build as soon as its own scene runs.
class SceneJump final : public engine::Behaviour {
public:
    int buildIndex = 0;

    void Start() override;
};

} // namespace content
