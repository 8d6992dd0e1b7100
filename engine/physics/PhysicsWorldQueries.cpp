// Queries: rays, sweeps and overlaps.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/physics/BoxCollider.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

namespace engine {

// Answers rays, sphere sweeps and sphere overlaps against the Bullet world and turns the results
// into RaycastHit records or collider lists. ClipRay first cuts a ray to the world's bounds, then
// RayTest sends it either over a small cached candidate list sorted by z or through the broadphase
// tree. On both ways the callback's needsCollision filters the object and answers plain boxes
// itself, while other shapes go on to RayTestObject, which reports to the same callback. The
// candidate lists and layer buckets depend on the membership counter: a mismatch rebuilds them,
// otherwise BucketAdd, BucketRemove and CandidatesChanged keep them current. Sweeps and overlaps
// go through Bullet's own world queries, and the public queries call Flush before they read the
// world.
void PhysicsWorld::Impl::FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal,
                                 float distance, int triangle)
{
    hit.point = point;
    hit.normal = normal;
    // The convex ray test's normal wavers by tenths of a degree on long turned boxes: a box's
    // face normal is known exactly, so take the face the point lies on.
    if (auto* box = c->isBox ? static_cast<BoxCollider*>(c) : nullptr) {
        const Transform& t = c->transform();
        // Measured from the box centre in the collider's own space, so turning, moving and scaling
        // the transform do not affect which face is picked.
        Vector3 local = t.InverseTransformPoint(point) - box->center;
        Vector3 half = box->size.get() * 0.5f;
        int axis = -1;
        float best = -1.0f;
        for (int i = 0; i < 3; ++i) {
            // A flat axis would divide by zero below. If all three are flat, axis stays -1 and the
            // caller's normal is kept.
            if (half[i] <= 0.0f)
                continue;
            // The face is the one with the largest share of its half size, not the largest
            // distance. With half (2, 0.5, 1) and local (1.9, 0.5, 0.2) the shares are 0.95, 1 and
            // 0.2, so the y face wins although x is further out.
            float r = std::fabs(local[i]) / half[i];
            if (r > best) {
                best = r;
                axis = i;
            }
        }
        if (axis >= 0) {
            Vector3 n{};
            n[axis] = local[axis] >= 0.0f ? 1.0f : -1.0f;
            Vector3 exact = (t.rotation() * n).normalized();
            // Swapped in only when it lies within about 26 degrees of the normal given. A sphere
            // touching an edge has a slanted normal between two faces, and that one must stay.
            if (Vector3::Dot(exact, normal) > 0.9f)
                hit.normal = exact;
        }
    }
    hit.distance = distance;
    hit.collider = c;
    hit.rigidbody = c->body;
    hit.gameObject = &c->gameObject();
    hit.transform = &c->transform();
    hit.triangleIndex = triangle;
}

// Bullet's convex ray test misses long boxes now and then (a ground box 40,000 long is missed about
// every other frame): rays against plain boxes are answered exactly here instead.
bool PhysicsWorld::Impl::ExactBoxRay(const btCollisionObject* o, const btBoxShape& box, const btVector3& from,
                                     const btVector3& to, btScalar& fraction, btVector3& worldNormal)
{
    const btVector3 half = box.getHalfExtentsWithMargin();
    const btTransform& t = o->getWorldTransform();
    const btTransform inv = t.inverse();
    // The ray in box space: a is its start and d its whole reach. The pose only turns and moves,
    // so a fraction found here holds unchanged for the world ray.
    const btVector3 a = inv * from;
    const btVector3 d = inv * to - a;
    // The part of the ray inside all the slabs looked at so far, as fractions of d. With half 1 on
    // x and a ray from x -5 to 5, a is -5 and d is 10, so it enters at 0.4 and leaves at 0.6.
    btScalar enter = 0, leave = 1;
    int enterAxis = -1;
    btScalar enterSign = 0;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing by d would blow up, and the ray is either
        // between them for its whole length or misses the box.
        if (btFabs(d[i]) < btScalar(1e-12)) {
            if (a[i] < -half[i] || a[i] > half[i])
                return false;
            continue;
        }
        btScalar t0 = (-half[i] - a[i]) / d[i];
        btScalar t1 = (half[i] - a[i]) / d[i];
        // Going up the axis the ray enters by the low face, whose normal points down. When the two
        // crossings come out swapped it is going down and enters by the high face.
        btScalar sign = -1;
        if (t0 > t1) {
            std::swap(t0, t1);
            sign = 1;
        }
        // Being strictly greater than the starting 0 matters: a ray that starts inside the box, or
        // exactly on the face it enters by, sets no axis here and counts as no hit.
        if (t0 > enter) {
            enter = t0;
            enterAxis = i;
            enterSign = sign;
        }
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    if (enterAxis < 0)
        return false; // starts inside: rays do not hit what they start in
    btVector3 n(0, 0, 0);
    n[enterAxis] = enterSign;
    fraction = enter;
    worldNormal = t.getBasis() * n;
    return true;
}

