/*
 * Looks up the main camera once, in Awake, and turns the object toward it every frame.
 */
#include "game/world/FaceCamera.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void FaceCamera::Awake()
{
    cam = engine::Camera::main();
}

void FaceCamera::Update()
{
    if (!cam)
        return;
    const engine::Vector3 toCamera = cam->transform().position() - transform().position();
    // A zero vector has no direction, so an object exactly at the camera keeps its rotation.
    if (toCamera.sqrMagnitude() > 0.0f)
        transform().SetForward(toCamera);
}
