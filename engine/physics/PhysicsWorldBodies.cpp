// Bodies: shape, mass and pose of each rigid body, and when it takes part.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Bullet scales impulses by these per-axis factors, so a frozen axis gets 0 and takes no push:
// FreezePositionY alone gives the linear factors (1, 0, 1).
void PhysicsWorld::Impl::ApplyFactors(Rigidbody& rb)
{
    auto free = [&](RigidbodyConstraints f) { return HasFlag(rb.constraints, f) ? 0.0f : 1.0f; };
    rb.body->setLinearFactor(btVector3(free(RigidbodyConstraints::FreezePositionX),
                                       free(RigidbodyConstraints::FreezePositionY),
                                       free(RigidbodyConstraints::FreezePositionZ)));
    rb.body->setAngularFactor(btVector3(free(RigidbodyConstraints::FreezeRotationX),
                                        free(RigidbodyConstraints::FreezeRotationY),
                                        free(RigidbodyConstraints::FreezeRotationZ)));
    rb.appliedConstraints = rb.constraints;
}

// Works out centre of mass, shape and inertia from rb.solids, then takes the body out of Bullet's
// world, fits the new values and lets JoinWorldIfNeeded put it back. The centre comes first
// because child poses and inertia are measured from it.
void PhysicsWorld::Impl::RebuildBody(Rigidbody& rb)
{
    if (!rb.body)
        return;
    Rigidbody& data = rb;
    const Transform& t = rb.transform();
    Quaternion rot = t.rotation();
    Quaternion inv = Quaternion::Inverse(rot);
    Vector3 origin = t.position();

    // Centre of mass: the volume centre of the solid colliders unless set.
    Vector3 oldOffset = rb.bodyOffset;
    std::vector<float> volumes;
    float totalVolume = 0.0f;
    Vector3 weighted{};
    for (Collider* c : data.solids) {
        // The floor keeps totalVolume above zero for the divisions below, even when a collider
        // such as a flat mesh measures 0.
        float v = std::max(c->Volume(c->builtScale), 1e-9f);
        volumes.push_back(v);
        totalVolume += v;
        // Offsets are turned into the object's axes and weighted by volume: volumes 1 and 3 at x =
        // 0 and x = 4 give 12 / 4 = 3.
        weighted += (inv * (c->ShapeWorldPosition() - origin)) * v;
    }
    if (rb.comSet)
        rb.bodyOffset = rb.comLocal;
    else
        rb.bodyOffset = totalVolume > 0.0f ? weighted / totalVolume : Vector3{};

    btTransform bodyFrame = BodyFrameFromObject(rb);
    btTransform invFrame = bodyFrame.inverse();

    // Only a compound made below is owned; emptyShape and a lone collider's shape are borrowed and
    // must not be deleted.
    if (rb.ownsShape)
        delete rb.shape;
    rb.shape = nullptr;
    rb.ownsShape = false;
    std::vector<btTransform> locals;
    for (Collider* c : data.solids)
        locals.push_back(invFrame * ColliderWorldTransform(*c));
    if (data.solids.empty()) {
        rb.shape = &emptyShape;
    } else if (data.solids.size() == 1 && locals[0].getOrigin().length2() < 1e-12f &&
               std::fabs(std::fabs(locals[0].getRotation().w()) - 1.0f) < 1e-6f) {
        // A lone collider sitting unturned on the body frame lends its shape directly. The test
        // takes |w| because q and -q are the same rotation.
        rb.shape = data.solids[0]->shape;
        data.solids[0]->childIndex = 0;
    } else {
        // With more than 8 children the compound gets a bounding tree for searching them.
        // childIndex must follow the order of addChildShape, which is how Bullet numbers the
        // children.
        auto* compound = new btCompoundShape(data.solids.size() > 8);
        for (size_t i = 0; i < data.solids.size(); ++i) {
            compound->addChildShape(locals[i], data.solids[i]->shape);
            data.solids[i]->childIndex = static_cast<int>(i);
        }
        rb.shape = compound;
        rb.ownsShape = true;
    }

    // Mass and inertia: the mass is shared out by volume; each share adds its own inertia about the centre.
    float mass = rb.mass > 0.0f ? rb.mass : 1e-7f;
    btVector3 inertia(0, 0, 0);
    if (data.solids.empty()) {
        // Without solids the body turns like a cube of side 1; Bullet would take zero inertia as
        // unable to rotate.
        inertia = btVector3(1, 1, 1) * (mass / 6.0f);
    } else {
        for (size_t i = 0; i < data.solids.size(); ++i) {
            // With mass 10 and volumes 1 and 3 the shares are 2.5 and 7.5.
            float share = mass * volumes[i] / totalVolume;
            btVector3 local(0, 0, 0);
            data.solids[i]->shape->calculateLocalInertia(share, local);
            const btMatrix3x3& r = locals[i].getBasis();
            // Takes the diagonal of R * I * R^T, the shape's inertia about the body's axes; a
            // quarter turn about z swaps x and y. Off-diagonal terms are dropped because Bullet
            // keeps local inertia as three numbers.
            for (int row = 0; row < 3; ++row) {
                float sum = 0.0f;
                for (int k = 0; k < 3; ++k)
                    sum += r[row][k] * r[row][k] * local[k];
                inertia[row] += sum;
            }
            const btVector3& d = locals[i].getOrigin();
            // Parallel axis theorem: a share of 3 at d = (0, 0, 2) adds 12 about x and y and
            // nothing about z.
            inertia += btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                 d.x() * d.x() + d.y() * d.y()) *
                       share;
        }
    }

    btRigidBody* body = rb.body;
    // A broadphase handle means the body is in the world. It leaves for the change because Bullet
    // chooses its collision filter, from the static and kinematic flags, when a body is added.
    if (body->getBroadphaseHandle()) {
        world.removeRigidBody(body);
        LeaveWorldList(rb);
    }
    body->setCollisionShape(rb.shape);
    int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (rb.isKinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet reads zero mass as immovable, so contacts and forces do not push a kinematic
        // body.
        body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
        body->setMassProps(mass, inertia);
    }
    body->setCollisionFlags(flags);
    if (rb.isKinematic != rb.appliedKinematic) {
        // A body made kinematic stops where it is; one made dynamic starts from rest. Either way it is awake.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        rb.userSleeping = false;
    }
    rb.appliedKinematic = rb.isKinematic;
    rb.appliedMass = rb.mass;
    rb.appliedDetect = rb.detectCollisions;
    btTransform pose = bodyFrame;
    body->setWorldTransform(pose);
    body->setInterpolationWorldTransform(pose);
    body->updateInertiaTensor();
    ApplyFactors(rb);
    if (rb.appliedSleepThreshold > 0.0f)
        ApplySleepThresholds(rb);
    if (rb.collisionDetectionMode == CollisionDetectionMode::Continuous && !data.solids.empty()) {
        btVector3 c;
        btScalar radius = 0.0f;
        rb.shape->getBoundingSphere(c, radius);
        // Sweeping starts only when a step moves the body further than this: a bounding radius of
        // 0.5 gives a threshold of 0.25 and a swept ball of 0.2.
        body->setCcdMotionThreshold(radius * 0.5f);
        body->setCcdSweptSphereRadius(radius * 0.4f);
    } else {
        // A zero threshold switches the sweep off.
        body->setCcdMotionThreshold(0.0f);
    }
    rb.shapeDirty = false;
    JoinWorldIfNeeded(rb);
    dirty = true; // joints left unbuilt while both ends were inert may now be due
    rb.appliedMode = rb.collisionDetectionMode;
    rb.syncedVersion = t.hierarchyVersion();
    // Joint frames are relative to the centre of mass, so a shifted centre would leave built
    // joints with misplaced anchors.
    if (!(rb.bodyOffset == oldOffset))
        RebuildJointsOf(rb);
}

