/*
 * Casts a ray each frame until the first hit, which it reports to the Player_Manger found among
 * its parents in Awake. From then on didHit ends Update early.
 */
#include "game/race/CollisionHandler.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "game/race/Player_Manger.h"

void CollisionHandler::Awake()
{
    player_Manger = gameObject().GetComponentInParent<Player_Manger>();
}

void CollisionHandler::Update()
{
    if (didHit)
        return; // a spent probe would report nothing: no need to look
    // The parent's direction is used so that the probe's own rotation does not change where it
    // looks.
    const engine::Transform* parent = transform().parent();
    const engine::Vector3 forward = parent ? parent->forward() : transform().forward();
    engine::RaycastHit hit;
    if (engine::Physics::Raycast(transform().position(), forward, hit, collsionRadius, collisionLayers))
        GotHit();
}

void CollisionHandler::GotHit()
{
    didHit = true;
    if (player_Manger)
        player_Manger->GotStruchByObstracle();
}
