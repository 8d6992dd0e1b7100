#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "game/progress/LevelType.h"

namespace engine {
class GameObject;
}

namespace content {

// Dresses every stage of a race scene, once the track stands, with the things the player's rider plays
// with on the way: flags it knocks over, a bonus crate it shatters, a confetti line it rides through
// and tall grass that leans away as it passes. Gives the player's rider the scenery behaviours.
class TrackDressing final : public engine::Behaviour {
public:
    LevelType levelType = LevelType::greenLevel;
    engine::Ref<engine::GameObject> player;

    void Start() override;
};

} // namespace content
