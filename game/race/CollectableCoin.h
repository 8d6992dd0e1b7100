#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"

// A coin on the track: settles onto the ground's slope and is picked up once by the player.
class CollectableCoin final : public engine::Behaviour {
public:
    engine::Prefab collectionParticle;

    void Awake() override;
    void GetCollected();
};
