#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/timing/Routine.h"

#include <cstdint>
#include <vector>

namespace engine {
class Camera;
class Image;
class Text;
class Transform;
} // namespace engine
class Player_Manger;

// Drives a bot rider: a head start, a new random heading every one to two seconds, and the floating tag
// with its race position, facing the camera at a constant size on screen.
class BotHandler final : public engine::Behaviour {
public:
    float inputDelay = 1.0f;   // shortest pause in game time between two heading changes
    float uiSizeRetain = 10.0f; // screen pixels that one unit of the tag's scale covers
    std::vector<engine::Color> tagColors;
    engine::Ref<engine::Image> imageTag; // its parent is the tag holder, which is scaled and turned
    engine::Ref<engine::Text> tagNo;
    bool isPreActive = false; // starts racing by itself on its first frame

    engine::Ref<Player_Manger> playerManger;
    std::int32_t botNo = 0; // race position, written by the race controller
    bool haveStarted = false;

    void Awake() override;
    void Update() override;

    void ActivateAi();
    static void GobleScaleRetainer(engine::Transform& target, const engine::Camera& cam, float size);
    engine::Routine InputFeedingCo();

private:
    int headingTween = 0; // the turn under way, shared by every steering routine of the bot
};