// True when the object is a plain box and the callback has been given the exact answer.
template <class Callback>
bool PhysicsWorld::Impl::AnswerBox(Callback& cb, const btCollisionObject* o, const btVector3& from, const btVector3& to)
{
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
        return false;
    btScalar fraction;
    btVector3 n;
    if (ExactBoxRay(o, *static_cast<const btBoxShape*>(shape), from, to, fraction, n)) {
        // No shape info is passed, so the callbacks read the index as -1. The normal is already in
        // world space, hence the true below.
        btCollisionWorld::LocalRayResult r(o, nullptr, n, fraction);
        cb.addSingleResult(r, true);
    }
    // True on a miss as well: the box has been dealt with, and Bullet's own test must not get a
    // second say.
    return true;
}

// Keeps the nearest allowed hit. filter, rayFrom and rayTo must be set before the test starts,
// because needsCollision works out box hits from them.
struct PhysicsWorld::Impl::ClosestRay final : btCollisionWorld::RayResultCallback {
    const QueryFilter* filter;
    Collider* best = nullptr;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    btVector3 rayFrom{0, 0, 0}, rayTo{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter->ObjectAllowed(o))
            return false;
        // Bullet declares this method const, yet a box hit is recorded from inside it, so the
        // const is cast away. Returning false for a box stops the caller from testing its shape.
        return !AnswerBox(const_cast<ClosestRay&>(*this), o, rayFrom, rayTo);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderAt(r.m_collisionObject, index);
        // A hit at exactly the same fraction passes, so of two equal hits the later one reported
        // wins.
        if (!filter->Allowed(c) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        best = c;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        // The index is reported as a triangle only for a collider that has its own object and no
        // body. For others it has served its purpose in ColliderAt, and the hit says -1.
        triangle = c->object && !c->body ? index : -1;
        return r.m_hitFraction;
    }
};

// Gathers one hit for each collider along the whole ray. Unlike ClosestRay it leaves
// m_closestHitFraction alone, because lowering it would cut off the colliders further away.
struct PhysicsWorld::Impl::AllRays final : btCollisionWorld::RayResultCallback {
    const QueryFilter* filter;
    struct Found {
        Collider* c;
        float fraction;
        btVector3 normal;
        int triangle;
    };
    std::vector<Found> found;
    btVector3 rayFrom{0, 0, 0}, rayTo{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!filter->ObjectAllowed(o))
            return false;
        return !AnswerBox(const_cast<AllRays&>(*this), o, rayFrom, rayTo);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderAt(r.m_collisionObject, index);
        if (!filter->Allowed(c))
            return m_closestHitFraction;
        m_collisionObject = r.m_collisionObject;
        btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                         : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        int tri = c->object && !c->body ? index : -1;
        // One collider can report several times, so its entry is replaced only by a nearer hit.
        // Fractions 0.6, 0.3 and 0.5 for the same collider leave a single entry at 0.3.
        for (auto& f : found) {
            if (f.c == c) {
                if (r.m_hitFraction < f.fraction)
                    f = {c, r.m_hitFraction, n, tri};
                return m_closestHitFraction;
            }
        }
        found.push_back({c, r.m_hitFraction, n, tri});
        return m_closestHitFraction;
    }
};

