#include "game/race/CameraManager.h"

#include "engine/core/GameObject.h"
#include "game/race/TimeManager.h"

engine::Ref<CameraManager> CameraManager::instance;

void CameraManager::Awake()
{
    instance = this;
}

// The views and their field-of-view changes come with the camera rig.
void CameraManager::EnableRunCam() {}
void CameraManager::EnableFlyCam() {}
void CameraManager::EnableFollowCam() {}
void CameraManager::EnableStandByCam() {}
void CameraManager::EnableYardStickCam(engine::Transform&) {}

void CameraManager::EnableDeathCam(engine::Transform&)
{
    if (auto* time = gameObject().GetComponent<TimeManager>())
        time->DoSlowmotion();
}
