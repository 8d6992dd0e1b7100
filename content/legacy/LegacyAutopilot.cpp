/*
 * Plays a level by queueing pointer events, so the game is driven through its ordinary input.
 * During a run Update calls Steer, which keeps one finger down and shifts it sideways to match the
 * heading from ChooseHeading; that one scores a fan of headings by the free distance Clearance
 * measures. Outside a run the finger is lifted and Update taps whichever known button is showing.
 * A tap takes two updates: Tap queues the press, and the next Update queues the release before
 * anything else.
 */
#include "content/legacy/LegacyAutopilot.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"
#include "game/legacy/LoadNextLevel.h"
#include "game/legacy/PlayerMovement.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/legacy/UIManager.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <cmath>
#include <cstdio>

namespace content {

using engine::Vector2;
using engine::Vector3;

namespace {

// The rectangle of a UI object in canvas units, from the canvas down.
engine::Rect CanvasRect(const engine::Transform& t, const engine::Canvas*& canvas)
{
    const engine::Transform* parent = t.parent();
    // The recursion climbs to the nearest canvas and computes rectangles on the way back. With no
    // canvas up to the root, canvas stays null and a 1080 by 1920 area is assumed.
    if (auto* c = t.gameObject().GetComponent<engine::Canvas>(); c || !parent) {
        canvas = c;
        const Vector2 size = c ? c->Size(engine::Screen::width(), engine::Screen::height()) : Vector2(1080, 1920);
        return {0, 0, size.x, size.y};
    }
    const engine::Rect p = CanvasRect(*parent, canvas);
    const auto* r = t.gameObject().GetComponent<engine::UiRect>();
    if (!r)
        return p;
    const Vector2 aMin{p.x + p.width * r->anchorMin.x, p.y + p.height * r->anchorMin.y};
    const Vector2 aMax{p.x + p.width * r->anchorMax.x, p.y + p.height * r->anchorMax.y};
    const Vector2 local = r->anchoredPosition();
    // In a 1080-wide parent at x 0, both anchors at 0.5 and a position of -225 put the pivot at
    // 540 - 225 = 315. LocalRect is relative to that point, so its corner is added next.
    const Vector2 pivot{aMin.x + (aMax.x - aMin.x) * r->pivot.x + local.x, aMin.y + (aMax.y - aMin.y) * r->pivot.y + local.y};
    const engine::Rect own = r->LocalRect({p.width, p.height});
    return {pivot.x + own.x, pivot.y + own.y, own.width, own.height};
}

// Null counts as not shown, so Update can ask about a button that isn't set.
bool Shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }

} // namespace

engine::Rect CanvasRectOf(const engine::UiRect& rect)
{
    const engine::Canvas* canvas = nullptr;
    return CanvasRect(rect.transform(), canvas);
}

Vector2 ScreenPointOf(const engine::UiRect& rect)
{
    const engine::Canvas* canvas = nullptr;
    const engine::Rect r = CanvasRect(rect.transform(), canvas);
    if (!canvas)
        return r.center();
    return canvas->CanvasToScreen(r.center(), engine::Screen::width(), engine::Screen::height());
}

void LegacyAutopilot::Tap(engine::Button& button)
{
    const auto* rect = button.gameObject().GetComponent<engine::UiRect>();
    if (!rect)
        return;
    // A steering finger still down must go up first, or the tap would be a second press without a
    // release between.
    Release();
    tapAt = ScreenPointOf(*rect);
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Down, tapAt});
    tapDown = true;
    nextTap = engine::Time::unscaledTime() + tapPause;
}

void LegacyAutopilot::Hold()
{
    if (holding)
        return;
    pressAt = {engine::Screen::width() * 0.5f, engine::Screen::height() * 0.62f};
    pointer = pressAt;
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Down, pressAt});
    holding = true;
}

void LegacyAutopilot::Release()
{
    if (!holding)
        return;
    // Lifts at the last place sent, which Steer may have moved away from pressAt.
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Up, pointer});
    holding = false;
}

float LegacyAutopilot::Clearance(const Vector3& from, const Vector3& direction) const
{
    const auto obstacles = engine::LayerMask::Of(engine::Layer::Obstracle);
    // Five parallel rays, at 0, 1.9 and 3.8 to either side, cover a strip 7.6 wide; the nearest
    // hit counts, and no hit gives lookAhead.
    const Vector3 side = Vector3::Cross(Vector3::up(), direction).normalized() * 1.9f;
    float clear = lookAhead;
    for (const Vector3& offset : {Vector3::zero(), side, side * -1.0f, side * 2.0f, side * -2.0f}) {
        engine::RaycastHit hit;
        if (engine::Physics::Raycast(from + offset, direction, hit, lookAhead, obstacles))
            clear = std::min(clear, hit.distance);
    }
    return clear;
}