// The sweep's counterpart of ClosestRay. It also keeps the contact point, since the point touched
// does not lie on the path of the sphere's centre.
struct PhysicsWorld::Impl::ClosestSweep final : btCollisionWorld::ConvexResultCallback {
    const QueryFilter* filter;
    Collider* best = nullptr;
    btVector3 point{0, 0, 0}, normal{0, 0, 0};
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        return filter->ObjectAllowed(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override
    {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = ColliderAt(r.m_hitCollisionObject, index);
        if (!filter->Allowed(c) || r.m_hitFraction > m_closestHitFraction)
            return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        point = r.m_hitPointLocal;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

struct PhysicsWorld::Impl::Overlaps final : btCollisionWorld::ContactResultCallback {
    const QueryFilter* filter;
    // The temporary object asking the question. It is kept here so that it can be left out of the
    // test and told apart from the object it touches.
    const btCollisionObject* probe;
    std::vector<Collider*> found;
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return o != probe && filter->ObjectAllowed(o);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override
    {
        // Bullet also reports points where the shapes are close but still apart. Zero, meaning
        // just touching, counts as an overlap.
        if (cp.getDistance() > 0.0f)
            return 0.0f;
        // The probe may come as either half of the pair, so the collider is taken from the other
        // half together with that half's own index.
        bool probeFirst = w0->getCollisionObject() == probe;
        Collider* c = probeFirst ? ColliderOfWrapper(w1, index1) : ColliderOfWrapper(w0, index0);
        // A pair can give several contact points, and a collider is listed once however many it
        // has.
        if (filter->Allowed(c) && std::find(found.begin(), found.end(), c) == found.end())
            found.push_back(c);
        return 0.0f;
    }
};

// Where a ray of unlimited length may end: at the far side of everything in the world.
bool PhysicsWorld::Impl::ClipRay(const btVector3& from, const btVector3& dir, float maxDistance, float pad,
                                 float& length)
{
    btVector3 mn, mx;
    broadphase.getBroadphaseAabb(mn, mx);
    // Widened by the swept radius plus one unit, so that a hit on the outermost surface is not cut
    // off by rounding and a sphere passing just outside the bounds can still touch.
    mn -= btVector3(pad + 1, pad + 1, pad + 1);
    mx += btVector3(pad + 1, pad + 1, pad + 1);
    // t0 and t1 are distances along dir, which must have unit length. An infinite maxDistance
    // works, as the bounds bring t1 down.
    float t0 = 0.0f, t1 = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        float d = dir[axis];
        float o = from[axis];
        if (std::fabs(d) < 1e-12f) {
            if (o < mn[axis] || o > mx[axis])
                return false;
            continue;
        }
        // With bounds of -10 to 10 on x and no pad, mn and mx are -11 and 11. A ray from x 0 along
        // +x gets a = -11 and b = 11, so it is cut to length 11.
        float a = (mn[axis] - o) / d;
        float b = (mx[axis] - o) / d;
        if (a > b)
            std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1)
            return false;
    }
    // Measured from the origin, not from where the ray enters the bounds, so callers can turn a
    // hit fraction into a distance by multiplying with it.
    length = t1;
    return length > 0.0f;
}

// Rebuilds the layer buckets from the world when membership has moved on since the last build. The
// cached candidates were drawn from the old buckets and may name objects that are gone, so they go
// too.
void PhysicsWorld::Impl::RefreshBuckets()
{
    if (buckets.membership == membership)
        return;
    buckets.membership = membership;
    candidates.clear();
    for (auto& b : buckets.solid)
        b.clear();
    for (auto& b : buckets.trigger)
        b.clear();
    const btCollisionObjectArray& objects = world.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        btCollisionObject* o = objects[i];
        // An object without a broadphase handle has no bounds to read, and the sorting and the ray
        // test both go through that handle.
        if (!o->getBroadphaseHandle())
            continue;
        if (Collider* c = OwnColliderOf(o))
            BucketOf(*c).push_back(o);
    }
}

// Enters one object without a rebuild, in its bucket first and then in the cached kinds that want
// it.
void PhysicsWorld::Impl::BucketAdd(btCollisionObject* o, const Collider& c)
{
    if (buckets.membership != membership)
        return; // rebuilt whole at the next query anyway
    BucketOf(c).push_back(o);
    CandidatesChanged(c, o, nullptr);
}

// The reverse of BucketAdd. It finds the list through the collider's present state, so that must
// still be the one the object was entered under.
void PhysicsWorld::Impl::BucketRemove(btCollisionObject* o, const Collider& c)
{
    if (buckets.membership != membership)
        return;
    auto& list = BucketOf(c);
    auto it = std::find(list.begin(), list.end(), o);
    if (it == list.end()) {
        ++membership; // not where it should be: start over
        return;
    }
    list.erase(it);
    CandidatesChanged(c, nullptr, o);
}

// Carries one change into the cached kinds it concerns: an object added, an object removed, or,
// with both null, one that moved and only upsets the order. Removals are counted since the last
// gathering, so the 33rd from a list still holding more than 256 marks the kind for gathering
// afresh.
void PhysicsWorld::Impl::CandidatesChanged(const Collider& c, btCollisionObject* added, btCollisionObject* removed)
{
    // Out-of-range layers share the end bits, so layer 35 uses bit 31.
    const std::uint32_t bit = 1u << std::clamp(c.builtLayer, 0, 31);
    for (Candidates& kind : candidates) {
        // A stale kind is skipped, since it will be gathered whole from the buckets, which already
        // have the change.
        if (!(kind.layers & bit) || (c.builtTrigger && !kind.triggers) || kind.stale)
            continue;
        if (!added && !removed)
            kind.unsorted = true;
        else if (!kind.few)
            kind.stale = true; // it may have become few
        else if (added)
            AddCandidate(kind, added);
        else if (++kind.removals > 32 && kind.objects.size() > 256)
            kind.stale = true; // a scene going: gathering afresh beats finding each one in a long list
        else
            RemoveCandidate(kind, removed);
    }
}

