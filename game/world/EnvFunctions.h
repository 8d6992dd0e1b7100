#pragma once
#include "engine/core/Behaviour.h"
#include "game/world/LevelsPallet.h"

// Level-editing tool on an environment root: re-aligns, removes or re-scatters the props beneath it.
class EnvFunctions final : public engine::Behaviour {
public:
    LevelsPalletPtr levelPallet;

    void RealignEverytingAgain();
    void DeleteObstracles();
    void PlaceOvstracles();
};
