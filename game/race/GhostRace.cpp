/*
 * Records the player's ride from the start to the gate while replaying the kept ride beside it.
 * Start looks up the rival for the planet and stage; LateUpdate then moves the phase from Waiting
 * to Racing to Ended and never back. While racing, Take stores evenly spaced poses and RideGhost
 * places the ghost at the same ride time. ReachedGate compares the two times and hands a faster
 * ride to GhostStore.
 */
#include "game/race/GhostRace.h"

#include "engine/animation/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Text.h"
#include "game/progress/PlayerSettings.h"
#include "game/race/GameManager.h"
#include "game/race/GhostStore.h"
#include "game/race/Player_Manger.h"

#include <cmath>
#include <cstdio>

namespace {


} // namespace

std::string GhostRace::DifferenceText(float seconds)
{
    char text[32];
    // The sign comes from the unrounded value: -0.04 shows as "-0.0 s", an exact tie as "+0.0 s".
    std::snprintf(text, sizeof text, "%c%.1f s", seconds < 0.0f ? '-' : '+', static_cast<double>(std::abs(seconds)));
    return text;
}

void GhostRace::Start()
{
    shown = PlayerSettings::Ghost();
    GameManager* manager = GameManager::instance.get();
    current.planet = manager ? manager->levelType : LevelType::greenLevel;
    current.stage = manager ? manager->currentCheckPoint : 0;
    // Take spaces the poses by sampleInterval, so that must not change during the ride, or the
    // interval stored with the track would no longer match them.
    current.interval = sampleInterval;
    if (player)
        current.character = player->characterIndex;
    kept = GhostStore::Of(gameObject().engine()).Find(current.planet, current.stage);
    // A ride may name a character this scene doesn't have; it is then ridden by the first one.
    if (kept && (kept->character < 0 || static_cast<std::size_t>(kept->character) >= ghostCharacters.size()))
        kept->character = 0;
    for (std::size_t i = 0; i < ghostCharacters.size(); ++i)
        if (ghostCharacters[i])
            ghostCharacters[i]->SetActive(kept && static_cast<std::size_t>(kept->character) == i);
    if (ghost)
        ghost->SetActive(false);
    SetDifferenceShown(false);
}

// With a panel present only the panel is switched, and the text's own object is left as it is.
void GhostRace::SetDifferenceShown(bool on)
{
    if (differencePanel)
        differencePanel->SetActive(on);
    else if (timeDifference)
        timeDifference->gameObject().SetActive(on);
}

GhostPose GhostRace::PlayerPose() const
{
    GhostPose pose;
    const engine::Transform& bicycle = player->mesh ? player->mesh->transform() : player->transform();
    pose.bicyclePosition = bicycle.position();
    pose.bicycleRotation = bicycle.rotation();
    // A negative index turns into a huge unsigned one and fails the range test, so the bicycle's
    // pose stands in for the rider's.
    const auto index = static_cast<std::size_t>(player->characterIndex);
    const engine::Transform& rider =
        index < player->characters.size() && player->characters[index] ? player->characters[index]->transform() : bicycle;
    pose.riderPosition = rider.position();
    pose.riderRotation = rider.rotation();
    pose.pedalling = player->isGrounded;
    return pose;
}

void GhostRace::Take(float t, const GhostPose& pose)
{
    // Each pose at its own moment of the ride, between the frames on either side of it.
    for (;;) {
        const float at = static_cast<float>(current.poses.size()) * sampleInterval;
        // The slack lets a pose count as due when rounding puts it just past t; Clamp01 then keeps
        // f at 1.
        if (at > t + static_cast<float>(engine::timerSlack))
            break;
        const float f = t > lastTime ? engine::Mathf::Clamp01((at - lastTime) / (t - lastTime)) : 1.0f;
        current.poses.push_back(GhostTrack::Between(lastPose, pose, f));
    }
    lastTime = t;
    lastPose = pose;
}