// Where a full sort would put it, after those starting at the same place along the track.
void PhysicsWorld::Impl::AddCandidate(Candidates& kind, btCollisionObject* o)
{
    kind.objects.push_back(o);
    // Past the limit the kind is only marked. The next query gathers it, finds it too long and
    // sends its rays to the broadphase.
    if (kind.objects.size() > kSortedCandidateLimit) {
        kind.stale = true;
        return;
    }
    if (kind.unsorted)
        return; // sorted whole before the next ray anyway
    const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
    const float length = proxy->m_aabbMax.z() - proxy->m_aabbMin.z();
    const Collider* collider = OwnColliderOf(o);
    // These are tested whatever z the ray covers. A single very long object in alongZ would raise
    // longestZ and widen the search for every ray using this kind.
    if (length > kLongAlongZ || !collider || collider->body) {
        kind.always.push_back(o);
        return;
    }
    const float z = proxy->m_aabbMin.z();
    // With nearZ 1, 4, 4, 9 and z 4 the place is index 3, giving 1, 4, 4, 4, 9.
    const auto at = std::upper_bound(kind.nearZ.begin(), kind.nearZ.end(), z);
    // alongZ and nearZ must stay in step, entry for entry. alongZ goes first because the insert
    // into nearZ invalidates the iterator the place is counted from.
    kind.alongZ.insert(kind.alongZ.begin() + (at - kind.nearZ.begin()), o);
    kind.nearZ.insert(at, z);
    kind.longestZ = std::max(kind.longestZ, length);
}

void PhysicsWorld::Impl::RemoveCandidate(Candidates& kind, btCollisionObject* o)
{
    // Removes the object and returns the index it had, or -1 when absent. Erasing in place keeps
    // the others in order, which swapping with the last would not.
    auto drop = [o](std::vector<btCollisionObject*>& list) {
        const auto it = std::find(list.begin(), list.end(), o);
        if (it == list.end())
            return -1;
        const auto index = it - list.begin();
        list.erase(it);
        return static_cast<int>(index);
    };
    if (drop(kind.objects) < 0) {
        kind.stale = true; // not where it should be: gather again
        return;
    }
    // The other lists will be rebuilt from objects before they are next read, so only objects has
    // to be right.
    if (kind.unsorted)
        return;
    if (drop(kind.always) >= 0)
        return;
    const int index = drop(kind.alongZ);
    if (index < 0) {
        kind.stale = true;
        return;
    }
    kind.nearZ.erase(kind.nearZ.begin() + index); // the longest stays a bound, if a loose one
}

// A wheel's query takes the layers its own layer collides with from the matrix, and other queries
// take their mask. A wheel layer above 31 has no row there and gets every layer.
std::uint32_t PhysicsWorld::Impl::CandidateLayers(const QueryFilter& f) const
{
    if (f.wheelLayer >= 0)
        return f.wheelLayer <= 31 ? layerMatrix[static_cast<size_t>(f.wheelLayer)] : 0xFFFFFFFFu;
    return f.mask.value;
}

// Splits objects into those always tested and those searched by z, using their broadphase bounds
// as they are now. A later move therefore has to set unsorted.
void PhysicsWorld::Impl::SortAlongZ(Candidates& c)
{
    c.always.clear();
    c.alongZ.clear();
    c.nearZ.clear();
    c.longestZ = 0.0f;
    for (btCollisionObject* o : c.objects) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        const float length = proxy->m_aabbMax.z() - proxy->m_aabbMin.z();
        const Collider* collider = OwnColliderOf(o);
        if (length > kLongAlongZ || !collider || collider->body)
            c.always.push_back(o);
        else
            c.alongZ.push_back(o);
    }
    // Stable, so that objects starting at the same z keep their gathered order, which fits
    // AddCandidate placing a newcomer after its equals.
    std::stable_sort(c.alongZ.begin(), c.alongZ.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
        return a->getBroadphaseHandle()->m_aabbMin.z() < b->getBroadphaseHandle()->m_aabbMin.z();
    });
    // Filled after the sort, so that nearZ[i] belongs to alongZ[i]. longestZ tells RayTest how far
    // before a ray a box may start and still reach it.
    for (const btCollisionObject* o : c.alongZ) {
        const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        c.nearZ.push_back(proxy->m_aabbMin.z());
        c.longestZ = std::max(c.longestZ, proxy->m_aabbMax.z() - proxy->m_aabbMin.z());
    }
    c.unsorted = false;
}

// Fills a kind from the buckets of its layers and stops as soon as the limit is passed, since a
// list that long is not going to be used.
void PhysicsWorld::Impl::GatherCandidates(Candidates& c)
{
    c.objects.clear();
    c.few = true;
    c.stale = false;
    c.removals = 0;
    for (size_t layer = 0; layer < 32 && c.few; ++layer) {
        if (!(c.layers >> layer & 1u))
            continue;
        c.objects.insert(c.objects.end(), buckets.solid[layer].begin(), buckets.solid[layer].end());
        if (c.triggers)
            c.objects.insert(c.objects.end(), buckets.trigger[layer].begin(), buckets.trigger[layer].end());
        c.few = c.objects.size() <= kSortedCandidateLimit;
    }
    // The kind stays cached as not few, so later queries learn at once to use the broadphase until
    // a change on its layers makes it stale.
    if (!c.few) {
        c.objects.clear();
        c.always.clear();
        c.alongZ.clear();
        c.nearZ.clear();
        return;
    }
    SortAlongZ(c);
}

