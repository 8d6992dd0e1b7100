#pragma once
#include "engine/core/Behaviour.h"

// Tells every shader where this object is, so grass and props can bend away from it.
class ShaderInteractor final : public engine::Behaviour {
public:
    static constexpr const char* kPositionMoving = "_PositionMoving";

    void Update() override;
};
