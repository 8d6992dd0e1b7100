#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Layers.h"
#include "engine/core/Ref.h"
#include "engine/timing/Routine.h"

#include <cstdint>

namespace engine {
class AudioListener;
class AudioSource;
class Camera;
class PostProcessVolume;
class Transform;
class Vignette;
class VirtualCamera;
} // namespace engine

// Directs the race camera: which of the four views is live, the follow view's field of view in flight
// and on the ground, the vignette of the death view, and the race's sound with its height-driven wind.
class CameraManager final : public engine::Behaviour {
public:
    static engine::Ref<CameraManager> instance;

    // The live view gets kLivePriority, the others kRestPriority.
    static constexpr int kLivePriority = 12;
    static constexpr int kRestPriority = 10;

    engine::Ref<engine::VirtualCamera> mainFollowCam;
    engine::Ref<engine::VirtualCamera> deathCam;
    engine::Ref<engine::VirtualCamera> yardStickCam;
    engine::Ref<engine::VirtualCamera> standByCam;
    float runFov = 60.0f;        // degrees
    float flyFov = 70.0f;        // degrees
    float fovChangeSpeed = 0.5f; // seconds a change takes
    engine::Ref<engine::PostProcessVolume> postProcess;
    engine::Ref<engine::AudioListener> audioListener;
    engine::Ref<engine::AudioSource> ambientMusic;
    engine::Ref<engine::AudioSource> windMusic;
    engine::LayerMask groundLayer;

    engine::Vignette* vignette = nullptr;
    std::int32_t fovChangeTween = 0;
    engine::Ref<engine::Camera> mainCamera;
    float distance = 0.0f; // height of the main camera above the ground, 0 with none below

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;

    void EnableFollowCam();
    void EnableStandByCam();
    void EnableDeathCam(engine::Transform& target);
    void EnableYardStickCam(engine::Transform& target);
    void EnableRunCam();
    void EnableFlyCam();
    void ControlWindNoise();
    engine::Routine windSound();

    // What the wind's volume heads for at a camera height.
    static float WindTarget(float height);

private:
    void ChangeFov(float to);
    void SetVignette(bool on);
};