// Even an inert body has to be in the world while a built constraint holds it at either end.
bool PhysicsWorld::Impl::NeedsWorld(const Rigidbody& rb) const
{
    if (!Inert(rb))
        return true;
    for (const Joint* j : joints)
        if (j->constraint && (j->builtA == &rb || j->builtB == &rb))
            return true;
    return false;
}

// The order of the list stays as it was. Bodies leaving in a crowd (a shatter's fragments) joined last,
// so the search starts from the back.
void PhysicsWorld::Impl::Erase(std::vector<Rigidbody*>& list, const Rigidbody& rb)
{
    // A reverse iterator's base() lies one past its element, hence the next() before it. A body
    // not in the list is ignored.
    auto it = std::find(list.rbegin(), list.rend(), &rb);
    if (it != list.rend())
        list.erase(std::next(it).base());
}

// A crowd leaving in the order it joined (a shatter's fragments) finds each one where the one before stood.
void PhysicsWorld::Impl::LeaveWorldList(const Rigidbody& rb)
{
    // With A, B, C at 5, 6, 7, erasing A slides B to 5, so B and then C are found there without a
    // search. A stale leftWorldAt fails this test and only costs the search below.
    if (leftWorldAt < bodiesInWorld.size() && bodiesInWorld[leftWorldAt] == &rb) {
        bodiesInWorld.erase(bodiesInWorld.begin() + static_cast<std::ptrdiff_t>(leftWorldAt));
        return;
    }
    auto it = std::find(bodiesInWorld.rbegin(), bodiesInWorld.rend(), &rb);
    if (it == bodiesInWorld.rend())
        return;
    auto at = std::next(it).base();
    leftWorldAt = static_cast<size_t>(at - bodiesInWorld.begin());
    bodiesInWorld.erase(at);
}

