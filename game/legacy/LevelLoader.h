#pragma once
#include "engine/core/Behaviour.h"

// Offers a control that opens the first level.
class LevelLoader final : public engine::Behaviour {
public:
    void StartLevel();
};
