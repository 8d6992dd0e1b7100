#include "engine/physics/SparseDynamicsWorld.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace engine {

void SparseDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask)
{
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
    if (stale)
        return;
    // It joins at the end of the world's list, so the list stays in order.
    if (Parked(*object))
        Park(*object);
    else
        live.push_back(object);
}

// What the island passes leave on a fixed object at every step.
void SparseDynamicsWorld::Park(btCollisionObject& o)
{
    o.setIslandTag(-1);
    o.setCompanionId(-2);
    o.setHitFraction(1.0f);
}

// A removal moves the world's last object into the hole: the order is worked out again at the next pass.
void SparseDynamicsWorld::removeCollisionObject(btCollisionObject* object)
{
    stale = true;
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void SparseDynamicsWorld::removeRigidBody(btRigidBody* body)
{
    stale = true;
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void SparseDynamicsWorld::Refresh()
{
    if (!stale)
        return;
    stale = false;
    live.clear();
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if (Parked(*o))
            Park(*o);
        else
            live.push_back(o);
    }
}

void SparseDynamicsWorld::saveKinematicState(btScalar timeStep)
{
    Refresh();
    for (btCollisionObject* o : live) {
        btRigidBody* body = btRigidBody::upcast(o);
        if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
    }
}

void SparseDynamicsWorld::updateAabbs()
{
    if (m_forceUpdateAllAabbs) {
        btDiscreteDynamicsWorld::updateAabbs();
        return;
    }
    Refresh();
    for (btCollisionObject* o : live)
        if (o->isActive())
            updateSingleAabb(o);
}

void SparseDynamicsWorld::calculateSimulationIslands()
{
    Refresh();
    btSimulationIslandManager& islands = *getSimulationIslandManager();
    // Each moving body starts as an island of its own, numbered in the world's order.
    int index = 0;
    for (btCollisionObject* o : live) {
        if (!o->isStaticOrKinematicObject())
            o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1.0f);
    }
    islands.initUnionFind(index);
    islands.findUnions(getDispatcher(), this);
    btUnionFind& unions = islands.getUnionFind();
    auto moving = [](const btCollisionObject* o) { return o && !o->isStaticOrKinematicObject(); };
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        const btPersistentManifold* m = m_predictiveManifolds[i];
        if (moving(m->getBody0()) && moving(m->getBody1()))
            unions.unite(m->getBody0()->getIslandTag(), m->getBody1()->getIslandTag());
    }
    for (int i = 0; i < m_constraints.size(); ++i) {
        const btTypedConstraint* c = m_constraints[i];
        if (c->isEnabled() && moving(&c->getRigidBodyA()) && moving(&c->getRigidBodyB()))
            unions.unite(c->getRigidBodyA().getIslandTag(), c->getRigidBodyB().getIslandTag());
    }
    // Every moving body learns its island, and the island's entry where the body stands in the world.
    index = 0;
    for (btCollisionObject* o : live) {
        if (!o->isStaticOrKinematicObject()) {
            o->setIslandTag(unions.find(index));
            unions.getElement(index).m_sz = o->getWorldArrayIndex();
            o->setCompanionId(-1);
            ++index;
        } else {
            o->setIslandTag(-1);
            o->setCompanionId(-2);
        }
    }
}

} // namespace engine