// The bodies list is in the order of the bodies' serials, so a body is found by halving.
void PhysicsWorld::Impl::EraseBody(Rigidbody& rb)
{
    // AddBody hands out rising serials and appends, which keeps the list sorted. If the halving
    // misses, the plain search takes over.
    auto it = std::lower_bound(bodies.begin(), bodies.end(), rb.serial,
                               [](const Rigidbody* x, int serial) { return x->serial < serial; });
    if (it != bodies.end() && *it == &rb)
        bodies.erase(it);
    else
        Erase(bodies, rb);
}

void PhysicsWorld::Impl::JoinWorldIfNeeded(Rigidbody& rb)
{
    if (rb.body->getBroadphaseHandle() || !NeedsWorld(rb))
        return;
    // The object may have moved while its body was out, and Bullet computes the broadphase box
    // from this pose on adding.
    Teleport(rb);
    world.addRigidBody(rb.body);
    bodiesInWorld.push_back(&rb);
    rb.body->setGravity(btVector3(0, 0, 0));
    ApplyActivation(rb);
}

// Settles which of three states the body is in: put to sleep by request, free to doze off, or
// never dozing. The forced setter is needed because Bullet's ordinary one refuses to leave
// DISABLE_DEACTIVATION.
void PhysicsWorld::Impl::ApplyActivation(Rigidbody& rb)
{
    btRigidBody& body = *rb.body;
    const int state = body.getActivationState();
    if (rb.userSleeping) {
        if (state != ISLAND_SLEEPING)
            body.forceActivationState(ISLAND_SLEEPING);
    } else if (rb.appliedSleepThreshold > 0.0f && !rb.appliedKinematic) {
        // WANTS_DEACTIVATION is left alone; forcing it back to active would restart the rest timer
        // and keep the body from falling asleep.
        if (state != ACTIVE_TAG && state != WANTS_DEACTIVATION) {
            body.forceActivationState(ACTIVE_TAG);
            body.setDeactivationTime(0.0f);
        }
    } else if (state != DISABLE_DEACTIVATION) {
        body.forceActivationState(DISABLE_DEACTIVATION);
    }
}

