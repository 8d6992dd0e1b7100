// Events: touches that begin and end, told to the behaviours that listen.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Behaviour.h"

#include <algorithm>

namespace engine {

// Fills touchParts (sorted by pair) and touches; both are kept between steps to spare the allocator.
void PhysicsWorld::Impl::CollectTouches()
{
    touchParts.clear();
    touches.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        int count = m->getNumContacts();
        if (count == 0)
            continue;
        bool touching = false;
        for (int k = 0; k < count && !touching; ++k)
            touching = m->getContactPoint(k).getDistance() <= kContactOffset;
        if (!touching)
            continue;
        const btManifoldPoint& first = m->getContactPoint(0);
        Collider* c0 = ColliderAt(m->getBody0(), first.m_index0);
        Collider* c1 = ColliderAt(m->getBody1(), first.m_index1);
        if (!c0 || !c1 || c0 == c1)
            continue;
        bool swap = c0->serial > c1->serial;
        touchParts.push_back({PairKey(c0->serial, c1->serial), swap ? c1 : c0, swap ? c0 : c1,
                              c0->builtTrigger || c1->builtTrigger, m, !swap});
    }
    std::stable_sort(touchParts.begin(), touchParts.end(),
                     [](const TouchPart& x, const TouchPart& y) { return x.key < y.key; });
    for (size_t i = 0; i < touchParts.size(); ++i) {
        if (!touches.empty() && touches.back().key == touchParts[i].key) {
            touches.back().end = i + 1;
            continue;
        }
        const TouchPart& p = touchParts[i];
        touches.push_back({p.key, p.a, p.b, p.trigger, i, i + 1});
    }
}

// Contact points of a new pair, all given with a as body 0.
std::vector<btManifoldPoint> PhysicsWorld::Impl::PointsOf(const Touch& t) const
{
    std::vector<btManifoldPoint> points;
    if (t.trigger)
        return points;
    for (size_t i = t.begin; i < t.end; ++i) {
        const TouchPart& part = touchParts[i];
        for (int k = 0; k < part.manifold->getNumContacts(); ++k) {
            btManifoldPoint p = part.manifold->getContactPoint(k);
            if (p.getDistance() > kContactOffset)
                continue;
            if (!part.aIsBody0) {
                p.m_normalWorldOnB = -p.m_normalWorldOnB;
                std::swap(p.m_positionWorldOnA, p.m_positionWorldOnB);
            }
            points.push_back(p);
        }
    }
    return points;
}

Vector3 PhysicsWorld::Impl::VelocityOf(const Collider& c)
{
    Rigidbody* rb = c.body;
    if (!rb || !rb->body)
        return {};
    return rb->appliedKinematic ? FromBt(rb->body->getLinearVelocity()) : rb->stepStartVelocity;
}

Collision PhysicsWorld::Impl::MakeCollision(Collider& self, Collider& other, const std::vector<btManifoldPoint>& points,
                                            bool selfIsA)
{
    Collision col;
    col.collider = &other;
    col.rigidbody = other.body;
    col.gameObject = other.body ? &other.body->gameObject() : &other.gameObject();
    col.transform = &col.gameObject->transform();
    col.relativeVelocity = VelocityOf(other) - VelocityOf(self);
    for (const btManifoldPoint& p : points) {
        ContactPoint cp;
        // The normal on B points from B toward A.
        Vector3 n = FromBt(p.m_normalWorldOnB);
        cp.normal = selfIsA ? n : -n;
        cp.point = FromBt((p.m_positionWorldOnA + p.m_positionWorldOnB) * 0.5f);
        cp.thisCollider = &self;
        cp.otherCollider = &other;
        cp.separation = p.getDistance();
        col.contacts.push_back(cp);
    }
    return col;
}

void PhysicsWorld::Impl::Recipients(Collider& c, std::vector<std::pair<Behaviour*, std::shared_ptr<LifeToken>>>& out)
{
    out.clear();
    auto add = [&](GameObject& go) {
        for (Behaviour* b : go.GetComponents<Behaviour>())
            if (b->awoken())
                out.emplace_back(b, b->lifeToken());
    };
    add(c.gameObject());
    if (c.body && &c.body->gameObject() != &c.gameObject())
        add(c.body->gameObject());
}

