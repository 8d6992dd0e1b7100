// The step: one fixed step of the world, from the objects into Bullet and back.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

int Depth(const Transform& t)
{
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

void PhysicsWorld::Impl::Flush()
{
    if (!dirty)
        return;
    dirty = false;
    auto place = std::move(pendingPlace);
    pendingPlace.clear();
    PrebuildTrees(place);
    size_t fixed = 0;
    for (Collider* c : place)
        if (c->world == &owner && !c->placed) {
            Place(*c);
            fixed += c->placed && !c->body;
        }
    // Bullet moves resting colliders to its fixed tree one by one over the next steps, and a scene's
    // worth inserted in track order makes a lopsided tree that every short ray then walks down. Colliders
    // on bodies (a shatter's fragments) stay out of it.
    if (fixed >= 32)
        fixedTreeCountdown = 4;
    for (Rigidbody* rb : bodies)
        if (rb->body && rb->shapeDirty)
            RebuildBody(*rb);
    for (Joint* j : joints)
        if (!j->constraint)
            BuildJoint(*j);
    dirty = false;
}

// Whether a box's size or centre differs, as numbers, from what it was built with. The same bits as when
// placed settle it at once; anything else is compared as numbers (a -0 written over a 0 is no change).
bool PhysicsWorld::Impl::BoxMoved(const BoxCollider& box)
{
    if (box.placedPlain && std::memcmp(&box.center.get(), &box.placedCenter, sizeof(Vector3)) == 0 &&
        std::memcmp(&box.size.get(), &box.placedSize, sizeof(Vector3)) == 0)
        return false;
    return !(box.size == box.builtSize) || !(box.center == box.builtCenter);
}

void PhysicsWorld::Impl::SyncCollider(Collider& c)
{
    const bool shapeMoved = c.isBox ? BoxMoved(static_cast<const BoxCollider&>(c))
                                    : c.ShapeChanged() || !(c.shapeCenter() == c.builtCenter);
    if (c.isTrigger != c.builtTrigger || shapeMoved) {
        Replace(c);
        return;
    }
    GameObject& object = c.gameObject();
    if (object.layer != c.builtLayer) {
        c.builtLayer = object.layer;
        ++solidChanges;
        RefilterCollider(c);
    }
    // Nothing in its whole tree moved: nothing above it either.
    const Transform& t = object.transform();
    if (c.syncedReparentings != Transform::reparentings()) {
        const Transform* root = &t;
        while (root->parent())
            root = root->parent();
        c.syncedRoot = root;
        c.syncedReparentings = Transform::reparentings();
        c.syncedRootMoves = root->subtreeVersion() - 1;
    }
    const std::uint64_t rootMoves = c.syncedRoot->subtreeVersion();
    if (rootMoves == c.syncedRootMoves)
        return;
    c.syncedRootMoves = rootMoves;
    std::uint64_t version = t.hierarchyVersion();
    if (version == c.syncedVersion)
        return;
    c.syncedVersion = version;
    if (FindBodyFor(c, &owner) != c.body || !(c.transform().lossyScale() == c.builtScale)) {
        Replace(c);
        return;
    }
    if (!c.shape)
        return;
    if (c.object && !c.body) {
        c.object->setWorldTransform(ColliderWorldTransform(c));
        c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
        world.updateSingleAabb(c.object);
        CandidatesChanged(c, nullptr, nullptr);
    } else if (!c.object && c.body && c.body->body && &c.gameObject() != &c.body->gameObject()) {
        // A collider beside its body on one object cannot move against it; measured through world
        // poses thousands of units out, rounding alone would say it had and rebuild the body.
        Rigidbody& rb = *c.body;
        btTransform local = BodyFrameFromObject(rb).inverse() * ColliderWorldTransform(c);
        if (rb.shape && rb.shape->isCompound()) {
            auto* compound = static_cast<btCompoundShape*>(rb.shape);
            if (c.childIndex >= 0 && c.childIndex < compound->getNumChildShapes()) {
                const btTransform& old = compound->getChildTransform(c.childIndex);
                if (!(old.getOrigin() - local.getOrigin()).fuzzyZero() ||
                    !(old.getBasis()[0] - local.getBasis()[0]).fuzzyZero() ||
                    !(old.getBasis()[1] - local.getBasis()[1]).fuzzyZero())
                    rb.shapeDirty = true; // mass and centre move with it
            }
        } else if (local.getOrigin().length2() > 1e-10f ||
                   std::fabs(std::fabs(local.getRotation().w()) - 1.0f) > 1e-6f) {
            rb.shapeDirty = true;
        }
    }
}

void PhysicsWorld::Impl::GroupColliders()
{
    grouped = true;
    groupedReparentings = Transform::reparentings();
    groups.clear();
    unboxed.clear();
    for (Collider* c : placedList)
        if (c)
            JoinGroup(*c);
}

// The collider joins its group's end, which keeps each group in the order of the placed list: it was
// placed last, or the groups are being made in that order.
void PhysicsWorld::Impl::JoinGroup(Collider& c)
{
    if (!c.isBox) {
        unboxed.push_back(&c);
        return;
    }
    const Transform* root = &c.transform();
    while (root->parent())
        root = root->parent();
    for (ColliderGroup& g : groups) {
        if (g.root == root) {
            g.members.push_back(&c);
            return;
        }
    }
    ColliderGroup& g = groups.emplace_back();
    g.root = root;
    g.seenMoves = ~std::uint64_t{0}; // its members are looked at once
    g.members.push_back(&c);
}

void PhysicsWorld::Impl::LeaveGroup(Collider& c)
{
    // Each list is in the placed order, and the collider still holds its place. One not found where it
    // should be has all the groups made again, which forgets it wherever it was.
    auto drop = [&c](std::vector<Collider*>& list) {
        const auto it = std::lower_bound(list.begin(), list.end(), c.placedSlot,
                                         [](const Collider* x, int slot) { return x->placedSlot < slot; });
        if (it == list.end() || *it != &c)
            return false;
        list.erase(it);
        return true;
    };
    if (!c.isBox) {
        grouped = drop(unboxed) && grouped;
        return;
    }
    for (size_t i = 0; i < groups.size(); ++i) {
        if (!drop(groups[i].members))
            continue;
        // The root may go next (a collider on a root object of its own): an empty group goes now.
        if (groups[i].members.empty())
            groups.erase(groups.begin() + static_cast<long>(i));
        return;
    }
    grouped = false; // not where it should be: group them all again
}

void PhysicsWorld::Impl::SyncColliders()
{
    // Those placed anew below (a rebuilt collider) were built from what they are now: the next step looks.
    const size_t n = placedList.size();
    const std::uint64_t writes = watchedWrites.load(std::memory_order_relaxed);
    if (writes != syncedWrites) {
        // A layer, trigger or box field was written somewhere: every collider is looked at.
        syncedWrites = writes;
        for (size_t i = 0; i < n; ++i)
            if (Collider* c = placedList[i])
                SyncCollider(*c);
    } else {
        // No field was written: only colliders whose trees moved can have changed (and the few of other
        // shapes, whose fields are not watched). They are looked at in the order of the full pass.
        if (!grouped || groupedReparentings != Transform::reparentings())
            GroupColliders();
        // Each list is in the placed order already: merged, they are in the full pass's order.
        auto bySlot = [](const Collider* x, const Collider* y) { return x->placedSlot < y->placedSlot; };
        due.assign(unboxed.begin(), unboxed.end());
        for (ColliderGroup& g : groups) {
            const std::uint64_t moves = g.root->subtreeVersion();
            if (moves == g.seenMoves)
                continue;
            g.seenMoves = moves;
            const auto middle = static_cast<long>(due.size());
            due.insert(due.end(), g.members.begin(), g.members.end());
            std::inplace_merge(due.begin(), due.begin() + middle, due.end(), bySlot);
        }
        for (Collider* c : due)
            if (c->placed)
                SyncCollider(*c);
    }
    if (placedHoles > 64 && placedHoles * 4 > placedList.size()) {
        placedList.erase(std::remove(placedList.begin(), placedList.end(), nullptr), placedList.end());
        for (size_t i = 0; i < placedList.size(); ++i)
            placedList[i]->placedSlot = static_cast<int>(i);
        placedHoles = 0;
    }
}

void PhysicsWorld::Impl::SyncBodies()
{
    for (Rigidbody* rbp : bodies) {
        Rigidbody& rb = *rbp;
        if (!rb.body)
            continue;
        if (rb.shapeDirty || rb.isKinematic != rb.appliedKinematic || rb.mass != rb.appliedMass ||
            rb.collisionDetectionMode != rb.appliedMode)
            RebuildBody(rb);
        if (rb.constraints != rb.appliedConstraints)
            ApplyFactors(rb);
        if (rb.detectCollisions != rb.appliedDetect) {
            rb.appliedDetect = rb.detectCollisions;
            Refilter(rb.body);
            for (Collider* c : rb.triggers)
                Refilter(c->object);
        }
        // A body out of the world is placed afresh when it joins.
        if (rb.body->getBroadphaseHandle() && rb.transform().hierarchyVersion() != rb.syncedVersion)
            Teleport(rb);
        if (rb.hasMovePosition || rb.hasMoveRotation) {
            btTransform pose = rb.body->getWorldTransform();
            Quaternion rot = rb.hasMoveRotation ? rb.moveRotation.normalized() : FromBt(pose.getRotation());
            Vector3 objectPos = rb.hasMovePosition ? rb.movePosition
                                                   : FromBt(pose.getOrigin()) - FromBt(pose.getRotation()) * rb.bodyOffset;
            btTransform target(ToBt(rot), ToBt(objectPos + rot * rb.bodyOffset));
            rb.body->setWorldTransform(target);
            if (!rb.appliedKinematic)
                rb.body->setInterpolationWorldTransform(target);
            rb.movedThisStep = true;
        }
        rb.hasMovePosition = rb.hasMoveRotation = false;
        if (rb.sleepThreshold != rb.appliedSleepThreshold) {
            rb.appliedSleepThreshold = std::max(0.0f, rb.sleepThreshold);
            ApplySleepThresholds(rb);
        }
        // A touch wakes a parked body; from then on it stays awake unless it may fall asleep by itself.
        if (rb.userSleeping && rb.body->getActivationState() != ISLAND_SLEEPING)
            rb.userSleeping = false;
        ApplyActivation(rb);
    }
}

void PhysicsWorld::Impl::FollowTriggers()
{
    for (Rigidbody* rb : bodies) {
        for (Collider* c : rb->triggers) {
            if (!c->object)
                continue;
            btTransform pose = ColliderWorldTransform(*c);
            if (rb->movedThisStep) {
                // Follow the body to where it is being moved.
                btTransform bodyNow = BodyFrameFromObject(*rb);
                pose = rb->body->getWorldTransform() * (bodyNow.inverse() * pose);
            }
            c->object->setWorldTransform(pose);
        }
    }
}

void PhysicsWorld::Impl::ApplyForces(float dt)
{
    btVector3 g = ToBt(owner.gravity);
    for (Rigidbody* rbp : bodies) {
        Rigidbody& rb = *rbp;
        if (!rb.body || rb.appliedKinematic || rb.userSleeping) {
            rb.ClearAdded();
            continue;
        }
        btRigidBody& body = *rb.body;
        rb.preForceVelocity = FromBt(body.getLinearVelocity());
        rb.preForceAngularVelocity = FromBt(body.getAngularVelocity());
        float invMass = body.getInvMass();
        btVector3 dv = (ToBt(rb.addedForce) * invMass + ToBt(rb.addedAcceleration)) * dt +
                       ToBt(rb.addedImpulse) * invMass + ToBt(rb.addedVelocityChange);
        if (rb.useGravity)
            dv += g * dt;
        const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
        btVector3 dw = invI * (ToBt(rb.addedTorque) * dt + ToBt(rb.addedAngularImpulse)) +
                       ToBt(rb.addedAngularAcceleration) * dt + ToBt(rb.addedAngularVelocityChange);
        body.setLinearVelocity((body.getLinearVelocity() + dv) * body.getLinearFactor());
        body.setAngularVelocity((body.getAngularVelocity() + dw) * body.getAngularFactor());
        rb.ClearAdded();
    }
}

void PhysicsWorld::Impl::ApplyDrag(float dt)
{
    for (Rigidbody* rbp : bodies) {
        Rigidbody& rb = *rbp;
        if (!rb.body || rb.appliedKinematic || rb.userSleeping)
            continue;
        btRigidBody& body = *rb.body;
        btVector3 v = body.getLinearVelocity();
        btVector3 w = body.getAngularVelocity();
        if (rb.drag > 0.0f)
            v *= 1.0f / (1.0f + rb.drag * dt);
        if (rb.angularDrag > 0.0f)
            w *= 1.0f / (1.0f + rb.angularDrag * dt);
        float spin = w.length();
        if (rb.maxAngularVelocity >= 0.0f && spin > rb.maxAngularVelocity)
            w *= rb.maxAngularVelocity / spin;
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        rb.stepStartVelocity = FromBt(v);
    }
}

// Bullet asks for a speed and a spin; the threshold is an energy per unit of mass. The spin that holds as
// much energy as the speed depends on how the body's mass lies about its centre.
void PhysicsWorld::Impl::ApplySleepThresholds(Rigidbody& rb)
{
    const float energy = rb.appliedSleepThreshold;
    const float speed = std::sqrt(2.0f * energy);
    float spin = speed;
    const btVector3 invInertia = rb.body->getInvInertiaDiagLocal();
    const float invMass = rb.body->getInvMass();
    float reach = 0.0f; // mean of inertia over mass about the three axes
    int axes = 0;
    for (int i = 0; i < 3; ++i) {
        if (invInertia[i] > 0.0f && invMass > 0.0f) {
            reach += invMass / invInertia[i];
            ++axes;
        }
    }
    if (axes > 0 && reach > 0.0f)
        spin = std::sqrt(2.0f * energy / (reach / static_cast<float>(axes)));
    rb.body->setSleepingThresholds(speed, spin);
}

// What the step did to sleep: bodies Bullet has just put to sleep are parked like Sleep does (still, and
// skipped until woken), and parked ones it woke by a touch are awake again.
void PhysicsWorld::Impl::NoteSleepers()
{
    for (Rigidbody* rbp : bodies) {
        Rigidbody& rb = *rbp;
        if (!rb.body || rb.appliedKinematic)
            continue;
        const bool asleep = rb.body->getActivationState() == ISLAND_SLEEPING;
        if (rb.userSleeping && !asleep) {
            rb.userSleeping = false;
        } else if (!rb.userSleeping && asleep && rb.appliedSleepThreshold > 0.0f) {
            rb.userSleeping = true;
            rb.body->setLinearVelocity(btVector3(0, 0, 0));
            rb.body->setAngularVelocity(btVector3(0, 0, 0));
        }
    }
}

void PhysicsWorld::Impl::WriteBack()
{
    std::vector<std::pair<int, Rigidbody*>>& order = writeOrder;
    order.clear();
    for (Rigidbody* rb : bodies)
        // Kinematic bodies, and those asleep in Bullet, have moved only when code moved them.
        if (rb->body && (rb->movedThisStep || (!rb->appliedKinematic && rb->body->getActivationState() != ISLAND_SLEEPING)))
            order.emplace_back(Depth(rb->transform()), rb);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& [depth, rbp] : order) {
        Rigidbody& rb = *rbp;
        rb.movedThisStep = false;
        const btTransform& pose = rb.body->getWorldTransform();
        Quaternion rot = FromBt(pose.getRotation());
        Vector3 pos = FromBt(pose.getOrigin()) - rot * rb.bodyOffset;
        rb.transform().SetPositionAndRotation(pos, rot);
        rb.syncedVersion = rb.transform().hierarchyVersion();
        for (Collider* c : rb.solids)
            c->syncedVersion = c->transform().hierarchyVersion();
        for (Collider* c : rb.triggers)
            c->syncedVersion = c->transform().hierarchyVersion();
    }
}

void PhysicsWorld::Flush() { impl->Flush(); }

void PhysicsWorld::FixedStep(float dt)
{
    if (!(dt > 0.0f))
        return;
    Impl& w = *impl;
    w.stepLength = dt;
    w.Flush();
    w.SyncColliders();
    w.Flush();
    w.SyncBodies();
    w.Flush();
    w.FollowTriggers();
    w.ApplyForces(dt);
    w.RunWheels(dt);
    w.ApplyDrag(dt);
    w.world.stepSimulation(dt, 0, dt);
    w.NoteSleepers();
    if (w.fixedTreeCountdown > 0 && --w.fixedTreeCountdown == 0)
        w.broadphase.m_sets[1].optimizeTopDown();
    ++steps;
    w.WriteBack();
    w.Events();
}

} // namespace engine
