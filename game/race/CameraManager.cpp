/*
 * Switches views through camera priorities and runs the wind in two halves that share the field
 * distance. The windSound coroutine measures the camera's height twice a second, while FixedUpdate
 * eases the volume towards the level for that height, so the sound stays smooth between
 * measurements. Field of view changes are tweens on the follow view, with one running at a time.
 */
#include "game/race/CameraManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Camera.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/Vignette.h"
#include "engine/render/VirtualCamera.h"
#include "engine/timing/Tween.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"
#include "game/race/TimeManager.h"

#include <algorithm>

using engine::Vector3;

engine::Ref<CameraManager> CameraManager::instance;

namespace {

constexpr float kQuietWind = 0.05f;
constexpr float kLoudWind = 0.3f;
constexpr float kLowHeight = 30.0f;
constexpr float kHighHeight = 400.0f;
constexpr float kHeightRayLength = 1000.0f;
constexpr float kHeightInterval = 0.5f; // seconds of game time between height measurements

void SetPriority(const engine::Ref<engine::VirtualCamera>& view, int priority)
{
    if (view)
        view->priority = priority;
}

} // namespace

void CameraManager::Awake()
{
    instance = this;
    // Stays null without a volume or profile, and SetVignette then does nothing.
    if (postProcess && postProcess->profile)
        vignette = postProcess->profile->TryGetVignette();
}

void CameraManager::Start()
{
    // Only a stored 1 turns the listener on. The sources below are enabled either way, so the
    // listener alone decides whether the race is heard.
    if (audioListener)
        audioListener->enabled = PlayerPrefs::GetInt(PrefKeys::Audio, PrefKeys::AudioWhenMissingInRace) == 1;
    if (ambientMusic)
        ambientMusic->enabled = true;
    if (windMusic)
        windMusic->enabled = true;
    // Fetched before the coroutine starts, because windSound reads it for its first measurement.
    mainCamera = engine::Camera::main();
    StartCoroutine(windSound());
}

void CameraManager::FixedUpdate()
{
    ControlWindNoise();
}

void CameraManager::SetVignette(bool on)
{
    if (vignette)
        vignette->active = on;
}

void CameraManager::EnableFollowCam()
{
    SetVignette(false);
    SetPriority(mainFollowCam, kLivePriority);
    SetPriority(deathCam, kRestPriority);
    SetPriority(yardStickCam, kRestPriority);
    SetPriority(standByCam, kRestPriority);
}

void CameraManager::EnableStandByCam()
{
    SetVignette(false);
    SetPriority(mainFollowCam, kRestPriority);
    SetPriority(yardStickCam, kRestPriority);
    SetPriority(deathCam, kRestPriority);
    SetPriority(standByCam, kLivePriority);
}

void CameraManager::EnableDeathCam(engine::Transform& target)
{
    SetVignette(true);
    SetPriority(mainFollowCam, kRestPriority);
    SetPriority(yardStickCam, kRestPriority);
    // The target is assigned before the priority goes up, so the view does not go live still aimed
    // at an earlier one.
    if (deathCam) {
        deathCam->follow = &target;
        deathCam->lookAt = &target;
    }
    SetPriority(deathCam, kLivePriority);
    // The slow motion needs a TimeManager on this same object; without one the view still changes.
    if (auto* time = gameObject().GetComponent<TimeManager>())
        time->DoSlowmotion();
}

void CameraManager::EnableYardStickCam(engine::Transform& target)
{
    if (yardStickCam) {
        yardStickCam->follow = &target;
        yardStickCam->lookAt = &target;
    }
    SetPriority(mainFollowCam, kRestPriority);
    SetPriority(deathCam, kRestPriority);
    SetPriority(yardStickCam, kLivePriority);
}

// Running and flying share the follow view: only its field of view changes, and priorities stay as
// they are.
void CameraManager::EnableRunCam() { ChangeFov(runFov); }
void CameraManager::EnableFlyCam() { ChangeFov(flyFov); }

void CameraManager::ChangeFov(float to)
{
    // Two tweens writing the same field would fight. The new one starts from the current value, so
    // landing in the middle of a change causes no jump.
    if (engine::Tween::IsTweening(fovChangeTween))
        engine::Tween::Cancel(fovChangeTween);
    if (!mainFollowCam)
        return;
    // The callback holds its own reference and tests it on each step, since the tween outlasts
    // this call.
    engine::Ref<engine::VirtualCamera> view = mainFollowCam;
    fovChangeTween = engine::Tween::Value(gameObject(), view->fieldOfView, to, fovChangeSpeed)
                         .SetOnUpdate([view](float fov) {
                             if (view)
                                 view->fieldOfView = fov;
                         })
                         .id();
}

float CameraManager::WindTarget(float height)
{
    // Heights up to 30 give the quiet level and from 400 the loud one. Halfway, at 215, t is 0.5
    // and the volume 0.175.
    const float t = engine::Mathf::Clamp01((height - kLowHeight) / (kHighHeight - kLowHeight));
    return kQuietWind + (kLoudWind - kQuietWind) * t;
}

void CameraManager::ControlWindNoise()
{
    if (!windMusic)
        return;
    const float target = WindTarget(distance);
    const float current = windMusic->volume;
    // With a fixed step of 0.02 seconds each call covers a tenth of the gap. The cap at 1 stops a
    // step longer than 0.2 seconds from overshooting the target.
    windMusic->volume = current + (target - current) * std::min(1.0f, 5.0f * engine::Time::fixedDeltaTime());
}

engine::Routine CameraManager::windSound()
{
    for (;;) {
        // No camera, or no ground within the ray's length, leaves 0 and so the quiet level.
        distance = 0.0f;
        if (mainCamera) {
            engine::RaycastHit hit;
            const Vector3 origin = mainCamera->transform().position();
            if (engine::Physics::Raycast(origin, Vector3::down(), hit, kHeightRayLength, groundLayer))
                distance = Vector3::Distance(origin, hit.point);
        }
        co_await engine::Wait(kHeightInterval);
    }
}