// Finds or makes the cached list for this query's layers and trigger setting, and returns null
// when there are too many objects. RefreshBuckets can empty the cache, so it comes first, and the
// pointer returned is for immediate use.
PhysicsWorld::Impl::Candidates* PhysicsWorld::Impl::FewCandidates(const QueryFilter& f)
{
    RefreshBuckets();
    // Wheel queries leave triggers out whatever hitTriggers says.
    const bool triggers = f.hitTriggers && f.wheelLayer < 0;
    const std::uint32_t layers = CandidateLayers(f);
    // Each kind of query keeps its objects until one of its layers gains or loses one, and their order
    // until one of them is moved: a coin taken or an obstacle placed leaves the ground rays' kind alone.
    for (Candidates& c : candidates) {
        if (c.layers != layers || c.triggers != triggers)
            continue;
        if (c.stale)
            GatherCandidates(c);
        else if (c.few && c.unsorted)
            SortAlongZ(c);
        return c.few ? &c : nullptr;
    }
    Candidates& c = candidates.emplace_back();
    c.layers = layers;
    c.triggers = triggers;
    GatherCandidates(c);
    return c.few ? &c : nullptr;
}

namespace {

// A mesh triangle's hit handed on as Bullet's own ray test hands it on: the normal turned into the world.
struct MeshRayBridge final : btTriangleRaycastCallback {
    // These are references to the caller's objects, so a bridge must not outlive the ray test that
    // made it.
    btCollisionWorld::RayResultCallback& result;
    const btCollisionObject* object;
    const btTransform& pose;
    MeshRayBridge(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r,
                  const btCollisionObject* o, const btTransform& p)
        : btTriangleRaycastCallback(from, to, r.m_flags), result(r), object(o), pose(p)
    {
    }
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int partId, int triangleIndex) override
    {
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = partId;
        info.m_triangleIndex = triangleIndex;
        btCollisionWorld::LocalRayResult r(object, &info, pose.getBasis() * hitNormalLocal, hitFraction);
        // The fraction returned becomes this callback's own limit, so a nearest-hit query skips
        // the triangles behind the hit, while AllRays leaves the limit as it was.
        return result.addSingleResult(r, true);
    }
};

// Keeps the nearest triangle hit. Of two at exactly the same distance (a ray down a shared edge) the
// tree keeps the one its walk meets first, so this does too: each hit lets the next through at the same
// distance, one step of float above it, and the walk's order settles the tie.
struct NearestTriangle final : btTriangleRaycastCallback {
    NearestTriangle(const btVector3& from, const btVector3& to, unsigned flags, const std::vector<int>& order)
        : btTriangleRaycastCallback(from, to, flags), treeOrder(order)
    {
    }
    // Rank of each triangle in the tree's walk, indexed by triangle number. It must cover every
    // triangle tested, so an empty order cannot be used here.
    const std::vector<int>& treeOrder;
    int triangle = -1;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
    btScalar reportHit(const btVector3& hitNormalLocal, btScalar hitFraction, int, int triangleIndex) override
    {
        // The last case can only be a tie, as the limit returned below stops anything further
        // away. If triangles 7 and 2 are both hit at 0.25 with ranks 3 and 1, triangle 2 wins
        // whichever is tested first.
        if (triangle < 0 || hitFraction < fraction ||
            treeOrder[static_cast<size_t>(triangleIndex)] < treeOrder[static_cast<size_t>(triangle)]) {
            triangle = triangleIndex;
            fraction = hitFraction;
            normal = hitNormalLocal;
        }
        // The triangle test wants a hit strictly below the limit. Returning the fraction itself
        // would shut out an equal hit before the ranks could be compared.
        return std::nextafter(fraction, btScalar(2));
    }
};

// Where the tree's walk meets each triangle: the order of its leaves. Empty when the tree is not the
// compact kind whose walk goes through its nodes in order.
std::vector<int> TreeOrder(const btBvhTriangleMeshShape& tree, size_t triangles)
{
    std::vector<int> order;
    btOptimizedBvh* bvh = const_cast<btBvhTriangleMeshShape&>(tree).getOptimizedBvh();
    if (!bvh || !bvh->isQuantized())
        return order;
    // -1 marks a triangle not met yet.
    order.assign(triangles, -1);
    const QuantizedNodeArray& nodes = bvh->getQuantizedNodeArray();
    int rank = 0;
    for (int i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].isLeafNode())
            continue;
        const int t = nodes[i].getTriangleIndex();
        // The first leaf naming a triangle sets its rank. Leaves 4, 0, 4, 2 give triangle 4 rank
        // 0, triangle 0 rank 1 and triangle 2 rank 2.
        if (t >= 0 && static_cast<size_t>(t) < triangles && order[static_cast<size_t>(t)] < 0)
            order[static_cast<size_t>(t)] = rank++;
    }
    for (int& r : order)
        if (r < 0)
            return {}; // a triangle the walk never meets: leave every ray to the tree
    return order;
}

} // namespace

