#include "content/race/RaceAutopilot.h"

#include "engine/animation/Animator.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/UI_Manager.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include <fmt/format.h>

namespace content {

namespace {
constexpr float kCrashHeading = 35.0f; // a drag from the middle of the screen turns up to 45
} // namespace

using engine::Mathf::Clamp;
using engine::Vector2;
using engine::Vector3;

void RaceAutopilot::Press(Vector2 at)
{
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Down, at});
    pointer = at;
    down = true;
    pressSeen = false;
}

void RaceAutopilot::MoveTo(Vector2 at)
{
    if (std::abs(at.x - pointer.x) < 0.5f)
        return;
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Move, at});
    pointer = at;
}

void RaceAutopilot::Release()
{
    if (!down)
        return;
    gameObject().engine().input().QueueEvent({engine::PointerEvent::Type::Up, pointer});
    down = false;
}

int RaceAutopilot::crashesDone = 0;

bool RaceAutopilot::WantsCrash() const
{
    return crashIntoFirstObstacle && crashesDone == 0;
}

bool RaceAutopilot::FirstObstacleAhead(const Vector3& position, Vector3& at)
{
    float best = engine::Mathf::Infinity;
    for (engine::Collider* collider : gameObject().engine().FindObjectsOfType<engine::Collider>()) {
        const engine::GameObject& object = collider->gameObject();
        if (object.layer != engine::Layer::Obstracle || !object.activeInHierarchy() || collider->isTrigger)
            continue;
        const Vector3 p = object.transform().position();
        // One it can reach: within a finger's turn from where it rides, and not up on a berm.
        const float dz = p.z - position.z;
        if (dz > 0.0f && p.z < best && std::abs(p.x) < 420.0f &&
            std::abs(p.x - position.x) < 8.0f + dz * std::tan(kCrashHeading * engine::Mathf::Deg2Rad)) {
            best = p.z;
            at = p;
        }
    }
    return best < engine::Mathf::Infinity;
}

float RaceAutopilot::TargetX(const Vector3& position, float yaw)
{
    const float now = engine::Time::time();
    if (WantsCrash()) {
        Vector3 obstacle;
        if (FirstObstacleAhead(position, obstacle))
            return obstacle.x;
    }
    if (now < dodgeUntil)
        return dodgeX;
    // The weave's target swings across the track and back.
    const float swing = weave > 0.0f && weavePeriod > 0.0f
                            ? weave * (std::fmod(now, weavePeriod) < 0.5f * weavePeriod ? 1.0f : -1.0f)
                            : 0.0f;
    const auto obstacles = engine::LayerMask::Of(engine::Layer::Obstracle);
    // Rays from the middle and both edges of the bicycle, along the slope: an obstacle off the middle line
    // still hits the bicycle, and a level ray passes over one on the ground further down.
    // Straight ahead only whether anything is there matters, so the first ray that hits settles it.
    auto clearance = [&](float degrees, bool firstHitDoes) {
        const engine::Quaternion turn = engine::Quaternion::Euler(slopePitch, yaw + degrees, 0);
        const Vector3 dir = turn * Vector3::forward();
        float nearest = rayLength;
        for (float side : {0.0f, -riderHalfWidth, riderHalfWidth}) {
            engine::RaycastHit hit;
            if (engine::Physics::Raycast(position + Vector3(0, 2, 0) + turn * Vector3(side, 0, 0), dir, hit, rayLength,
                                         obstacles)) {
                nearest = std::min(nearest, hit.distance);
                if (firstHitDoes && nearest < rayLength)
                    break;
            }
        }
        return nearest;
    };
    if (clearance(0, true) < rayLength) {
        float left = clearance(-18, false), right = clearance(18, false);
        float side = right >= left ? 1.0f : -1.0f;
        if (std::abs(position.x + side * dodgeWidth) > 400.0f)
            side = -side;
        dodgeX = Clamp(position.x + side * dodgeWidth, -400.0f, 400.0f);
        dodgeUntil = now + dodgeTime;
        return dodgeX;
    }
    return swing;
}