void GhostRace::LateUpdate()
{
    if (!player)
        return;
    const float now = engine::Time::time();
    if (phase == Phase::Waiting) {
        if (!player->canRun)
            return;
        // The countdown's GO has started the riders this frame.
        phase = Phase::Racing;
        goTime = now;
        lastTime = 0.0f;
        lastPose = PlayerPose();
        Take(0.0f, lastPose);
        if (ghost && kept && shown) {
            ghost->SetActive(true);
            // Starts the wheel distance at the ghost's first pose; otherwise the first frame would
            // roll the wheels by the way from the previous position.
            lastWheelPosition = kept->PoseAt(0.0f).bicyclePosition;
            if (engine::GameObject* rider = ghostCharacters.empty() ? nullptr : ghostCharacters[static_cast<std::size_t>(kept->character)].get())
                if (auto* animator = rider->GetComponent<engine::Animator>())
                    animator->SetTrigger("GameStarted");
        }
    }

    const float t = now - goTime;
    if (phase == Phase::Racing) {
        const GameManager* manager = GameManager::instance.get();
        // Tested before canRun, so a rider who stops running in the very frame the gate is reached
        // still finishes. The last poses are taken before ReachedGate, which may store the track.
        if (manager && (manager->previousCheckPoint || manager->isGameEnded)) {
            Take(t, PlayerPose());
            ReachedGate(t);
        } else if (!player->canRun || t > longestRide) {
            // Knocked off (or out too long): this ride can no longer be the stage's best.
            clean = false;
            phase = Phase::Ended;
        } else {
            Take(t, PlayerPose());
        }
    }

    // Called in the Ended phase too, so a slower ghost rides on to its own gate after the player's
    // ride is over.
    RideGhost(t);
    if (differenceUntil >= 0.0f && engine::Time::unscaledTime() >= differenceUntil) {
        SetDifferenceShown(false);
        differenceUntil = -1.0f;
    }
}

void GhostRace::ReachedGate(float t)
{
    phase = Phase::Ended;
    reachedGate = true;
    current.rideTime = t;
    // A tie keeps the old ride. With 41.0 s kept, a ride of 39.6 s is stored and shown as "-1.4
    // s"; kept itself stays unchanged, so the ghost on the track is still the old one.
    const bool faster = !kept || t < kept->rideTime;
    if (clean && faster && t > 0.0f)
        GhostStore::Of(gameObject().engine()).Keep(current);
    if (kept && shown)
        ShowDifference(t - kept->rideTime);
}

void GhostRace::RideGhost(float t)
{
    if (!ghost || !kept || !shown || phase == Phase::Waiting)
        return;
    if (t > kept->rideTime) {
        // Through its gate: gone.
        if (ghost->activeSelf())
            ghost->SetActive(false);
        return;
    }
    const GhostPose pose = kept->PoseAt(t);
    if (ghostBicycle)
        ghostBicycle->SetPositionAndRotation(pose.bicyclePosition, pose.bicycleRotation);
    const auto character = static_cast<std::size_t>(kept->character);
    if (character < ghostCharacters.size() && ghostCharacters[character]) {
        engine::GameObject& rider = *ghostCharacters[character];
        rider.transform().SetPositionAndRotation(pose.riderPosition, pose.riderRotation);
        if (auto* animator = rider.GetComponent<engine::Animator>())
            animator->SetBool("Run", pose.pedalling);
    }
    // The wheels roll by the way the ghost went since the last frame.
    if (wheelRadius > 0.0f) {
        // A way of 0.3 at radius 1.5 is 0.2 radians, about 11.5 degrees. Distance has no sign, so
        // the wheels roll forward even if the ghost slides back.
        const float way = engine::Vector3::Distance(lastWheelPosition, pose.bicyclePosition);
        wheelTurn = engine::Mathf::Repeat(wheelTurn + way / wheelRadius * engine::Mathf::Rad2Deg, 360.0f);
        for (const auto& wheel : ghostWheels)
            if (wheel)
                wheel->SetLocalEulerAngles({wheelTurn, 0.0f, 0.0f});
    }
    lastWheelPosition = pose.bicyclePosition;
}

void GhostRace::ShowDifference(float seconds)
{
    if (!timeDifference)
        return;
    timeDifference->text = DifferenceText(seconds);
    timeDifference->color = seconds < 0.0f ? fasterColor : slowerColor;
    SetDifferenceShown(true);
    // Unscaled time, matching the check in LateUpdate, so slow motion doesn't stretch the display.
    differenceUntil = engine::Time::unscaledTime() + differenceSeconds;
}
