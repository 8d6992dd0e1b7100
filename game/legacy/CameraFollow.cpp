/*
 * Copies the main camera's z after the frame's ordinary updates, and stays put while there is no
 * main camera.
 */
#include "game/legacy/CameraFollow.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

void CameraFollow::LateUpdate()
{
    engine::Camera* main = engine::Camera::main();
    if (!main)
        return;
    const engine::Vector3 own = transform().position();
    transform().SetPosition({own.x, own.y, main->transform().position().z});
}