// Builds what RayTestObject reads for a mesh, so it has to run again if the vertices or indices
// change. Both arrays are flat, with three numbers to a vertex and three to a triangle.
void PhysicsWorld::Impl::TreeData::PrepareRays()
{
    grid.Build(vertices.data(), vertices.size() / 3, indices.data(), indices.size() / 3);
    treeOrder = TreeOrder(*shape, indices.size() / 3);
    PrepareReach();
}

// Tests the ray against one object's real shape and reports to cb. Meshes go through the grid
// where possible, other shapes through Bullet. Filtering has to be done beforehand, as the callers
// do with needsCollision.
void PhysicsWorld::Impl::RayTestObject(const btTransform& fromPose, const btTransform& toPose, btCollisionObject* o,
                                       btCollisionWorld::RayResultCallback& cb)
{
    const btCollisionShape* shape = o->getCollisionShape();
    if (shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        btCollisionWorld::rayTestSingle(fromPose, toPose, o, shape, o->getWorldTransform(), cb);
        return;
    }
    // The ray in the mesh's own unscaled space, worked out as Bullet works it out, so that every triangle
    // gives exactly the answer it would give there.
    auto* scaled = static_cast<const btScaledBvhTriangleMeshShape*>(shape);
    // Relies on the child of every scaled mesh shape in this world being a TreeShape, since its
    // data is read below.
    auto* tree = static_cast<TreeShape*>(const_cast<btBvhTriangleMeshShape*>(scaled->getChildShape()));
    const btTransform& pose = o->getWorldTransform();
    const btTransform toLocal = pose.inverse();
    const btVector3 scale = scaled->getLocalScaling();
    // With the mesh at x 10 and scale 2, world x 14 becomes 4 and then 2. No part of the scale may
    // be zero.
    const btVector3 from = (toLocal * fromPose.getOrigin()) / scale;
    const btVector3 to = (toLocal * toPose.getOrigin()) / scale;
    MeshRayBridge bridge(from, to, cb, o, pose);
    // Starts from the best hit so far, so triangles behind an object already hit are not reported.
    bridge.m_hitFraction = cb.m_closestHitFraction;
    TreeData& data = *tree->data;
    if (data.treeOrder.empty()) {
        tree->performRaycast(&bridge, from, to);
        return;
    }
    // The nearest triangle among those the ray crosses over, reported as the tree's walk would leave it.
    NearestTriangle nearest(from, to, cb.m_flags, data.treeOrder);
    nearest.m_hitFraction = cb.m_closestHitFraction;
    const float* v = data.vertices.data();
    const int* index = data.indices.data();
    // The grid is asked by the ray's x and z extent alone, so height plays no part in which
    // triangles are tried. It returns false when it leaves the ray to the tree.
    const bool near = data.grid.ForEachNear(std::min(from.x(), to.x()), std::min(from.z(), to.z()),
                                            std::max(from.x(), to.x()), std::max(from.z(), to.z()), [&](int t) {
        btVector3 corners[3];
        for (int k = 0; k < 3; ++k) {
            // For triangle 5 and corner 1 this reads index[16]. If that holds 40, the corner
            // starts at v[120].
            const float* p = v + static_cast<size_t>(index[t * 3 + k]) * 3;
            corners[k] = btVector3(p[0], p[1], p[2]);
        }
        nearest.processTriangle(corners, 0, t);
    });
    if (!near) {
        // Hits so far are held in nearest and cb has heard of none, so starting over with the tree
        // reports nothing twice.
        tree->performRaycast(&bridge, from, to); // a long reach across the mesh: its tree sorts it out
        return;
    }
    if (nearest.triangle >= 0)
        bridge.reportHit(nearest.normal, nearest.fraction, 0, nearest.triangle);
}

