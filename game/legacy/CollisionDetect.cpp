/*
 * Sets hitGround before looking for a CameraShake, so the one chance is used up even when none
 * exists.
 */
#include "game/legacy/CollisionDetect.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/legacy/CameraShake.h"

void CollisionDetect::OnTriggerEnter(engine::Collider& other)
{
    if (other.gameObject().layer != 6 || hitGround)
        return;
    hitGround = true;
    if (CameraShake* shake = CameraShake::Instance.get())
        shake->StartCoroutine(shake->ShakeAndStop());
}
