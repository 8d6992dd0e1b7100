/*
 * Enrols a joint with its engine's physics world when enabled and withdraws it when disabled or
 * destroyed; without a world, withdrawing and rebuilding do nothing.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Joint::~Joint()
{
    if (world)
        world->RemoveJoint(*this);
}

void Joint::OnEnable() { PhysicsWorld::Of(gameObject().engine()).AddJoint(*this); }

void Joint::OnDisable()
{
    if (world)
        world->RemoveJoint(*this);
}

void Joint::Rebuild()
{
    if (world)
        world->RebuildJoint(*this);
}

} // namespace engine