// Makes the Bullet object with an empty shape but does not add it to the world; RebuildBody later
// gives it its real shape and mass.
void PhysicsWorld::Impl::CreateBody(Rigidbody& rb)
{
    auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(rb.mass, nullptr, &emptyShape));
    body->setUserPointer(&rb);
    body->setUserIndex(kBodyObject);
    body->setDamping(0.0f, 0.0f);
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setSleepingThresholds(0.0f, 0.0f);
    // RemoveBodyNow saves these velocities, so a body taken out and added again resumes its
    // motion.
    body->setLinearVelocity(ToBt(rb.pendingVelocity));
    body->setAngularVelocity(ToBt(rb.pendingAngularVelocity));
    rb.body = body;
    rb.shape = &emptyShape;
    rb.ownsShape = false;
    // Set now so that the first RebuildBody sees no kinematic switch, which would wipe the
    // velocities just restored.
    rb.appliedKinematic = rb.isKinematic;
    rb.shapeDirty = true; // joins the simulation at the next flush, shaped once
    body->setWorldTransform(BodyFrameFromObject(rb));
    body->setInterpolationWorldTransform(body->getWorldTransform());
    rb.syncedVersion = rb.transform().hierarchyVersion();
    rb.solids.clear();
    rb.triggers.clear();
    ++solidChanges;
    // Colliders already in place below it now belong to it.
    for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
        if (c->world != &owner || !c->placed)
            continue;
        // Only colliders whose owner changes are taken out and queued; the rest keep their place.
        if (FindBodyFor(*c, &owner) != c->body) {
            Unplace(*c, false);
            pendingPlace.push_back(c);
        }
    }
    dirty = true;
}

void PhysicsWorld::Impl::RemoveBodyNow(Rigidbody& rb)
{
    if (!rb.body) {
        EraseBody(rb);
        return;
    }
    // Constraints refer to the Bullet body, so they must go before it is deleted. The joints
    // themselves stay listed.
    for (Joint* j : joints)
        if (j->builtA == &rb || j->builtB == &rb)
            DestroyConstraint(*j);
    {
        // Works on a copy, so the loop does not depend on rb's own lists while colliders are being
        // detached.
        std::vector<Collider*> attached = rb.solids;
        attached.insert(attached.end(), rb.triggers.begin(), rb.triggers.end());
        for (Collider* c : attached) {
            Unplace(*c, true, false);
            if (c->isActiveAndEnabled())
                pendingPlace.push_back(c); // it stays, static or on another body
        }
        rb.solids.clear();
        rb.triggers.clear();
        ++solidChanges;
    }
    // Must be read before the Bullet body is deleted.
    rb.pendingVelocity = FromBt(rb.body->getLinearVelocity());
    rb.pendingAngularVelocity = FromBt(rb.body->getAngularVelocity());
    if (rb.body->getBroadphaseHandle()) {
        world.removeRigidBody(rb.body);
        LeaveWorldList(rb);
    }
    delete rb.body;
    rb.body = nullptr;
    rb.world = nullptr;
    if (rb.ownsShape)
        delete rb.shape;
    rb.shape = nullptr;
    rb.ownsShape = false;
    EraseBody(rb);
    dirty = true;
}

void PhysicsWorld::Impl::Teleport(Rigidbody& rb)
{
    btTransform pose = BodyFrameFromObject(rb);
    rb.body->setWorldTransform(pose);
    // Bullet derives a kinematic body's velocity from the gap between these two poses; setting
    // both keeps a jump from reading as a huge speed.
    rb.body->setInterpolationWorldTransform(pose);
    // A dynamic body keeps its velocity through the jump.
    if (rb.appliedKinematic) {
        rb.body->setLinearVelocity(btVector3(0, 0, 0));
        rb.body->setAngularVelocity(btVector3(0, 0, 0));
    }
    rb.syncedVersion = rb.transform().hierarchyVersion();
}

void PhysicsWorld::AddBody(Rigidbody& body)
{
    // A second add is ignored, so the body is neither listed twice nor given a new serial.
    if (body.world == this && body.body)
        return;
    body.world = this;
    body.serial = impl->nextSerial++;
    impl->bodies.push_back(&body);
    impl->CreateBody(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body)
{
    // RemoveBodyNow clears the world pointer when it deletes the Bullet body, so a repeated
    // removal stops here.
    if (body.world != this)
        return;
    impl->RemoveBodyNow(body);
}

void PhysicsWorld::BodyMoved(Rigidbody& body)
{
    if (body.world == this && body.body)
        impl->Teleport(body);
}

} // namespace engine
