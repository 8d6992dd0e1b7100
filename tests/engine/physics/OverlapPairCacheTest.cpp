// The indexed pair cache against Bullet's own: the same world built twice, one with each, must step to
// the same bits while bodies come and go, with the pairs and the contact manifolds in the same order.
#include "engine/physics/OverlapPairCache.h"

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace {

using engine::OverlapPairCache;

// One self-contained Bullet world whose pair cache is chosen at construction. Members are
// destroyed in reverse order, so the world goes before the solver, broadphase, cache and
// dispatcher it points to. The shapes go even earlier, which is why the destructor first takes
// every body out.
struct BulletWorld {
    explicit BulletWorld(bool indexed)
    {
        if (indexed)
            cache = std::make_unique<OverlapPairCache>(1024);
        else
            cache = std::make_unique<btHashedOverlappingPairCache>();
        // A broadphase handed a cache from outside does not delete it, so the unique_ptr stays the
        // owner.
        broadphase = std::make_unique<btDbvtBroadphase>(cache.get());
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, broadphase.get(), &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        // Mass 0 makes the body static. With a half height of 1 and its centre at y = -1, the top
        // face lies at y = 0. It is added first, so the ground is bodies[0].
        auto* ground = new btRigidBody(0.0f, nullptr, &groundShape);
        ground->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -1, 0)));
        world->addRigidBody(ground);
        bodies.push_back(ground);
    }
    ~BulletWorld()
    {
        for (btRigidBody* b : bodies) {
            world->removeRigidBody(b);
            delete b;
        }
    }

    // A loose heap of small boxes over a square, dropped onto the ground and each other.
    void Heap(int count)
    {
        // The seed is fixed, so both worlds draw the same numbers and start from identical heaps.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> spread(-1.5f, 1.5f);
        btVector3 inertia;
        boxShape.calculateLocalInertia(1.0f, inertia);
        for (int i = 0; i < count; ++i) {
            auto* b = new btRigidBody(1.0f, nullptr, &boxShape, inertia);
            // Heights cycle through twelve layers, from 0.5 up to 0.5 + 0.6 * 11 = 7.1, so 120
            // boxes put ten in each layer.
            b->setWorldTransform(btTransform(btQuaternion(spread(rng), spread(rng), spread(rng)),
                                             btVector3(spread(rng), 0.5f + 0.6f * static_cast<float>(i % 12), spread(rng))));
            b->setActivationState(DISABLE_DEACTIVATION);
            world->addRigidBody(b);
            bodies.push_back(b);
        }
    }

    // Erasing keeps the order of the rest, so one index still names the matching body in both
    // worlds. The world holds raw pointers, so the body leaves it before it is deleted.
    void Remove(size_t index)
    {
        btRigidBody* b = bodies[index];
        world->removeRigidBody(b);
        delete b;
        bodies.erase(bodies.begin() + static_cast<long>(index));
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<btOverlappingPairCache> cache;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(20, 1, 20)};
    btBoxShape boxShape{btVector3(0.25f, 0.25f, 0.25f)};
    std::vector<btRigidBody*> bodies;
};

// Same bits for every pose, same pairs in the same order, same manifolds in the same order.
void ExpectSame(BulletWorld& plain, BulletWorld& indexed)
{
    ASSERT_EQ(plain.bodies.size(), indexed.bodies.size());
    for (size_t i = 0; i < plain.bodies.size(); ++i) {
        const btVector3& a = plain.bodies[i]->getWorldTransform().getOrigin();
        const btVector3& b = indexed.bodies[i]->getWorldTransform().getOrigin();
        ASSERT_TRUE(a.x() == b.x() && a.y() == b.y() && a.z() == b.z()) << "body " << i;
    }
    btBroadphasePairArray& p = plain.cache->getOverlappingPairArray();
    btBroadphasePairArray& q = indexed.cache->getOverlappingPairArray();
    ASSERT_EQ(p.size(), q.size());
    for (int i = 0; i < p.size(); ++i) {
        // The broadphase numbers its proxies in the order they are created, so equal ids mean the
        // same body in both worlds, where pointers would differ.
        ASSERT_EQ(p[i].m_pProxy0->m_uniqueId, q[i].m_pProxy0->m_uniqueId) << "pair " << i;
        ASSERT_EQ(p[i].m_pProxy1->m_uniqueId, q[i].m_pProxy1->m_uniqueId) << "pair " << i;
    }
    ASSERT_EQ(plain.dispatcher.getNumManifolds(), indexed.dispatcher.getNumManifolds());
    for (int i = 0; i < plain.dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = plain.dispatcher.getManifoldByIndexInternal(i);
        const btPersistentManifold* n = indexed.dispatcher.getManifoldByIndexInternal(i);
        ASSERT_EQ(m->getBody0()->getBroadphaseHandle()->m_uniqueId, n->getBody0()->getBroadphaseHandle()->m_uniqueId);
        ASSERT_EQ(m->getBody1()->getBroadphaseHandle()->m_uniqueId, n->getBody1()->getBroadphaseHandle()->m_uniqueId);
    }
    // The cast holds only for a world built with indexed = true, so the argument order of this
    // function matters.
    EXPECT_TRUE(static_cast<OverlapPairCache&>(*indexed.cache).IndexHolds());
}

TEST(OverlapPairCache, BodiesLeavingAHeapLeaveTheWorldSteppingToTheSameBitsAsBulletsOwnCache)
{
    BulletWorld plain(false), indexed(true);
    plain.Heap(120);
    indexed.Heap(120);
    auto stepBoth = [&](int steps) {
        for (int step = 0; step < steps; ++step) {
            // With 0 substeps Bullet takes one step of exactly the time given and carries no
            // remainder over.
            plain.world->stepSimulation(1.0f / 60.0f, 0);
            indexed.world->stepSimulation(1.0f / 60.0f, 0);
        }
    };
    stepBoth(40);
    ExpectSame(plain, indexed);
    ASSERT_GT(plain.cache->getNumOverlappingPairs(), 150) << "a heap whose boxes touch many others";

    // A crowd leaves at once in a scattered order, the ground among them at the end; then the rest go on.
    std::mt19937 rng(3);
    for (int i = 0; i < 60; ++i) {
        // The range starts at 1 to spare the ground: with 121 bodies the index runs from 1 to 120.
        // It is drawn once and used for both worlds, since the size shrinks with each removal.
        const size_t index = 1 + rng() % (plain.bodies.size() - 1);
        plain.Remove(index);
        indexed.Remove(index);
    }
    // Compared before any step, so a difference here comes from the removals alone.
    ExpectSame(plain, indexed);
    stepBoth(20);
    ExpectSame(plain, indexed);
    plain.Remove(0);
    indexed.Remove(0);
    stepBoth(20);
    ExpectSame(plain, indexed);
}

} // namespace