// Whether any behaviour could hear about this collider's touches. Fragments of a shatter have none,
// and thousands of their contacts begin in one step.
bool PhysicsWorld::Impl::Listened(const Collider& c)
{
    if (c.gameObject().hasBehaviours())
        return true;
    return c.body && &c.body->gameObject() != &c.gameObject() && c.body->gameObject().hasBehaviours();
}

// Events are kept only for pairs somebody listens to when they begin or end; a behaviour added to an
// object later hears of its next touch.
void PhysicsWorld::Impl::Enter(const Touch& t)
{
    if (Listened(*t.a) || Listened(*t.b))
        events.push_back({true, t.trigger, t.a, t.b, t.a->lifeToken(), t.b->lifeToken(), PointsOf(t)});
}

void PhysicsWorld::Impl::Exit(const Pair& p)
{
    if (p.tokenA->alive && p.tokenB->alive && (Listened(*p.a) || Listened(*p.b)))
        events.push_back({false, p.trigger, p.a, p.b, p.tokenA, p.tokenB, {}});
}

bool PhysicsWorld::Impl::StillThere(const Event& e) const
{
    return e.tokenA->alive && e.tokenB->alive && e.a->placed && e.b->placed && e.a->world == &owner &&
           e.b->world == &owner;
}

void PhysicsWorld::Impl::Deliver(Event& e, bool sideA)
{
    Collider& self = sideA ? *e.a : *e.b;
    Collider& other = sideA ? *e.b : *e.a;
    if (!Listened(self))
        return;
    std::vector<std::pair<Behaviour*, std::shared_ptr<LifeToken>>> targets;
    Recipients(self, targets);
    if (targets.empty())
        return;
    Collision col;
    if (!e.trigger)
        col = MakeCollision(self, other, e.points, sideA);
    for (auto& [b, token] : targets) {
        if (!token->alive || !StillThere(e))
            return;
        if (e.trigger) {
            if (e.enter)
                b->OnTriggerEnter(other);
            else
                b->OnTriggerExit(other);
        } else {
            if (e.enter)
                b->OnCollisionEnter(col);
            else
                b->OnCollisionExit(col);
        }
    }
}

// A collider taken out ends its pairs quietly; a crowd of them (a shatter's end) costs one pass.
void PhysicsWorld::Impl::ForgetDroppedPairs()
{
    if (droppedSerials.empty())
        return;
    std::sort(droppedSerials.begin(), droppedSerials.end());
    auto dropped = [this](std::uint64_t serial) {
        return std::binary_search(droppedSerials.begin(), droppedSerials.end(), static_cast<int>(serial));
    };
    // The key holds both serials, so a pair is judged without touching colliders that may be gone.
    std::erase_if(pairs, [&](const Pair& p) { return dropped(p.key >> 32) || dropped(p.key & 0xFFFFFFFFu); });
    droppedSerials.clear();
}

void PhysicsWorld::Impl::Events()
{
    ForgetDroppedPairs();
    CollectTouches();
    const std::vector<Touch>& now = touches;
    events.clear();
    nextPairs.clear();
    size_t i = 0, k = 0;
    while (i < pairs.size() || k < now.size()) {
        if (k == now.size() || (i < pairs.size() && pairs[i].key < now[k].key)) {
            Exit(pairs[i++]);
        } else if (i == pairs.size() || now[k].key < pairs[i].key) {
            const Touch& t = now[k++];
            nextPairs.push_back({t.key, t.a, t.b, t.a->lifeToken(), t.b->lifeToken(), t.trigger});
            Enter(t);
        } else {
            const Touch& t = now[k++];
            Pair& p = pairs[i++];
            if (p.trigger != t.trigger) {
                // A collider turned into a trigger or back: the old kind of touch ends, the new begins.
                Exit(p);
                Enter(t);
                p.trigger = t.trigger;
            }
            nextPairs.push_back(std::move(p));
        }
    }
    pairs.swap(nextPairs);
    // Exits first, so that a pair that changed kind reads naturally.
    std::stable_partition(events.begin(), events.end(), [](const Event& e) { return !e.enter; });
    for (Event& e : events) {
        if (!StillThere(e))
            continue;
        Deliver(e, true);
        if (!StillThere(e))
            continue;
        Deliver(e, false);
    }
    events.clear();
}

} // namespace engine