void RaceAutopilot::CountPlaces(int stage, int now, int riders, bool running, bool finished)
{
    if (finished) {
        if (!finishLogged && placeStage >= 0) {
            finishLogged = true;
            engine::Debug::Log(fmt::format("Autopilot: finish crossed at position {}/{} after {} position changes",
                                           place, riders, placeChanges));
        }
        return;
    }
    if (stage != placeStage) {
        // The gate of the stage ridden: the place it was crossed in.
        if (placeStage >= 0 && stage == placeStage + 1 && place > 0)
            engine::Debug::Log(fmt::format("Autopilot: gate {} crossed at position {}/{} after {} position changes",
                                           stage, place, riders, placeChanges));
        placeStage = stage;
        place = 0;
        placeChanges = 0;
    }
    if (!running || now <= 0)
        return;
    if (place > 0 && now != place)
        ++placeChanges;
    place = now;
}

void RaceAutopilot::Update()
{
    GameManager* manager = GameManager::instance.get();
    if (!manager || !manager->player)
        return;
    Player_Manger* rider = manager->player->GetComponent<Player_Manger>();
    if (!rider)
        return;
    engine::InputSystem& input = gameObject().engine().input();
    if (screens.Update(gameObject().engine())) {
        if (down) {
            // Lift the riding finger before the first tap on a screen.
            input.QueueEvent({engine::PointerEvent::Type::Up, pointer});
            down = false;
        }
        return;
    }
    const Vector3 position = rider->transform().position();
    const float now = engine::Time::time();
    CountPlaces(manager->nextCheckPoint, rider->posNo, static_cast<int>(manager->comptitors.size()), rider->canRun,
                manager->isGameEnded);

    if (now >= nextLog) {
        nextLog = now + logInterval;
        float speed = rider->m_Rigidbody ? rider->m_Rigidbody->velocity().magnitude() : 0.0f;
        char line[160];
        std::snprintf(line, sizeof line, "Autopilot: stage %d, z %.1f, speed %.1f, position %d/%d",
                      manager->nextCheckPoint, position.z, speed, rider->posNo,
                      static_cast<int>(manager->comptitors.size()));
        engine::Debug::Progress(line);
    }

    if (!rider->canRun) {
        if (rider->ragdollManager && rider->myAnimator && !rider->myAnimator->transform().parent()) {
            // Knocked off: the body lies apart from the bicycle until the respawn puts it back.
            if (!struckSeen) {
                struckSeen = true;
                if (WantsCrash())
                    ++crashesDone;
                engine::Debug::Log("Autopilot: struck at z " + std::to_string(static_cast<int>(position.z)) +
                                   ", waiting for the fail screen");
            }
        } else {
            struckSeen = false;
        }
        Release();
        return;
    }
    if (down && input.pointerPressedThisFrame())
        pressSeen = true;

    const float width = static_cast<float>(engine::Screen::width());
    const Vector2 centre(width * 0.5f, static_cast<float>(engine::Screen::height()) * 0.6f);

    if (!rider->isGrounded) {
        // In the air: a finger down only to dive, once the flight has earned its flip and boost (or, on a
        // poor line, whenever it is let).
        bool dive = rider->airTime >= diveAfter;
        if (dive && !down)
            Press(centre);
        else if (!dive && down)
            Release();
        return;
    }

    // On the ground: hold and drag. The rider turns by the drag since the press, measured from the
    // heading it had when the press began.
    if (!down) {
        Press(centre);
        return;
    }
    if (!pressSeen)
        return;
    const float yaw = rider->transform().eulerAngles().y;
    slopePitch = rider->transform().eulerAngles().x;
    const float targetX = TargetX(position, yaw);
    float ahead = lookAhead, limit = maxHeading;
    Vector3 obstacle;
    if (WantsCrash() && FirstObstacleAhead(position, obstacle)) {
        ahead = std::max(obstacle.z - position.z, 30.0f); // straight at it
        limit = kCrashHeading;
    }
    const float wanted = Clamp(std::atan2(targetX - position.x, ahead) * engine::Mathf::Rad2Deg, -limit, limit);
    const float turn = engine::Mathf::DeltaAngle(rider->pos.y, wanted);
    float x = rider->h + turn * width / rider->rotateSensitivity;
    if (x < 0.0f || x > width) {
        // Out of room for the finger: turn as far as the screen's edge lets it, then press again from the
        // middle for the rest.
        if (std::abs(pointer.x - Clamp(x, 0.0f, width)) < 0.5f) {
            Release();
            return;
        }
        x = Clamp(x, 0.0f, width);
    }
    MoveTo({x, pointer.y});
}

} // namespace content
