#pragma once
#include <cstdint>

// The glider mode's process-wide game state.
enum class GameStateEnum : std::int32_t {
    Init = 0,
    Zelmoa = 1,
    Start = 2,
    InGame = 3,
    Result = 4,
};
