#pragma once
// Bullet's dynamics world with its per-step passes over every object cut down to the objects that can
// take part in them. A race world holds hundreds of fixed shapes (track pieces, props, coins) and a
// handful of bodies; Bullet still visits every fixed shape several times a step (kinematic state, boxes,
// islands) only to skip it. Here a fixed shape that sleeps is left out of those passes: nothing wakes a
// fixed shape (Bullet's own wake-ups pass over them), so the passes do exactly what Bullet's do, in the
// same order, over fewer objects.
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace engine {

class SparseDynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    // Bullet's own defaults: a fixed object meets everything but fixed ones.
    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void removeRigidBody(btRigidBody* body) override;
    void updateAabbs() override;

    // The objects the passes visit, in the world's order.
    const std::vector<btCollisionObject*>& visited()
    {
        Refresh();
        return live;
    }

protected:
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;

private:
    // A plain fixed object asleep: it stays so, and the passes only ever skip it.
    static bool Parked(const btCollisionObject& o)
    {
        return o.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o.isStaticObject() &&
               o.getActivationState() == ISLAND_SLEEPING;
    }
    static void Park(btCollisionObject& o);
    // Brings the list in line with the world's objects after any came or went.
    void Refresh();

    std::vector<btCollisionObject*> live; // by world index
    bool stale = true;
};

} // namespace engine
