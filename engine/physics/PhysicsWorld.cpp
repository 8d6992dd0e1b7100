#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Engine.h"
#include "engine/physics/Joint.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace engine {

PhysicsWorld::Impl::Impl(PhysicsWorld& w) : owner(w)
{
    layerMatrix.fill(0xFFFFFFFFu);
    filter.impl = this;
    // Bullet fattens every broadphase box by 5 cm so slow bodies rarely update the tree. Fragments
    // an eighth of a metre wide would then pair with neighbours two away, four times the real pairs.
    gDbvtMargin = 0.02f;
    // New and moved bodies are paired in one tree-against-tree pass per step, each pair found once.
    broadphase.m_deferedcollide = true;
    // The contact books likewise, for a shatter's worth of touching pairs.
    touchParts.reserve(kPairRoom / 4);
    touches.reserve(kPairRoom / 4);
    pairs.reserve(kPairRoom / 4);
    nextPairs.reserve(kPairRoom / 4);
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(btVector3(0, 0, 0)); // gravity is applied by the layer itself
    world.setForceUpdateAllAabbs(false);
    // Bullet would stretch every moving box over its whole step: an exploding pile then pairs with
    // everything it will pass. Pairs are found where bodies are; fast ones use continuous detection.
    world.getDispatchInfo().m_useContinuous = false;
    dispatcher.setNearCallback(&Impl::NearCallback);
    gContactAddedCallback = &Impl::ContactAdded;
    gCompoundChildShapePairCallback = &Impl::ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &Impl::ChildPairAllowed;
}

PhysicsWorld::Impl::~Impl()
{
    // Components remove themselves before the engine drops its systems; whatever is left goes here.
    for (Joint* j : joints)
        DestroyConstraint(*j);
    while (!colliders.empty())
        RemoveColliderNow(*colliders.back());
    while (!bodies.empty())
        RemoveBodyNow(*bodies.back());
}

// ---- PhysicsWorld ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.GetOrAddSystem<PhysicsWorld>(); }

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl->bodies.size()); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl->colliders.size()); }

void* PhysicsWorld::bulletWorld() const { return &impl->world; }

} // namespace engine
