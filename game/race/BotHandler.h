#pragma once
#include "engine/core/Behaviour.h"

#include <cstdint>

// Drives a bot rider.
class BotHandler final : public engine::Behaviour {
public:
    bool isPreActive = false; // starts racing by itself on its first frame

    std::int32_t botNo = 0; // race position, written by the race controller

    void ActivateAi();
};