float LegacyAutopilot::ChooseHeading()
{
    PlayerMovement* glider = PlayerMovement::instance.get();
    const float now = engine::Time::time();
    if (now < headingUntil)
        return heading;
    // A choice stands for 0.1 seconds of game time, which saves rays and keeps the heading from
    // flickering.
    headingUntil = now + 0.1f;
    const Vector3 position = glider->transform().position();
    // Look along the ground under the glider, a little above it.
    Vector3 along = Vector3::forward();
    Vector3 from = position;
    engine::RaycastHit ground;
    if (engine::Physics::Raycast(position, Vector3::down(), ground, 30.0f) && ground.gameObject->CompareTag("Ground")) {
        // Tilts forward to the slope, so the rays run along the ground and not into it. With no
        // ground within 30 below, they go level from the glider itself.
        along = Vector3::ProjectOnPlane(Vector3::forward(), ground.normal).normalized();
        from = ground.point;
    }
    from += Vector3(0, 1.5f, 0);
    const float limit = glider->clampedRotationFactor;
    const float half = courseWidth * 0.5f - 4.0f;
    // A clear course on the straight line down the middle needs no search.
    if (heading == 0.0f && std::abs(position.x) < 3.0f && Clearance(from, along) >= lookAhead)
        return heading;
    float bestScore = -1e9f;
    float best = 0.0f;
    // Thirteen headings from -limit to limit: with 30, one at each 5 degrees. The 0.01 lets the
    // last one in despite rounding. The limit must be above zero for the loop to advance.
    for (float yaw = -limit; yaw <= limit + 0.01f; yaw += limit / 6.0f) {
        const Vector3 direction = engine::Quaternion::Euler(0, yaw, 0) * along;
        const float clear = Clearance(from, direction);
        // Where the glider would be after the look-ahead on this heading: off the run is out.
        const float ahead = position.x + std::tan(yaw * engine::Mathf::Deg2Rad) * steerDistance;
        // With 60 clear, ending 10 off the middle and turning 20 degrees: 60 - 5 - 1 = 54. Leaving
        // the run takes off another 200 but doesn't skip the heading, so one is still chosen when
        // they all lead off.
        float score = clear - 0.5f * std::abs(ahead) - 0.05f * std::abs(yaw - heading);
        if (std::abs(ahead) > half)
            score -= 200.0f;
        if (score > bestScore) {
            bestScore = score;
            best = yaw;
        }
    }
    heading = best;
    return heading;
}

void LegacyAutopilot::Steer()
{
    PlayerMovement* glider = PlayerMovement::instance.get();
    const Vector3 position = glider->transform().position();
    // In the air a held finger lifts: hold over a chasm or close to the ground, let go to come down from high.
    if (!glider->isGrounded) {
        engine::RaycastHit below;
        const bool overGround = engine::Physics::Raycast(position, Vector3::down(), below, 400.0f) &&
                                below.gameObject->CompareTag("Ground");
        if (overGround && below.distance > highAbove) {
            Release();
            return;
        }
    }
    // The press goes out alone; moves follow from the next update, measured from pressAt.
    if (!holding) {
        Hold();
        return;
    }
    const float yaw = ChooseHeading();
    const float factor = engine::Mathf::Clamp(yaw / glider->clampedRotationFactor, -1.0f, 1.0f);
    const float sensitivity = glider->touchSensitivity > 0.0f ? glider->touchSensitivity : 1.0f;
    // Half of the full turn at sensitivity 2 puts the finger 0.5 * 500 / 2 = 125 pixels from where
    // it was pressed.
    const Vector2 at{pressAt.x + factor * 500.0f / sensitivity, pressAt.y};
    if (std::abs(at.x - pointer.x) >= 0.5f) {
        gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Move, at});
        pointer = at;
    }
}

void LegacyAutopilot::Start() { startedAt = engine::Time::time(); }

void LegacyAutopilot::Update()
{
    engine::InputSystem& input = gameObject().engine().input();
    // Press and release fall in different updates, so the button sees the finger down for a frame.
    if (tapDown) {
        input.QueueEvent({engine::PointerEvent::Type::Up, tapAt});
        tapDown = false;
        return;
    }
    UIManager* hud = UIManager::instance.get();
    PlayerMovement* glider = PlayerMovement::instance.get();
    const float now = engine::Time::unscaledTime();

    if (glider && engine::Time::time() >= nextLog) {
        nextLog = engine::Time::time() + logInterval;
        const Vector3 p = glider->transform().position();
        const float speed = glider->playerBody ? glider->playerBody->velocity().magnitude() : 0.0f;
        char line[160];
        std::snprintf(line, sizeof line, "Autopilot: level %d, z %.0f of %.0f, speed %.1f, coins %d", LoadNextLevel::LevelCount,
                      p.z, finishZ, speed, PlayerPrefs::GetInt(PrefKeys::coin));
        engine::Debug::Log(line);
    }

    if (SceneManagerScript::gameState == GameStateEnum::InGame && glider) {
        Steer();
        return;
    }
    // Ends the steering hold once the run is over; does nothing when no finger is held.
    Release();
    if (now < nextTap)
        return;
    // The phone's own dialogs come first: the notification prompt, an advert's close button.
    for (const char* name : {"DontAllow", "CloseButton"}) {
        if (engine::GameObject* o = engine::GameObject::Find(name))
            if (auto* button = o->GetComponent<engine::Button>()) {
                Tap(*button);
                return;
            }
    }
    if (!hud) {
        // The workshop: a look round, then back to the hills.
        if (continueButton && Shown(continueButton.get()) && engine::Time::time() - startedAt >= workshopTime)
            Tap(*continueButton);
        return;
    }
    // At most one tap per update, in this order: continue, start, then the result buttons.
    if (continueButton && Shown(continueButton.get())) {
        Tap(*continueButton);
    } else if (startButton && Shown(startButton.get())) {
        Tap(*startButton);
    } else if (Shown(hud->nextButton.get()) || Shown(hud->redoButton.get())) {
        // A moment on the result screen, as a player would take.
        if (!resultSeen) {
            // The first sight of the result logs it and waits a second; the tap comes in a later
            // update.
            resultSeen = true;
            nextTap = now + 1.0f;
            engine::Debug::Log(Shown(hud->nextButton.get()) ? "Autopilot: level won, next" : "Autopilot: wiped out, redo");
            return;
        }
        // Next wins when both buttons are showing.
        auto* button = (Shown(hud->nextButton.get()) ? hud->nextButton : hud->redoButton)->gameObject().GetComponent<engine::Button>();
        if (button)
            Tap(*button);
    }
}

} // namespace content
