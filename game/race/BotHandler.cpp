#include "game/race/BotHandler.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/timing/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/race/Player_Manger.h"

#include <string>

using engine::Quaternion;
using engine::Vector3;

namespace {
constexpr float kStartAdvantage = 120.0f;
constexpr float kStartAdvantageTime = 3.0f;
constexpr float kMaxHeading = 55.0f;
constexpr float kTurnTime = 0.5f;
} // namespace

void BotHandler::Awake()
{
    if (imageTag && !tagColors.empty())
        imageTag->color = tagColors[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(tagColors.size())))];
}

void BotHandler::Update()
{
    if (!haveStarted && isPreActive)
        ActivateAi();
    if (tagNo)
        tagNo->SetText(std::to_string(botNo));

    engine::Transform* holder = imageTag ? imageTag->transform().parent() : nullptr;
    engine::Camera* camera = engine::Camera::main();
    if (!holder || !camera)
        return;
    GobleScaleRetainer(*holder, *camera, uiSizeRetain);
    Vector3 toCamera = camera->transform().position() - holder->position();
    // Without the height difference the look direction is level, so the tag stays upright when the
    // camera is above it.
    toCamera.y = 0.0f;
    const Quaternion look = Quaternion::LookRotation(toCamera, Vector3::up());
    // At 60 frames a second the factor is about 0.17, so each frame closes a sixth of the
    // remaining angle.
    holder->SetRotation(Quaternion::Slerp(holder->rotation(), look, 10.0f * engine::Time::deltaTime()));
}

// Steps size pixels up the screen at the target's own depth and uses the world distance covered as
// the scale. Under perspective that distance grows with depth, which cancels the shrinking.
void BotHandler::GobleScaleRetainer(engine::Transform& target, const engine::Camera& cam, float size)
{
    const Vector3 screen = cam.WorldToScreenPoint(target.position());
    const Vector3 a = cam.ScreenToWorldPoint(screen);
    const Vector3 b = cam.ScreenToWorldPoint(Vector3(screen.x, screen.y + size, screen.z));
    const float s = Vector3::Distance(a, b);
    target.SetLocalScale(Vector3(s, s, s));
}

void BotHandler::ActivateAi()
{
    playerManger = gameObject().GetComponent<Player_Manger>();
    haveStarted = true;
    playerManger->StartRunning();
    // An absolute reset: a landing boost taken meanwhile is wiped, and its own later -100 then bites.
    const float remembered = playerManger->clampVelocity;
    playerManger->clampVelocity += kStartAdvantage;
    engine::Tween::DelayedCall(gameObject(), kStartAdvantageTime, [this, remembered] {
        if (playerManger)
            playerManger->clampVelocity = remembered;
    });
    StartCoroutine(InputFeedingCo());
}

engine::Routine BotHandler::InputFeedingCo()
{
    for (;;) {
        const float heading = engine::Random::Range(-kMaxHeading, kMaxHeading);
        // A turn still under way would add what is left of it to this one: it stops where it is, and this
        // one turns from there, so every heading stays within the bound.
        engine::Tween::Cancel(headingTween);
        const float yaw = transform().eulerAngles().y;
        // Turned about the bot's own up, so the tilt the ground alignment gives it stays.
        headingTween = engine::Tween::RotateY(gameObject(), engine::Mathf::DeltaAngle(yaw, heading), kTurnTime).id();
        co_await engine::Wait(engine::Random::Range(inputDelay, inputDelay + 1.0f));
    }
}
