/*
 * Builds the race's view and sound. The main camera carries the brain, which blends between views,
 * and the audio listener; a separate rig holds the managers, the post-processing volume and two
 * looping audio sources, with four virtual cameras as its children. Those cameras follow the same
 * player and differ in offset, priority and, for two of them, binding and damping. At the end the
 * CameraManager receives references to all these parts, along with the field of view settings.
 */
#include "content/race/RaceCamera.h"

#include "content/SharedAudio.h"

#include "content/race/SceneKit.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/PostProcessVolume.h"
#include "engine/render/VirtualCamera.h"
#include "game/race/CameraManager.h"
#include "game/race/TimeManager.h"

#include <utility>

namespace content {

using engine::GameObject;
using engine::Vector3;

CameraManager& BuildRaceCamera(const CameraTuning& t, GameObject& player)
{
    auto& main = GameObject::Create("Main Camera");
    main.tag = "MainCamera";
    // Starts the camera at the player plus the follow offset instead of at the origin. The
    // position is read once, here, so the player must already stand in its place.
    main.transform().SetPosition(player.transform().position() + t.followOffset);
    auto& camera = main.AddComponent<engine::Camera>();
    camera.fieldOfView = t.runFov;
    camera.farClipPlane = t.farClip;
    camera.nearClipPlane = 0.5f;
    main.AddComponent<engine::CameraBrain>().defaultBlendTime = t.blendTime;
    auto& listener = main.AddComponent<engine::AudioListener>();

    auto& rig = GameObject::Create("RaceCamera");
    rig.AddComponent<TimeManager>();
    auto& manager = rig.AddComponent<CameraManager>();
    // Gives the four views their common settings; only name, priority and offset differ per call.
    // It captures by reference, so it must not outlive this function.
    auto view = [&](const char* name, int priority, const Vector3& offset) -> engine::VirtualCamera& {
        auto& v = Child(name, &rig.transform()).AddComponent<engine::VirtualCamera>();
        v.priority = priority;
        v.follow = &player.transform();
        v.lookAt = &player.transform();
        v.followOffset = offset;
        v.lookAtOffset = t.lookAtOffset;
        v.positionDamping = t.positionDamping;
        v.fieldOfView = t.runFov;
        return v;
    };
    // Only this view starts with the live priority; the other three wait at the rest priority.
    auto& follow = view("FollowCam", CameraManager::kLivePriority, t.followOffset);
    auto& standBy = view("StandByCam", CameraManager::kRestPriority, t.standByOffset);
    auto& death = view("DeathCam", CameraManager::kRestPriority, t.deathOffset);
    auto& yardStick = view("YardStickCam", CameraManager::kRestPriority, t.yardStickOffset);
    // Replaces the binding, look-at offset and damping that the helper has just set, so this loop
    // has to come after both views are made. They still look at the player, but at its very
    // position.
    for (engine::VirtualCamera* ragdollView : {&death, &yardStick}) {
        ragdollView->binding = engine::FollowBinding::World;
        ragdollView->lookAtOffset = {};
        ragdollView->positionDamping = t.ragdollDamping;
    }

    auto& volume = rig.AddComponent<engine::PostProcessVolume>();
    auto& vignette = volume.profile->AddVignette();
    // The vignette starts switched off with its intensity already set, so showing it takes no more
    // than the active flag.
    vignette.active = false;
    vignette.intensity = t.vignetteIntensity;

    // Made on worker threads while the track builds (the first time), shared with the menu.
    const auto& musicClip = AmbientMusicClip();
    const auto& windClip = WindNoiseClip();
    auto& music = rig.AddComponent<engine::AudioSource>();
    music.loop = true;
    music.volume = t.musicVolume;
    auto& wind = rig.AddComponent<engine::AudioSource>();
    wind.loop = true;
    wind.volume = t.windStartVolume;
    // Neither source is given a clip directly: each gets a loader of its own on the rig, which
    // holds the source together with its clip. The pairs hold pointers, so the loop works on the
    // real sources and not on copies.
    for (auto [source, clip] : {std::pair{&music, &musicClip}, std::pair{&wind, &windClip}}) {
        auto& loader = rig.AddComponent<engine::ClipLoader>();
        loader.source = source;
        loader.clip = *clip;
    }

    // The manager was added before most of the parts it refers to, so these fields are filled only
    // here, and nothing above may count on them.
    manager.mainFollowCam = &follow;
    manager.deathCam = &death;
    manager.yardStickCam = &yardStick;
    manager.standByCam = &standBy;
    manager.runFov = t.runFov;
    manager.flyFov = t.flyFov;
    manager.fovChangeSpeed = t.fovChangeSpeed;
    manager.postProcess = &volume;
    manager.audioListener = &listener;
    manager.ambientMusic = &music;
    manager.windMusic = &wind;
    manager.groundLayer = engine::LayerMask::Of(engine::Layer::Ground);
    return manager;
}

} // namespace content