// The broadphase's walk of a ray, each leaf it meets tested as above.
struct PhysicsWorld::Impl::BroadphaseRay final : btBroadphaseRayCallback {
    // The ends of the ray as unturned poses, the form rayTestSingle takes them in.
    btTransform fromPose, toPose;
    btCollisionWorld::RayResultCallback& result;
    BroadphaseRay(const btVector3& from, const btVector3& to, btCollisionWorld::RayResultCallback& r) : result(r)
    {
        fromPose.setIdentity();
        fromPose.setOrigin(from);
        toPose.setIdentity();
        toPose.setOrigin(to);
        // from and to must differ, or there is no direction to normalize. ClipRay ensures that by
        // refusing a length of zero.
        btVector3 direction = to - from;
        direction.normalize();
        for (int axis = 0; axis < 3; ++axis) {
            // Bullet's walk multiplies by these inverses, so an axis the ray does not move along
            // gets a huge number instead of a division by zero.
            m_rayDirectionInverse[axis] =
                direction[axis] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[axis];
            m_signs[axis] = m_rayDirectionInverse[axis] < btScalar(0);
        }
        // A unit direction times the whole reach gives the ray's length, the furthest the walk has
        // to look.
        m_lambda_max = direction.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override
    {
        // A hit at the very start cannot be beaten, so the remaining leaves are left alone.
        if (result.m_closestHitFraction == btScalar(0))
            return false;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (result.needsCollision(o->getBroadphaseHandle()))
            RayTestObject(fromPose, toPose, o, result);
        return true;
    }
};

// Runs one ray through the world, reporting to cb. With few bodies and few candidates in reach it
// tests them one by one, otherwise it walks the broadphase tree. from and to must match the ends
// stored in the callback, which box answers use.
void PhysicsWorld::Impl::RayTest(const btVector3& from, const btVector3& to, const QueryFilter& f,
                                 btCollisionWorld::RayResultCallback& cb)
{
    btVector3 lo = from, hi = from;
    lo.setMin(to);
    hi.setMax(to);
    Candidates* few = bodiesInWorld.size() <= kDirectRayLimit ? FewCandidates(f) : nullptr;
    // Boxes starting before the ray's far end, and not so far before its near end that none could reach it.
    std::vector<float>::const_iterator first, last;
    if (few) {
        // With longestZ 20 and a ray over z 100 to 150, boxes starting from 80 to 150 are kept.
        // One starting at 75 ends by 95 at the latest and cannot be reached.
        first = std::lower_bound(few->nearZ.cbegin(), few->nearZ.cend(), lo.z() - few->longestZ);
        last = std::upper_bound(first, few->nearZ.cend(), hi.z());
        if (few->always.size() + static_cast<size_t>(last - first) > kDirectRayLimit)
            few = nullptr; // a long reach along the track: the tree sorts that out faster
    }
    if (!few) {
        BroadphaseRay ray(from, to, cb);
        broadphase.rayTest(from, to, ray);
        return;
    }
    const std::uint32_t layers = CandidateLayers(f);
    // What the broadphase would do for each leaf the ray crosses: its box first, then the shape. The box
    // around the whole ray turns most leaves away before the exact test.
    const btVector3 delta = to - from;
    btVector3 inverse;
    // Zero serves as the mark for an axis the ray runs along in parallel, as a true inverse cannot
    // be zero for a finite ray.
    for (int axis = 0; axis < 3; ++axis)
        inverse[axis] = btFabs(delta[axis]) < btScalar(1e-12) ? btScalar(0) : btScalar(1) / delta[axis];
    btTransform fromPose(btQuaternion::getIdentity(), from), toPose(btQuaternion::getIdentity(), to);
    auto test = [&](btCollisionObject* o) {
        btBroadphaseProxy* proxy = o->getBroadphaseHandle();
        const btVector3& boxMin = proxy->m_aabbMin;
        const btVector3& boxMax = proxy->m_aabbMax;
        if (boxMin.x() > hi.x() || boxMax.x() < lo.x() || boxMin.z() > hi.z() || boxMax.z() < lo.z() ||
            boxMin.y() > hi.y() || boxMax.y() < lo.y())
            return;
        btScalar enter = 0, leave = 1;
        for (int axis = 0; axis < 3; ++axis) {
            if (inverse[axis] == btScalar(0))
                continue; // parallel: inside the slab, or the box test above turned it away
            // The same slab test as in ExactBoxRay, but on the broadphase bounds and without a
            // normal. It lets a ray starting inside the bounds through, since the shape itself may
            // still lie ahead.
            btScalar t0 = (boxMin[axis] - from[axis]) * inverse[axis], t1 = (boxMax[axis] - from[axis]) * inverse[axis];
            if (t0 > t1)
                std::swap(t0, t1);
            enter = std::max(enter, t0);
            leave = std::min(leave, t1);
            if (enter > leave)
                return;
        }
        if (cb.m_closestHitFraction == btScalar(0))
            return;
        // The callback may answer a box here and return false, so a false result does not mean
        // that nothing was hit.
        if (cb.needsCollision(proxy))
            RayTestObject(fromPose, toPose, o, cb);
    };
    for (btCollisionObject* o : few->always)
        test(o);
    // The iterators point into nearZ, and their offsets pick the matching objects from alongZ.
    for (auto i = first - few->nearZ.cbegin(), end = last - few->nearZ.cbegin(); i < end; ++i)
        test(few->alongZ[static_cast<size_t>(i)]);
    // Bodies are taken straight from the world's list, so their moving does not disturb the sorted
    // order. The layer check is a quick first sieve, and test still asks the callback's filter.
    for (Rigidbody* rb : bodiesInWorld)
        if (SolidLayers(*rb) & layers)
            test(rb->body);
}

// Finds the nearest hit along a ray and returns false, leaving hit untouched, when there is none.
// It does not call Flush, so the caller has to.
bool PhysicsWorld::Impl::RayClosest(const Vector3& origin, const Vector3& direction, float maxDistance,
                                    const QueryFilter& f, RaycastHit& hit)
{
    Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a NaN distance is turned away along with zero and
    // negative ones.
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f))
        return false;
    btVector3 from = ToBt(origin);
    float length = 0.0f;
    if (!ClipRay(from, ToBt(dir), maxDistance, 0.0f, length))
        return false;
    btVector3 to = from + ToBt(dir) * length;
    ClosestRay cb;
    cb.filter = &f;
    cb.rayFrom = from;
    cb.rayTo = to;
    // The default convex ray test is off by millimetres on turned boxes; wheels feel that.
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    RayTest(from, to, f, cb);
    if (!cb.best)
        return false;
    // Fractions refer to the clipped ray, not to maxDistance. With length 50 a fraction of 0.2 is
    // a distance of 10.
    float distance = cb.m_closestHitFraction * length;
    FillHit(hit, cb.best, origin + dir * distance, FromBt(cb.normal.normalized()), distance, cb.triangle);
    return true;
}

