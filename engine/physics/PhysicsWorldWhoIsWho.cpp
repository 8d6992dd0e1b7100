// Who is who: what a Bullet object stands for, and which pairs may touch.
#include "engine/physics/PhysicsWorldImpl.h"

#include <algorithm>

namespace engine {

namespace {

float Combine(float a, float b, PhysicMaterialCombine ra, PhysicMaterialCombine rb)
{
    PhysicMaterialCombine rule = static_cast<int>(ra) > static_cast<int>(rb) ? ra : rb;
    switch (rule) {
    case PhysicMaterialCombine::Minimum:
        return std::min(a, b);
    case PhysicMaterialCombine::Multiply:
        return a * b;
    case PhysicMaterialCombine::Maximum:
        return std::max(a, b);
    case PhysicMaterialCombine::Average:
    default:
        return (a + b) * 0.5f;
    }
}

} // namespace

// The broadphase pairs objects by loose boxes (for small fragments, with neighbours two away). Shapes
// whose own boxes do not meet cannot touch: skip them unless they still hold contacts to let go of.
void PhysicsWorld::Impl::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                                      const btDispatcherInfo& info)
{
    const btBroadphaseProxy* p0 = pair.m_pProxy0;
    const btBroadphaseProxy* p1 = pair.m_pProxy1;
    if (!TestAabbAgainstAabb2(p0->m_aabbMin, p0->m_aabbMax, p1->m_aabbMin, p1->m_aabbMax)) {
        if (!pair.m_algorithm)
            return;
        btManifoldArray manifolds;
        pair.m_algorithm->getAllContactManifolds(manifolds);
        bool holding = false;
        for (int i = 0; i < manifolds.size() && !holding; ++i)
            holding = manifolds[i]->getNumContacts() > 0;
        if (!holding)
            return;
    } else if (!pair.m_algorithm && EdgeOnly(pair)) {
        return;
    }
    btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

// Shapes whose own boxes meet only along an edge line or at a corner can touch only at their outermost
// points; such a pair is left until the boxes overlap more. A shatter's fragments sit in a grid where
// three pairs in four are diagonal neighbours like that, and the narrowphase finds nothing for them.
bool PhysicsWorld::Impl::EdgeOnly(const btBroadphasePair& pair)
{
    constexpr btScalar kSliver = 1e-3f;
    auto* o0 = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    btVector3 min0, max0, min1, max1;
    o0->getCollisionShape()->getAabb(o0->getWorldTransform(), min0, max0);
    o1->getCollisionShape()->getAabb(o1->getWorldTransform(), min1, max1);
    int deep = 0;
    for (int axis = 0; axis < 3; ++axis) {
        btScalar overlap = std::min(max0[axis], max1[axis]) - std::max(min0[axis], min1[axis]);
        deep += overlap > kSliver;
    }
    return deep < 2;
}

bool PhysicsWorld::Impl::ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1)
{
    auto* c0 = static_cast<Collider*>(s0->getUserPointer());
    auto* c1 = static_cast<Collider*>(s1->getUserPointer());
    if (!c0 || !c1 || !c0->world)
        return true;
    return c0->world->impl->CollidersMayTouch(*c0, *c1);
}

bool PhysicsWorld::Impl::ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                      const btCollisionObjectWrapper* w1, int, int index1)
{
    const PhysicMaterial& m0 = MaterialOf(ColliderOfWrapper(w0, index0));
    const PhysicMaterial& m1 = MaterialOf(ColliderOfWrapper(w1, index1));
    cp.m_combinedFriction = Combine(m0.dynamicFriction, m1.dynamicFriction, m0.frictionCombine, m1.frictionCombine);
    cp.m_combinedRestitution = Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
    return true;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore)
{
    if (a < 0 || a > 31 || b < 0 || b > 31)
        return;
    auto set = [&](int x, int y) {
        if (ignore)
            impl->layerMatrix[static_cast<size_t>(x)] &= ~(1u << y);
        else
            impl->layerMatrix[static_cast<size_t>(x)] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    for (Collider* c : impl->colliders)
        if (c->placed && (c->gameObject().layer == a || c->gameObject().layer == b))
            impl->RefilterCollider(*c);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const { return !impl->LayersCollide(a, b); }

void PhysicsWorld::IgnoreCollision(Collider& a, Collider& b, bool ignore)
{
    if (a.world != this || b.world != this)
        return;
    std::uint64_t key = PairKey(a.serial, b.serial);
    if (ignore)
        impl->ignoredPairs.insert(key);
    else
        impl->ignoredPairs.erase(key);
    impl->RefilterCollider(a);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider& a, const Collider& b) const
{
    return impl->ignoredPairs.count(PairKey(a.serial, b.serial)) != 0;
}

bool PhysicsWorld::CollidersMayTouch(const Collider& a, const Collider& b) const
{
    return impl->CollidersMayTouch(a, b);
}

} // namespace engine
