#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"

class Player_Manger;

// An obstacle probe below the rider: a short ray along the rider's forward axis that strikes the rider
// when it meets an obstacle.
class CollisionHandler final : public engine::Behaviour {
public:
    engine::Ref<Player_Manger> player_Manger;
    engine::LayerMask collisionLayers;
    float collsionRadius = 0.0f; // length of the ray
    bool didHit = false;         // spent: reports no more hits

    void Awake() override;
    void Update() override;
    void GotHit();
};
