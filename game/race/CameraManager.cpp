#include "game/race/CameraManager.h"

engine::Ref<CameraManager> CameraManager::instance;

void CameraManager::Awake()
{
    instance = this;
}

// The views and their field-of-view changes come with the camera rig.
void CameraManager::EnableRunCam() {}
void CameraManager::EnableFlyCam() {}
