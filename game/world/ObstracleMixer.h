#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>

// Hides the aligned props beneath it before the first frame, counting them.
class ObstracleMixer final : public engine::Behaviour {
public:
    std::int32_t total = 0;
    std::int32_t loaded = 0;

    void Start() override;
};