bool PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                           LayerMask mask)
{
    Flush();
    Impl::QueryFilter f;
    f.mask = mask;
    f.hitTriggers = queriesHitTriggers;
    f.impl = impl.get();
    return impl->RayClosest(origin, direction, maxDistance, f, hit);
}

// Returns one hit for each collider, nearest first, and an empty list for a zero direction, a
// distance that is not positive or a ray that misses the world's bounds.
std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vector3& origin, const Vector3& direction, float maxDistance,
                                                 LayerMask mask)
{
    Flush();
    std::vector<RaycastHit> out;
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f))
        return out;
    btVector3 from = ToBt(origin);
    float length = 0.0f;
    if (!impl->ClipRay(from, ToBt(dir), maxDistance, 0.0f, length))
        return out;
    Impl::QueryFilter f;
    f.mask = mask;
    f.hitTriggers = queriesHitTriggers;
    f.impl = impl.get();
    Impl::AllRays cb;
    cb.filter = &f;
    cb.rayFrom = from;
    cb.rayTo = from + ToBt(dir) * length;
    cb.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    impl->RayTest(from, from + ToBt(dir) * length, f, cb);
    // Hits at the same fraction are ordered by serial, so the result does not depend on the order
    // in which objects were tested.
    std::stable_sort(cb.found.begin(), cb.found.end(), [](const auto& x, const auto& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.c->serial < y.c->serial;
    });
    for (auto& h : cb.found) {
        RaycastHit hit;
        float distance = h.fraction * length;
        Impl::FillHit(hit, h.c, origin + dir * distance, FromBt(h.normal.normalized()), distance, h.triangle);
        out.push_back(hit);
    }
    return out;
}

// Sweeps a sphere and reports the first collider it touches. It goes through Bullet's world sweep
// and does not use the candidate lists.
bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask)
{
    Flush();
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f))
        return false;
    btVector3 from = ToBt(origin);
    float length = 0.0f;
    // The radius is the pad here, because the centre may pass outside the world's bounds while the
    // sphere's side still touches something.
    if (!impl->ClipRay(from, ToBt(dir), maxDistance, radius, length))
        return false;
    Impl::QueryFilter f;
    f.mask = mask;
    f.hitTriggers = queriesHitTriggers;
    f.impl = impl.get();
    Impl::ClosestSweep cb;
    cb.filter = &f;
    btSphereShape sphere(radius);
    btTransform start(btQuaternion::getIdentity(), from);
    btTransform end(btQuaternion::getIdentity(), from + ToBt(dir) * length);
    impl->world.convexSweepTest(&sphere, start, end, cb);
    if (!cb.best)
        return false;
    // The distance is how far the centre travelled before contact, while the point is where the
    // surfaces meet, so the point is not origin plus direction times distance. Sweeps report no
    // triangle.
    Impl::FillHit(hit, cb.best, FromBt(cb.point), FromBt(cb.normal.normalized()), cb.m_closestHitFraction * length, -1);
    return true;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vector3& center, float radius, LayerMask mask)
{
    Flush();
    Impl::QueryFilter f;
    f.mask = mask;
    f.hitTriggers = queriesHitTriggers;
    f.impl = impl.get();
    // A zero or negative radius becomes a tiny sphere, so the query acts as a test of the point
    // itself.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // Lives on the stack and is not added to the world; contactTest takes it as it is. The sphere
    // must outlive it, since it holds a plain pointer to the shape.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Impl::Overlaps cb;
    cb.filter = &f;
    cb.probe = &probe;
    impl->world.contactTest(&probe, cb);
    // Contacts arrive in whatever order the broadphase meets the objects, and sorting by serial
    // gives callers a repeatable list.
    std::sort(cb.found.begin(), cb.found.end(), [](const Collider* x, const Collider* y) { return x->serial < y->serial; });
    return cb.found;
}

} // namespace engine
