// The sparse world against Bullet's own: the same scene built in both must step to the same bits (poses,
// sleep, islands) while fixed shapes, bodies and joints come and go, and the sparse one's passes must
// leave the sleeping fixed shapes out.
#include "engine/physics/SparseDynamicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using engine::SparseDynamicsWorld;

struct Scene {
    explicit Scene(bool sparse)
    {
        if (sparse)
            world = std::make_unique<SparseDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        else
            world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        world->setGravity(btVector3(0, -9.81f, 0));
        world->setForceUpdateAllAabbs(false);
        Fixed(btVector3(0, -1, 0), groundShape, false);
        // A row of fixed props and triggers along the ground, most never touched.
        for (int i = 0; i < 40; ++i)
            Fixed(btVector3(-20.0f + static_cast<float>(i), 0.3f, (i % 3) * 4.0f - 4.0f), smallShape, i % 4 == 0);
    }
    ~Scene()
    {
        for (btTypedConstraint* c : joints) {
            world->removeConstraint(c);
            delete c;
        }
        while (!objects.empty())
            Remove(objects.size() - 1);
    }

    btCollisionObject* Fixed(const btVector3& at, btCollisionShape& shape, bool trigger)
    {
        auto* o = new btCollisionObject();
        o->setCollisionShape(&shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                             (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->forceActivationState(ISLAND_SLEEPING);
        world->addCollisionObject(o);
        objects.push_back(o);
        return o;
    }

    // A trigger carried along by code, never asleep.
    btCollisionObject* Carried(const btVector3& at)
    {
        auto* o = new btCollisionObject();
        o->setCollisionShape(&smallShape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        o->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        o->forceActivationState(DISABLE_DEACTIVATION);
        world->addCollisionObject(o);
        objects.push_back(o);
        return o;
    }

    btRigidBody* Body(const btVector3& at, float mass, bool kinematic = false)
    {
        btVector3 inertia(0, 0, 0);
        if (mass > 0.0f)
            boxShape.calculateLocalInertia(mass, inertia);
        auto* b = new btRigidBody(mass, nullptr, &boxShape, inertia);
        b->setWorldTransform(btTransform(btQuaternion(0.1f, 0.2f, 0.3f), at));
        if (kinematic) {
            b->setCollisionFlags(b->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            b->setActivationState(DISABLE_DEACTIVATION);
        }
        b->setSleepingThresholds(0.5f, 0.5f);
        world->addRigidBody(b);
        objects.push_back(b);
        return b;
    }

    void Remove(size_t index)
    {
        btCollisionObject* o = objects[index];
        world->removeCollisionObject(o);
        delete o;
        objects.erase(objects.begin() + static_cast<long>(index));
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    btBoxShape groundShape{btVector3(30, 1, 30)};
    btBoxShape smallShape{btVector3(0.3f, 0.3f, 0.3f)};
    btBoxShape boxShape{btVector3(0.25f, 0.25f, 0.25f)};
    std::vector<btCollisionObject*> objects;
    std::vector<btTypedConstraint*> joints;
};

bool SameBits(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof(btTransform)) == 0; }

void ExpectSame(const Scene& plain, const Scene& sparse, int step)
{
    const auto& a = plain.world->getCollisionObjectArray();
    const auto& b = sparse.world->getCollisionObjectArray();
    ASSERT_EQ(a.size(), b.size()) << "step " << step;
    for (int i = 0; i < a.size(); ++i) {
        const btCollisionObject& x = *a[i];
        const btCollisionObject& y = *b[i];
        ASSERT_TRUE(SameBits(x.getWorldTransform(), y.getWorldTransform())) << "object " << i << " step " << step;
        ASSERT_EQ(x.getActivationState(), y.getActivationState()) << "object " << i << " step " << step;
        ASSERT_EQ(x.getIslandTag(), y.getIslandTag()) << "object " << i << " step " << step;
        ASSERT_EQ(x.getCompanionId(), y.getCompanionId()) << "object " << i << " step " << step;
        ASSERT_EQ(x.getHitFraction(), y.getHitFraction()) << "object " << i << " step " << step;
        ASSERT_EQ(x.getDeactivationTime(), y.getDeactivationTime()) << "object " << i << " step " << step;
        if (const btRigidBody* rx = btRigidBody::upcast(&x)) {
            const btRigidBody* ry = btRigidBody::upcast(&y);
            ASSERT_TRUE(rx->getLinearVelocity() == ry->getLinearVelocity()) << "object " << i << " step " << step;
            ASSERT_TRUE(rx->getAngularVelocity() == ry->getAngularVelocity()) << "object " << i << " step " << step;
        }
        btVector3 minX, maxX, minY, maxY;
        plain.broadphase.getAabb(a[i]->getBroadphaseHandle(), minX, maxX);
        sparse.broadphase.getAabb(b[i]->getBroadphaseHandle(), minY, maxY);
        ASSERT_TRUE(minX == minY && maxX == maxY) << "object " << i << " step " << step;
    }
    ASSERT_EQ(plain.dispatcher.getNumManifolds(), sparse.dispatcher.getNumManifolds()) << "step " << step;
}

// Both scenes get the same story: a heap that falls asleep, a kinematic pusher that wakes it, a jointed
// pair, a carried trigger, and fixed shapes and bodies coming and going on the way.
void Build(Scene& s)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> spread(-1.0f, 1.0f);
    for (int i = 0; i < 12; ++i)
        s.Body(btVector3(spread(rng), 0.5f + 0.6f * static_cast<float>(i), spread(rng)), 1.0f);
    btRigidBody* a = s.Body(btVector3(5, 2, 0), 1.0f);
    btRigidBody* b = s.Body(btVector3(5.6f, 2, 0), 1.0f);
    auto* hinge = new btPoint2PointConstraint(*a, *b, btVector3(0.3f, 0, 0), btVector3(-0.3f, 0, 0));
    s.world->addConstraint(hinge);
    s.joints.push_back(hinge);
    s.Carried(btVector3(0, 1, 0));
}

void Advance(Scene& s, int step, btRigidBody* pusher)
{
    if (pusher)
        pusher->setWorldTransform(
            btTransform(btQuaternion::getIdentity(), btVector3(-6.0f + 0.02f * static_cast<float>(step - 200), 0.3f, 0)));
    s.world->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
}

TEST(SparseDynamicsWorld, StepsToTheSameBitsAsBulletsWorldWhileObjectsComeAndGo)
{
    Scene plain(false), sparse(true);
    Build(plain);
    Build(sparse);
    btRigidBody* pushers[2] = {nullptr, nullptr};
    Scene* scenes[2] = {&plain, &sparse};
    int mostAsleep = 0, woken = 0;
    for (int step = 0; step < 900; ++step) {
        for (int k = 0; k < 2; ++k) {
            Scene& s = *scenes[k];
            if (step == 200)
                pushers[k] = s.Body(btVector3(-6, 0.3f, 0), 0.0f, true); // after the heap has gone to sleep
            if (step == 300)
                s.Remove(3); // a fixed prop in the middle of the list: the last object takes its place
            if (step == 350)
                s.Fixed(btVector3(2, 0.3f, 2), s.smallShape, false);
            if (step == 400)
                s.Remove(45); // a body from the heap
            if (step == 500)
                s.Body(btVector3(0, 6, 0), 2.0f);
            Advance(s, step, pushers[k]);
        }
        ExpectSame(plain, sparse, step);
        if (HasFatalFailure())
            return;
        int asleep = 0;
        for (btCollisionObject* o : sparse.objects)
            asleep += btRigidBody::upcast(o) && o->getActivationState() == ISLAND_SLEEPING;
        if (asleep < mostAsleep)
            ++woken;
        mostAsleep = std::max(mostAsleep, asleep);
    }
    // The story did what it is for: bodies fell asleep, and some woke again.
    EXPECT_GT(mostAsleep, 5);
    EXPECT_GT(woken, 0);
    EXPECT_GT(sparse.dispatcher.getNumManifolds(), 0);
}

TEST(SparseDynamicsWorld, PassesSkipSleepingFixedShapesOnly)
{
    Scene s(true);
    Build(s);
    s.world->stepSimulation(1.0f / 50.0f, 0, 1.0f / 50.0f);
    auto& world = static_cast<SparseDynamicsWorld&>(*s.world);
    auto visited = world.visited();
    // Every body and the carried trigger, in the world's order; none of the 41 fixed shapes.
    ASSERT_EQ(visited.size(), s.objects.size() - 41);
    for (size_t i = 0; i < visited.size(); ++i) {
        EXPECT_FALSE(visited[i]->isStaticObject() && !btRigidBody::upcast(visited[i]));
        if (i > 0) {
            EXPECT_LT(visited[i - 1]->getWorldArrayIndex(), visited[i]->getWorldArrayIndex());
        }
    }
    // Taking out a fixed shape moves the world's last object (a body) into its slot: it is still visited,
    // and in its new place.
    btCollisionObject* last = s.objects.back();
    s.Remove(5);
    visited = world.visited();
    ASSERT_EQ(visited.size(), s.objects.size() - 40);
    EXPECT_EQ(visited.front(), last);
    EXPECT_TRUE(std::is_sorted(visited.begin(), visited.end(), [](auto* x, auto* y) {
        return x->getWorldArrayIndex() < y->getWorldArrayIndex();
    }));
}

} // namespace
