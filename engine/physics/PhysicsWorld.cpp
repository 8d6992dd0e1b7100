#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BoxCollider.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Mesh.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace engine {

namespace {

// btCollisionObject user index: what the user pointer is.
constexpr int kBodyObject = 1;
constexpr int kColliderObject = 2;
// Pairs closer than this count as touching.
constexpr float kContactOffset = 0.01f;

btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

std::uint64_t PairKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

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

const PhysicMaterial& MaterialOf(const Collider* c)
{
    static const PhysicMaterial fallback{};
    return c && c->material ? *c->material : fallback;
}

int Depth(const Transform& t)
{
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent())
        ++d;
    return d;
}

} // namespace

struct PhysicsWorld::Impl {
    struct Filter final : btOverlapFilterCallback {
        Impl* impl = nullptr;
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
        {
            return impl->ObjectsMayTouch(static_cast<const btCollisionObject*>(p0->m_clientObject),
                                         static_cast<const btCollisionObject*>(p1->m_clientObject));
        }
    };

    struct Pair {
        std::uint64_t key;
        Collider* a; // lower serial
        Collider* b;
        std::shared_ptr<LifeToken> tokenA, tokenB;
        bool trigger;
    };

    // One manifold of a touching pair of colliders; a pair with compound bodies may have several.
    struct TouchPart {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        const btPersistentManifold* manifold;
        bool aIsBody0;
    };
    // A touching pair: parts [begin, end) of the sorted parts, read only for new contacts.
    struct Touch {
        std::uint64_t key;
        Collider* a;
        Collider* b;
        bool trigger;
        size_t begin, end;
    };

    struct TreeData {
        std::vector<float> vertices;
        std::vector<int> indices;
        btTriangleIndexVertexArray array;
        std::unique_ptr<btBvhTriangleMeshShape> shape;
    };
    struct TreeEntry {
        std::weak_ptr<TreeData> data;
        std::uint64_t version = 0;
    };

    static btDefaultCollisionConstructionInfo ConfigInfo()
    {
        // A shatter of 512 fragments makes about 1,600 manifolds in its first step (edge-only pairs get
        // none); room for twice that keeps them off the heap.
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 4096;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 4096;
        return info;
    }

    // Room for a shatter's pairs from the start: growing the hash table rehashes every pair mid-step.
    struct PairCache final : btHashedOverlappingPairCache {
        explicit PairCache(int capacity)
        {
            // Bullet hashes by capacity - 1, so the capacity must be a power of two.
            getOverlappingPairArray().reserve(capacity);
            m_hashTable.resize(capacity, BT_NULL_PAIR);
            m_next.resize(capacity, BT_NULL_PAIR);
        }
    };

    // The solver keeps its pools between steps; sizing them once keeps a shatter's first step off the
    // allocator and out of fresh pages.
    struct Solver final : btSequentialImpulseConstraintSolver {
        Solver(int bodies, int contacts)
        {
            Prefault(m_tmpSolverBodyPool, bodies);
            Prefault(m_tmpSolverContactConstraintPool, contacts);
            Prefault(m_tmpSolverContactFrictionConstraintPool, contacts);
            Prefault(m_orderTmpConstraintPool, contacts);
            Prefault(m_orderFrictionConstraintPool, contacts);
        }
        template <typename T> static void Prefault(btAlignedObjectArray<T>& pool, int n)
        {
            pool.resize(n);
            pool.resize(0);
        }
    };

    static constexpr int kPairRoom = 8192;
    static constexpr int kBodyRoom = 1024;
    static constexpr int kContactRoom = 6144; // the shatter's first step has about 5,600 contacts

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{ConfigInfo()};
    btCollisionDispatcher dispatcher{&config};
    PairCache pairCache{kPairRoom};
    btDbvtBroadphase broadphase{&pairCache};
    Solver solver{kBodyRoom, kContactRoom};
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    btEmptyShape emptyShape;

    std::array<std::uint32_t, 32> layerMatrix{};
    std::unordered_set<std::uint64_t> ignoredPairs;
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    std::vector<Collider*> pendingPlace;
    std::vector<Joint*> joints;
    std::vector<WheelCollider*> wheels;
    std::unordered_map<const Mesh*, TreeEntry> trees;
    std::vector<Pair> pairs; // sorted by key
    std::vector<TouchPart> touchParts;
    std::vector<Touch> touches;
    std::vector<Pair> nextPairs;
    int nextSerial = 1;
    bool dirty = false;
    float stepLength = 0.02f;

    explicit Impl(PhysicsWorld& w) : owner(w)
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

    ~Impl()
    {
        // Components remove themselves before the engine drops its systems; whatever is left goes here.
        for (Joint* j : joints)
            DestroyConstraint(*j);
        while (!colliders.empty())
            RemoveColliderNow(*colliders.back());
        while (!bodies.empty())
            RemoveBodyNow(*bodies.back());
    }

    // ---- who is who -------------------------------------------------------------------------------

    static Rigidbody* BodyOf(const btCollisionObject* o)
    {
        return o->getUserIndex() == kBodyObject ? static_cast<Rigidbody*>(o->getUserPointer()) : nullptr;
    }
    static Collider* OwnColliderOf(const btCollisionObject* o)
    {
        return o->getUserIndex() == kColliderObject ? static_cast<Collider*>(o->getUserPointer()) : nullptr;
    }
    // The collider of an object's shape; index is the compound child for bodies.
    static Collider* ColliderAt(const btCollisionObject* o, int index)
    {
        if (Collider* c = OwnColliderOf(o))
            return c;
        Rigidbody* rb = BodyOf(o);
        if (!rb || !rb->shape)
            return nullptr;
        const btCollisionShape* shape = rb->shape;
        if (shape->isCompound()) {
            auto* compound = static_cast<const btCompoundShape*>(shape);
            if (index < 0 || index >= compound->getNumChildShapes())
                index = 0;
            if (compound->getNumChildShapes() == 0)
                return nullptr;
            return static_cast<Collider*>(compound->getChildShape(index)->getUserPointer());
        }
        return static_cast<Collider*>(shape->getUserPointer());
    }
    static Collider* ColliderOfWrapper(const btCollisionObjectWrapper* w, int index)
    {
        if (auto* c = static_cast<Collider*>(w->getCollisionShape()->getUserPointer()))
            return c;
        return ColliderAt(w->getCollisionObject(), index);
    }

    bool LayersCollide(int a, int b) const
    {
        if (a < 0 || a > 31 || b < 0 || b > 31)
            return true;
        return (layerMatrix[static_cast<size_t>(a)] >> b) & 1u;
    }

    bool CollidersMayTouch(const Collider& a, const Collider& b) const
    {
        if (!LayersCollide(a.gameObject().layer, b.gameObject().layer))
            return false;
        return ignoredPairs.empty() || !ignoredPairs.count(PairKey(a.serial, b.serial));
    }

    const std::vector<Collider*>* SolidsOf(const Rigidbody* rb) const
    {
        return &rb->solids;
    }

    bool ObjectsMayTouch(const btCollisionObject* o0, const btCollisionObject* o1) const
    {
        Rigidbody* b0 = BodyOf(o0);
        Rigidbody* b1 = BodyOf(o1);
        Collider* c0 = OwnColliderOf(o0);
        Collider* c1 = OwnColliderOf(o1);
        Rigidbody* owner0 = b0 ? b0 : (c0 ? c0->body : nullptr);
        Rigidbody* owner1 = b1 ? b1 : (c1 ? c1->body : nullptr);
        if (owner0 && owner0 == owner1)
            return false;
        if ((owner0 && !owner0->appliedDetect) || (owner1 && !owner1->appliedDetect))
            return false;
        bool trig0 = c0 && c0->builtTrigger;
        bool trig1 = c1 && c1->builtTrigger;
        if (trig0 || trig1) {
            if (!owner0 && !owner1)
                return false; // two static shapes never meet
        } else {
            bool dyn0 = b0 && !b0->appliedKinematic;
            bool dyn1 = b1 && !b1->appliedKinematic;
            if (!dyn0 && !dyn1)
                return false; // only a moving body makes a contact
        }
        if (c0 && c1)
            return CollidersMayTouch(*c0, *c1);
        // A body against something: some pair of their colliders must be allowed.
        const std::vector<Collider*>* list0 = b0 ? SolidsOf(b0) : nullptr;
        const std::vector<Collider*>* list1 = b1 ? SolidsOf(b1) : nullptr;
        if ((b0 && !list0) || (b1 && !list1))
            return false;
        if ((list0 && list0->empty()) || (list1 && list1->empty()))
            return false;
        if (list0 && list1) {
            for (Collider* x : *list0)
                for (Collider* y : *list1)
                    if (CollidersMayTouch(*x, *y))
                        return true;
            return false;
        }
        const std::vector<Collider*>& list = list0 ? *list0 : *list1;
        Collider* single = c0 ? c0 : c1;
        for (Collider* x : list)
            if (CollidersMayTouch(*x, *single))
                return true;
        return false;
    }

    // The broadphase pairs objects by loose boxes (for small fragments, with neighbours two away). Shapes
    // whose own boxes do not meet cannot touch: skip them unless they still hold contacts to let go of.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info)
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
    static bool EdgeOnly(const btBroadphasePair& pair)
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

    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1)
    {
        auto* c0 = static_cast<Collider*>(s0->getUserPointer());
        auto* c1 = static_cast<Collider*>(s1->getUserPointer());
        if (!c0 || !c1 || !c0->world)
            return true;
        return c0->world->impl->CollidersMayTouch(*c0, *c1);
    }

    static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1)
    {
        const PhysicMaterial& m0 = MaterialOf(ColliderOfWrapper(w0, index0));
        const PhysicMaterial& m1 = MaterialOf(ColliderOfWrapper(w1, index1));
        cp.m_combinedFriction = Combine(m0.dynamicFriction, m1.dynamicFriction, m0.frictionCombine, m1.frictionCombine);
        cp.m_combinedRestitution = Combine(m0.bounciness, m1.bounciness, m0.bounceCombine, m1.bounceCombine);
        return true;
    }

    // ---- poses --------------------------------------------------------------------------------------

    static btTransform ColliderWorldTransform(const Collider& c)
    {
        return btTransform(ToBt(c.transform().rotation()), ToBt(c.ShapeWorldPosition()));
    }

    static btTransform BodyFrameFromObject(const Rigidbody& rb)
    {
        Quaternion r = rb.transform().rotation();
        Vector3 p = rb.transform().position() + r * rb.bodyOffset;
        return btTransform(ToBt(r), ToBt(p));
    }

    static Rigidbody* FindBodyFor(const Collider& c, const PhysicsWorld* world)
    {
        for (const Transform* t = &c.transform(); t; t = t->parent())
            for (auto& comp : t->gameObject().allComponents())
                if (auto* rb = ComponentAs<Rigidbody>(comp.get()))
                    if (rb->world == world && rb->body && rb->isActiveAndEnabled())
                        return rb;
        return nullptr;
    }

    // ---- colliders ----------------------------------------------------------------------------------

    void Place(Collider& c)
    {
        if (c.placed || !c.isActiveAndEnabled())
            return;
        Rigidbody* rb = FindBodyFor(c, &owner);
        c.body = rb;
        c.builtTrigger = c.isTrigger;
        c.builtLayer = c.gameObject().layer;
        c.builtScale = c.transform().lossyScale();
        c.builtCenter = c.shapeCenter();
        c.syncedVersion = c.transform().hierarchyVersion();
        c.placed = true;
        c.shape = c.CreateShape(owner, c.builtScale);
        if (!c.shape)
            return;
        c.shape->setUserPointer(&c);
        if (c.isTrigger || !rb) {
            auto* obj = new btCollisionObject();
            obj->setCollisionShape(c.shape);
            obj->setUserPointer(&c);
            obj->setUserIndex(kColliderObject);
            int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
            if (c.isTrigger)
                flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            flags |= rb ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
            obj->setCollisionFlags(flags);
            obj->setWorldTransform(ColliderWorldTransform(c));
            obj->setInterpolationWorldTransform(obj->getWorldTransform());
            const PhysicMaterial& m = MaterialOf(&c);
            obj->setFriction(m.dynamicFriction);
            obj->setRestitution(m.bounciness);
            obj->forceActivationState(rb ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
            c.object = obj;
            world.addCollisionObject(obj);
            if (rb)
                InsertBySerial(rb->triggers, &c);
        } else {
            InsertBySerial(rb->solids, &c);
            rb->shapeDirty = true;
            dirty = true;
        }
    }

    static void InsertBySerial(std::vector<Collider*>& list, Collider* c)
    {
        auto it = std::lower_bound(list.begin(), list.end(), c,
                                   [](const Collider* x, const Collider* y) { return x->serial < y->serial; });
        list.insert(it, c);
    }
    static void Erase(std::vector<Collider*>& list, Collider* c)
    {
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }

    void DropPairsOf(const Collider& c)
    {
        pairs.erase(std::remove_if(pairs.begin(), pairs.end(), [&](const Pair& p) { return p.a == &c || p.b == &c; }),
                    pairs.end());
    }

    // Takes the collider out of the simulation; rebuildBody false when its body goes away anyway.
    void Unplace(Collider& c, bool dropPairs, bool rebuildBody = true)
    {
        if (dropPairs)
            DropPairsOf(c);
        if (!c.placed)
            return;
        c.placed = false;
        if (c.object) {
            world.removeCollisionObject(c.object);
            delete c.object;
            c.object = nullptr;
        }
        Rigidbody* rb = c.body;
        c.body = nullptr;
        if (rb) {
            bool wasSolid = std::find(rb->solids.begin(), rb->solids.end(), &c) != rb->solids.end();
            Erase(rb->solids, &c);
            Erase(rb->triggers, &c);
            if (wasSolid && rebuildBody)
                RebuildBody(*rb); // the compound must let go of the shape before it is deleted
        }
        delete c.shape;
        c.shape = nullptr;
        c.childIndex = -1;
    }

    void Replace(Collider& c)
    {
        Unplace(c, false);
        Place(c);
    }

    void RemoveColliderNow(Collider& c)
    {
        Unplace(c, true);
        colliders.erase(std::remove(colliders.begin(), colliders.end(), &c), colliders.end());
        pendingPlace.erase(std::remove(pendingPlace.begin(), pendingPlace.end(), &c), pendingPlace.end());
        c.world = nullptr;
    }

    // Re-runs the broadphase filter for an object: removing and adding makes Bullet look for pairs again.
    void Refilter(btCollisionObject* obj)
    {
        if (!obj || !obj->getBroadphaseHandle())
            return;
        if (auto* rb = btRigidBody::upcast(obj); rb && obj->getUserIndex() == kBodyObject) {
            world.removeRigidBody(rb);
            world.addRigidBody(rb);
        } else {
            int group = obj->getBroadphaseHandle()->m_collisionFilterGroup;
            int mask = obj->getBroadphaseHandle()->m_collisionFilterMask;
            world.removeCollisionObject(obj);
            world.addCollisionObject(obj, group, mask);
        }
    }
    void RefilterCollider(Collider& c)
    {
        if (c.object)
            Refilter(c.object);
        else if (c.body && c.body->body)
            Refilter(c.body->body);
    }

    // ---- bodies -------------------------------------------------------------------------------------

    void ApplyFactors(Rigidbody& rb)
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

    void RebuildBody(Rigidbody& rb)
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
            float v = std::max(c->Volume(c->builtScale), 1e-9f);
            volumes.push_back(v);
            totalVolume += v;
            weighted += (inv * (c->ShapeWorldPosition() - origin)) * v;
        }
        if (rb.comSet)
            rb.bodyOffset = rb.comLocal;
        else
            rb.bodyOffset = totalVolume > 0.0f ? weighted / totalVolume : Vector3{};

        btTransform bodyFrame = BodyFrameFromObject(rb);
        btTransform invFrame = bodyFrame.inverse();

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
            rb.shape = data.solids[0]->shape;
            data.solids[0]->childIndex = 0;
        } else {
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
            inertia = btVector3(1, 1, 1) * (mass / 6.0f);
        } else {
            for (size_t i = 0; i < data.solids.size(); ++i) {
                float share = mass * volumes[i] / totalVolume;
                btVector3 local(0, 0, 0);
                data.solids[i]->shape->calculateLocalInertia(share, local);
                const btMatrix3x3& r = locals[i].getBasis();
                for (int row = 0; row < 3; ++row) {
                    float sum = 0.0f;
                    for (int k = 0; k < 3; ++k)
                        sum += r[row][k] * r[row][k] * local[k];
                    inertia[row] += sum;
                }
                const btVector3& d = locals[i].getOrigin();
                inertia += btVector3(d.y() * d.y() + d.z() * d.z(), d.x() * d.x() + d.z() * d.z(),
                                     d.x() * d.x() + d.y() * d.y()) *
                           share;
            }
        }

        btRigidBody* body = rb.body;
        if (body->getBroadphaseHandle())
            world.removeRigidBody(body);
        body->setCollisionShape(rb.shape);
        int flags = body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (rb.isKinematic) {
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
            body->setMassProps(mass, inertia);
        }
        body->setCollisionFlags(flags);
        if (rb.isKinematic != rb.appliedKinematic) {
            // A body made kinematic stops where it is; one made dynamic starts from rest.
            body->setLinearVelocity(btVector3(0, 0, 0));
            body->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb.appliedKinematic = rb.isKinematic;
        rb.appliedMass = rb.mass;
        rb.appliedDetect = rb.detectCollisions;
        btTransform pose = bodyFrame;
        body->setWorldTransform(pose);
        body->setInterpolationWorldTransform(pose);
        body->updateInertiaTensor();
        ApplyFactors(rb);
        if (rb.collisionDetectionMode == CollisionDetectionMode::Continuous && !data.solids.empty()) {
            btVector3 c;
            btScalar radius = 0.0f;
            rb.shape->getBoundingSphere(c, radius);
            body->setCcdMotionThreshold(radius * 0.5f);
            body->setCcdSweptSphereRadius(radius * 0.4f);
        } else {
            body->setCcdMotionThreshold(0.0f);
        }
        rb.shapeDirty = false;
        JoinWorldIfNeeded(rb);
        dirty = true; // joints left unbuilt while both ends were inert may now be due
        rb.appliedMode = rb.collisionDetectionMode;
        rb.syncedVersion = t.hierarchyVersion();
        if (!(rb.bodyOffset == oldOffset))
            RebuildJointsOf(rb);
    }

    // A kinematic body without colliders (a ragdoll bone before its crash) touches nothing. Kept in
    // Bullet's world it would still cost the broadphase every step as its rider moves it, so it stays
    // out until it has a collider, turns dynamic, or a joint ties it to a body that has.
    bool Inert(const Rigidbody& rb) const
    {
        return rb.appliedKinematic && rb.shape == &emptyShape && rb.triggers.empty();
    }

    bool NeedsWorld(const Rigidbody& rb) const
    {
        if (!Inert(rb))
            return true;
        for (const Joint* j : joints)
            if (j->constraint && (j->builtA == &rb || j->builtB == &rb))
                return true;
        return false;
    }

    void JoinWorldIfNeeded(Rigidbody& rb)
    {
        if (rb.body->getBroadphaseHandle() || !NeedsWorld(rb))
            return;
        Teleport(rb);
        world.addRigidBody(rb.body);
        rb.body->setGravity(btVector3(0, 0, 0));
        rb.body->forceActivationState(rb.userSleeping ? ISLAND_SLEEPING : DISABLE_DEACTIVATION);
    }

    void CreateBody(Rigidbody& rb)
    {
        auto* body = new btRigidBody(btRigidBody::btRigidBodyConstructionInfo(rb.mass, nullptr, &emptyShape));
        body->setUserPointer(&rb);
        body->setUserIndex(kBodyObject);
        body->setDamping(0.0f, 0.0f);
        body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body->setSleepingThresholds(0.0f, 0.0f);
        body->setLinearVelocity(ToBt(rb.pendingVelocity));
        body->setAngularVelocity(ToBt(rb.pendingAngularVelocity));
        rb.body = body;
        rb.shape = &emptyShape;
        rb.ownsShape = false;
        rb.appliedKinematic = rb.isKinematic;
        rb.shapeDirty = true; // joins the simulation at the next flush, shaped once
        body->setWorldTransform(BodyFrameFromObject(rb));
        body->setInterpolationWorldTransform(body->getWorldTransform());
        rb.syncedVersion = rb.transform().hierarchyVersion();
        rb.solids.clear();
        rb.triggers.clear();
        // Colliders already in place below it now belong to it.
        for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>()) {
            if (c->world != &owner || !c->placed)
                continue;
            if (FindBodyFor(*c, &owner) != c->body) {
                Unplace(*c, false);
                pendingPlace.push_back(c);
            }
        }
        dirty = true;
    }

    void RemoveBodyNow(Rigidbody& rb)
    {
        if (!rb.body) {
            bodies.erase(std::remove(bodies.begin(), bodies.end(), &rb), bodies.end());
            return;
        }
        for (Joint* j : joints)
            if (j->builtA == &rb || j->builtB == &rb)
                DestroyConstraint(*j);
        {
            std::vector<Collider*> attached = rb.solids;
            attached.insert(attached.end(), rb.triggers.begin(), rb.triggers.end());
            for (Collider* c : attached) {
                Unplace(*c, true, false);
                if (c->isActiveAndEnabled())
                    pendingPlace.push_back(c); // it stays, static or on another body
            }
            rb.solids.clear();
            rb.triggers.clear();
        }
        rb.pendingVelocity = FromBt(rb.body->getLinearVelocity());
        rb.pendingAngularVelocity = FromBt(rb.body->getAngularVelocity());
        if (rb.body->getBroadphaseHandle())
            world.removeRigidBody(rb.body);
        delete rb.body;
        rb.body = nullptr;
        rb.world = nullptr;
        if (rb.ownsShape)
            delete rb.shape;
        rb.shape = nullptr;
        rb.ownsShape = false;
        bodies.erase(std::remove(bodies.begin(), bodies.end(), &rb), bodies.end());
        dirty = true;
    }

    void Teleport(Rigidbody& rb)
    {
        btTransform pose = BodyFrameFromObject(rb);
        rb.body->setWorldTransform(pose);
        rb.body->setInterpolationWorldTransform(pose);
        if (rb.appliedKinematic) {
            rb.body->setLinearVelocity(btVector3(0, 0, 0));
            rb.body->setAngularVelocity(btVector3(0, 0, 0));
        }
        rb.syncedVersion = rb.transform().hierarchyVersion();
    }

    // ---- joints -------------------------------------------------------------------------------------

    void DestroyConstraint(Joint& j)
    {
        if (!j.constraint)
            return;
        world.removeConstraint(j.constraint);
        delete j.constraint;
        j.constraint = nullptr;
        j.builtA = j.builtB = nullptr;
        dirty = true;
    }

    void RebuildJointsOf(const Rigidbody& rb)
    {
        for (Joint* j : joints)
            if (j->builtA == &rb || j->builtB == &rb)
                DestroyConstraint(*j);
    }

    void BuildJoint(Joint& j)
    {
        if (j.constraint || !j.isActiveAndEnabled())
            return;
        Rigidbody* a = j.gameObject().GetComponent<Rigidbody>();
        if (!a || !a->body || a->world != &owner || a->shapeDirty)
            return;
        Rigidbody* b = j.connectedBody.get();
        if (b && (!b->body || b->world != &owner || b->shapeDirty))
            return;
        if (b == a)
            return;
        if (Inert(*a) && (!b || Inert(*b)))
            return; // nothing to hold together yet: built once one end can move or be touched

        // Joint frame in world space: x along the axis, y along the secondary axis.
        const Transform& ta = a->transform();
        Vector3 x = ta.TransformDirection(j.axis).normalized();
        if (x.sqrMagnitude() < 0.5f)
            x = ta.right();
        Vector3 y = ta.TransformDirection(j.secondaryAxis());
        y = (y - x * Vector3::Dot(x, y)).normalized();
        if (y.sqrMagnitude() < 0.5f) {
            Vector3 helper = std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right();
            y = (helper - x * Vector3::Dot(x, helper)).normalized();
        }
        Vector3 z = Vector3::Cross(x, y);
        btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
        btTransform worldFrame(basis, ToBt(ta.TransformPoint(j.anchor)));
        btTransform worldFrameB = worldFrame;
        if (!j.autoConfigureConnectedAnchor)
            worldFrameB.setOrigin(ToBt(b ? b->transform().TransformPoint(j.connectedAnchor) : j.connectedAnchor));
        float twist = j.frameTwist();
        if (twist != 0.0f)
            worldFrame.setBasis(worldFrame.getBasis() * btMatrix3x3(btQuaternion(btVector3(1, 0, 0), twist * SIMD_RADS_PER_DEG)));

        btTransform frameA = a->body->getWorldTransform().inverse() * worldFrame;
        btRigidBody* bodyB = b ? b->body : &btTypedConstraint::getFixedBody();
        btTransform frameB = b ? b->body->getWorldTransform().inverse() * worldFrameB : worldFrameB;
        j.constraint = j.CreateConstraint(*a->body, bodyB, &frameA, &frameB);
        if (!j.constraint)
            return;
        j.constraint->setUserConstraintPtr(&j);
        j.builtA = a;
        j.builtB = b;
        JoinWorldIfNeeded(*a);
        if (b)
            JoinWorldIfNeeded(*b);
        world.addConstraint(j.constraint, !j.enableCollision);
    }

    // ---- the step -----------------------------------------------------------------------------------

    void Flush()
    {
        if (!dirty)
            return;
        dirty = false;
        auto place = std::move(pendingPlace);
        pendingPlace.clear();
        for (Collider* c : place)
            if (c->world == &owner && !c->placed)
                Place(*c);
        for (Rigidbody* rb : bodies)
            if (rb->body && rb->shapeDirty)
                RebuildBody(*rb);
        for (Joint* j : joints)
            if (!j->constraint)
                BuildJoint(*j);
        dirty = false;
    }

    void SyncColliders()
    {
        size_t n = colliders.size();
        for (size_t i = 0; i < n && i < colliders.size(); ++i) {
            Collider& c = *colliders[i];
            if (!c.placed)
                continue;
            if (c.isTrigger != c.builtTrigger || c.ShapeChanged() || !(c.shapeCenter() == c.builtCenter)) {
                Replace(c);
                continue;
            }
            if (c.gameObject().layer != c.builtLayer) {
                c.builtLayer = c.gameObject().layer;
                RefilterCollider(c);
            }
            std::uint64_t version = c.transform().hierarchyVersion();
            if (version == c.syncedVersion)
                continue;
            c.syncedVersion = version;
            if (FindBodyFor(c, &owner) != c.body || !(c.transform().lossyScale() == c.builtScale)) {
                Replace(c);
                continue;
            }
            if (!c.shape)
                continue;
            if (c.object && !c.body) {
                c.object->setWorldTransform(ColliderWorldTransform(c));
                c.object->setInterpolationWorldTransform(c.object->getWorldTransform());
                world.updateSingleAabb(c.object);
            } else if (!c.object && c.body && c.body->body) {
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
    }

    void SyncBodies()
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
            // A touch wakes a parked body; from then on it stays awake.
            int state = rb.body->getActivationState();
            if (rb.userSleeping && state != ISLAND_SLEEPING)
                rb.userSleeping = false;
            if (!rb.userSleeping && state != DISABLE_DEACTIVATION)
                rb.body->forceActivationState(DISABLE_DEACTIVATION);
        }
    }

    void FollowTriggers()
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

    void ApplyForces(float dt)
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

    void ApplyDrag(float dt)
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

    void RunWheels(float dt);

    void WriteBack()
    {
        std::vector<std::pair<int, Rigidbody*>> order;
        order.reserve(bodies.size());
        for (Rigidbody* rb : bodies)
            if (rb->body && (!rb->appliedKinematic || rb->movedThisStep))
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

    // ---- events -------------------------------------------------------------------------------------

    // Fills touchParts (sorted by pair) and touches; both are kept between steps to spare the allocator.
    void CollectTouches()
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
    std::vector<btManifoldPoint> PointsOf(const Touch& t) const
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

    struct Event {
        bool enter;
        bool trigger;
        Collider* a;
        Collider* b;
        std::shared_ptr<LifeToken> tokenA, tokenB;
        std::vector<btManifoldPoint> points; // with a as body 0
    };
    std::vector<Event> events; // this step's, kept for its room

    static Vector3 VelocityOf(const Collider& c)
    {
        Rigidbody* rb = c.body;
        if (!rb || !rb->body)
            return {};
        return rb->appliedKinematic ? FromBt(rb->body->getLinearVelocity()) : rb->stepStartVelocity;
    }

    static Collision MakeCollision(Collider& self, Collider& other, const std::vector<btManifoldPoint>& points,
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

    static void Recipients(Collider& c, std::vector<std::pair<Behaviour*, std::shared_ptr<LifeToken>>>& out)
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
    static bool Listened(const Collider& c)
    {
        if (c.gameObject().hasBehaviours())
            return true;
        return c.body && &c.body->gameObject() != &c.gameObject() && c.body->gameObject().hasBehaviours();
    }

    // Events are kept only for pairs somebody listens to when they begin or end; a behaviour added to an
    // object later hears of its next touch.
    void Enter(const Touch& t)
    {
        if (Listened(*t.a) || Listened(*t.b))
            events.push_back({true, t.trigger, t.a, t.b, t.a->lifeToken(), t.b->lifeToken(), PointsOf(t)});
    }
    void Exit(const Pair& p)
    {
        if (p.tokenA->alive && p.tokenB->alive && (Listened(*p.a) || Listened(*p.b)))
            events.push_back({false, p.trigger, p.a, p.b, p.tokenA, p.tokenB, {}});
    }

    bool StillThere(const Event& e) const
    {
        return e.tokenA->alive && e.tokenB->alive && e.a->placed && e.b->placed && e.a->world == &owner &&
               e.b->world == &owner;
    }

    void Deliver(Event& e, bool sideA)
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

    void Events()
    {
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

    // ---- queries ------------------------------------------------------------------------------------

    struct QueryFilter {
        LayerMask mask;
        bool hitTriggers = true;
        const Rigidbody* ignoreBody = nullptr;
        int wheelLayer = -1; // wheels see what their layer collides with
        const Impl* impl = nullptr;

        bool ObjectAllowed(const btCollisionObject* o) const
        {
            if (Rigidbody* rb = BodyOf(o)) {
                if (rb == ignoreBody || !rb->appliedDetect)
                    return false;
                auto* solids = impl->SolidsOf(rb);
                return solids && !solids->empty();
            }
            Collider* c = OwnColliderOf(o);
            return c && Allowed(c);
        }
        bool Allowed(const Collider* c) const
        {
            if (!c || !c->placed)
                return false;
            if (ignoreBody && c->body == ignoreBody)
                return false;
            if (c->body && !c->body->appliedDetect)
                return false;
            if (c->builtTrigger && (!hitTriggers || wheelLayer >= 0))
                return false;
            int layer = c->gameObject().layer;
            if (wheelLayer >= 0)
                return impl->LayersCollide(wheelLayer, layer);
            return mask.Contains(layer);
        }
    };

    static void FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal, float distance,
                        int triangle)
    {
        hit.point = point;
        hit.normal = normal;
        // The convex ray test's normal wavers by tenths of a degree on long turned boxes: a box's
        // face normal is known exactly, so take the face the point lies on.
        if (auto* box = dynamic_cast<BoxCollider*>(c)) {
            const Transform& t = c->transform();
            Vector3 local = t.InverseTransformPoint(point) - box->center;
            Vector3 half = box->size * 0.5f;
            int axis = -1;
            float best = -1.0f;
            for (int i = 0; i < 3; ++i) {
                if (half[i] <= 0.0f)
                    continue;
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
    static bool ExactBoxRay(const btCollisionObject* o, const btBoxShape& box, const btVector3& from,
                            const btVector3& to, btScalar& fraction, btVector3& worldNormal)
    {
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btTransform& t = o->getWorldTransform();
        const btTransform inv = t.inverse();
        const btVector3 a = inv * from;
        const btVector3 d = inv * to - a;
        btScalar enter = 0, leave = 1;
        int enterAxis = -1;
        btScalar enterSign = 0;
        for (int i = 0; i < 3; ++i) {
            if (btFabs(d[i]) < btScalar(1e-12)) {
                if (a[i] < -half[i] || a[i] > half[i])
                    return false;
                continue;
            }
            btScalar t0 = (-half[i] - a[i]) / d[i];
            btScalar t1 = (half[i] - a[i]) / d[i];
            btScalar sign = -1;
            if (t0 > t1) {
                std::swap(t0, t1);
                sign = 1;
            }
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
    static bool AnswerBox(Callback& cb, const btCollisionObject* o, const btVector3& from, const btVector3& to)
    {
        const btCollisionShape* shape = o->getCollisionShape();
        if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE)
            return false;
        btScalar fraction;
        btVector3 n;
        if (ExactBoxRay(o, *static_cast<const btBoxShape*>(shape), from, to, fraction, n)) {
            btCollisionWorld::LocalRayResult r(o, nullptr, n, fraction);
            cb.addSingleResult(r, true);
        }
        return true;
    }

    struct ClosestRay final : btCollisionWorld::RayResultCallback {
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
            return !AnswerBox(const_cast<ClosestRay&>(*this), o, rayFrom, rayTo);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            Collider* c = ColliderAt(r.m_collisionObject, index);
            if (!filter->Allowed(c) || r.m_hitFraction > m_closestHitFraction)
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            best = c;
            normal = normalInWorldSpace ? r.m_hitNormalLocal
                                        : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            triangle = c->object && !c->body ? index : -1;
            return r.m_hitFraction;
        }
    };

    struct AllRays final : btCollisionWorld::RayResultCallback {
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

    struct ClosestSweep final : btCollisionWorld::ConvexResultCallback {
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

    struct Overlaps final : btCollisionWorld::ContactResultCallback {
        const QueryFilter* filter;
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
            if (cp.getDistance() > 0.0f)
                return 0.0f;
            bool probeFirst = w0->getCollisionObject() == probe;
            Collider* c = probeFirst ? ColliderOfWrapper(w1, index1) : ColliderOfWrapper(w0, index0);
            if (filter->Allowed(c) && std::find(found.begin(), found.end(), c) == found.end())
                found.push_back(c);
            return 0.0f;
        }
    };

    // Where a ray of unlimited length may end: at the far side of everything in the world.
    bool ClipRay(const btVector3& from, const btVector3& dir, float maxDistance, float pad, float& length)
    {
        btVector3 mn, mx;
        broadphase.getBroadphaseAabb(mn, mx);
        mn -= btVector3(pad + 1, pad + 1, pad + 1);
        mx += btVector3(pad + 1, pad + 1, pad + 1);
        float t0 = 0.0f, t1 = maxDistance;
        for (int axis = 0; axis < 3; ++axis) {
            float d = dir[axis];
            float o = from[axis];
            if (std::fabs(d) < 1e-12f) {
                if (o < mn[axis] || o > mx[axis])
                    return false;
                continue;
            }
            float a = (mn[axis] - o) / d;
            float b = (mx[axis] - o) / d;
            if (a > b)
                std::swap(a, b);
            t0 = std::max(t0, a);
            t1 = std::min(t1, b);
            if (t0 > t1)
                return false;
        }
        length = t1;
        return length > 0.0f;
    }

    bool RayClosest(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                    RaycastHit& hit)
    {
        Vector3 dir = direction.normalized();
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
        world.rayTest(from, to, cb);
        if (!cb.best)
            return false;
        float distance = cb.m_closestHitFraction * length;
        FillHit(hit, cb.best, origin + dir * distance, FromBt(cb.normal.normalized()), distance, cb.triangle);
        return true;
    }
};

// ---- PhysicsWorld ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) { return engine.GetOrAddSystem<PhysicsWorld>(); }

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
    impl->world.rayTest(from, from + ToBt(dir) * length, cb);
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

bool PhysicsWorld::SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                              float maxDistance, LayerMask mask)
{
    Flush();
    Vector3 dir = direction.normalized();
    if (dir.sqrMagnitude() == 0.0f || !(maxDistance > 0.0f) || !(radius > 0.0f))
        return false;
    btVector3 from = ToBt(origin);
    float length = 0.0f;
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
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
    Impl::Overlaps cb;
    cb.filter = &f;
    cb.probe = &probe;
    impl->world.contactTest(&probe, cb);
    std::sort(cb.found.begin(), cb.found.end(), [](const Collider* x, const Collider* y) { return x->serial < y->serial; });
    return cb.found;
}

int PhysicsWorld::bodyCount() const { return static_cast<int>(impl->bodies.size()); }

int PhysicsWorld::colliderCount() const { return static_cast<int>(impl->colliders.size()); }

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
    ++steps;
    w.WriteBack();
    w.Events();
}

void PhysicsWorld::AddBody(Rigidbody& body)
{
    if (body.world == this && body.body)
        return;
    body.world = this;
    body.serial = impl->nextSerial++;
    impl->bodies.push_back(&body);
    impl->CreateBody(body);
}

void PhysicsWorld::RemoveBody(Rigidbody& body)
{
    if (body.world != this)
        return;
    impl->RemoveBodyNow(body);
}

void PhysicsWorld::AddCollider(Collider& collider)
{
    if (collider.world == this)
        return;
    collider.world = this;
    collider.serial = impl->nextSerial++;
    impl->colliders.push_back(&collider);
    impl->pendingPlace.push_back(&collider);
    impl->dirty = true;
}

void PhysicsWorld::RemoveCollider(Collider& collider)
{
    if (collider.world != this)
        return;
    impl->RemoveColliderNow(collider);
}

void PhysicsWorld::ColliderMoved(Collider& collider)
{
    if (collider.world == this && collider.placed) {
        impl->Replace(collider);
        impl->dirty = true;
    }
}

void PhysicsWorld::BodyMoved(Rigidbody& body)
{
    if (body.world == this && body.body)
        impl->Teleport(body);
}

void PhysicsWorld::AddJoint(Joint& joint)
{
    if (joint.world == this)
        return;
    joint.world = this;
    joint.serial = impl->nextSerial++;
    impl->joints.push_back(&joint);
    impl->dirty = true;
}

void PhysicsWorld::RemoveJoint(Joint& joint)
{
    if (joint.world != this)
        return;
    impl->DestroyConstraint(joint);
    impl->joints.erase(std::remove(impl->joints.begin(), impl->joints.end(), &joint), impl->joints.end());
    joint.world = nullptr;
}

void PhysicsWorld::RebuildJoint(Joint& joint)
{
    if (joint.world != this)
        return;
    impl->DestroyConstraint(joint);
    impl->dirty = true;
}

void PhysicsWorld::AddWheel(WheelCollider& wheel)
{
    if (wheel.world == this)
        return;
    wheel.world = this;
    wheel.serial = impl->nextSerial++;
    impl->wheels.push_back(&wheel);
}

void PhysicsWorld::RemoveWheel(WheelCollider& wheel)
{
    if (wheel.world != this)
        return;
    impl->wheels.erase(std::remove(impl->wheels.begin(), impl->wheels.end(), &wheel), impl->wheels.end());
    wheel.world = nullptr;
    wheel.grounded = false;
}

std::shared_ptr<void> PhysicsWorld::TriangleTree(const Mesh& mesh)
{
    auto& entry = impl->trees[&mesh];
    if (auto data = entry.data.lock(); data && entry.version == mesh.version())
        return {data, data->shape.get()};
    auto data = std::make_shared<Impl::TreeData>();
    data->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        data->vertices.push_back(v.x);
        data->vertices.push_back(v.y);
        data->vertices.push_back(v.z);
    }
    for (std::uint32_t i : mesh.triangles)
        data->indices.push_back(static_cast<int>(i < mesh.vertices.size() ? i : 0));
    if (data->indices.size() < 3 || mesh.vertices.empty())
        return nullptr;
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array.addIndexedMesh(part, PHY_INTEGER);
    data->shape = std::make_unique<btBvhTriangleMeshShape>(&data->array, true, true);
    entry.data = data;
    entry.version = mesh.version();
    return {data, data->shape.get()};
}

void* PhysicsWorld::bulletWorld() const { return &impl->world; }

// ---- wheels ---------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::RunWheels(float dt)
{
    if (wheels.empty())
        return;
    // Wheels of each body, in the order they joined.
    std::vector<std::pair<Rigidbody*, std::vector<WheelCollider*>>> groups;
    for (WheelCollider* w : wheels) {
        Rigidbody* rb = w->isActiveAndEnabled() ? w->attachedRigidbody() : nullptr;
        if (!rb || !rb->body || rb->world != &owner || rb->appliedKinematic || rb->userSleeping) {
            w->grounded = false;
            continue;
        }
        auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == rb; });
        if (it == groups.end())
            groups.push_back({rb, {w}});
        else
            it->second.push_back(w);
    }
    for (auto& [rb, list] : groups) {
        btRigidBody& body = *rb->body;
        const btTransform& pose = body.getWorldTransform();
        Vector3 com = FromBt(pose.getOrigin());
        Quaternion bodyRot = FromBt(pose.getRotation());
        Vector3 up = bodyRot * Vector3::up();
        Vector3 down = -up;
        float mass = rb->mass;

        // Weight shared by the lever rule along the line of two wheels, evenly otherwise.
        if (list.size() == 2) {
            Vector3 p0 = list[0]->transform().TransformPoint(list[0]->center);
            Vector3 p1 = list[1]->transform().TransformPoint(list[1]->center);
            Vector3 line = p1 - p0;
            float len2 = line.sqrMagnitude();
            float t = len2 > 1e-8f ? std::clamp(Vector3::Dot(com - p0, line) / len2, 0.0f, 1.0f) : 0.5f;
            list[0]->sprung = mass * (1.0f - t);
            list[1]->sprung = mass * t;
        } else {
            for (WheelCollider* w : list)
                w->sprung = mass / static_cast<float>(list.size());
        }
        float weightAlong = std::max(0.0f, Vector3::Dot(-owner.gravity, up));
        if (!rb->useGravity)
            weightAlong = 0.0f;

        const btMatrix3x3& invI = body.getInvInertiaTensorWorld();
        float invMass = body.getInvMass();
        btVector3 linFactor = body.getLinearFactor();
        btVector3 angFactor = body.getAngularFactor();
        auto applyImpulse = [&](const btVector3& j, const btVector3& r) {
            body.setLinearVelocity(body.getLinearVelocity() + j * invMass * linFactor);
            body.setAngularVelocity(body.getAngularVelocity() + (invI * r.cross(j)) * angFactor);
        };
        auto pointVelocity = [&](const btVector3& r) {
            return body.getLinearVelocity() + body.getAngularVelocity().cross(r);
        };
        // Inverse of the body's resistance to an impulse along dir at r.
        auto effective = [&](const btVector3& dir, const btVector3& r) {
            btVector3 lin = dir * linFactor;
            float k = invMass * lin.dot(dir) + ((invI * r.cross(dir)) * angFactor).cross(r).dot(dir);
            return k > 1e-12f ? k : 1e-12f;
        };

        QueryFilter f;
        f.ignoreBody = rb;
        f.impl = this;
        for (WheelCollider* w : list) {
            Vector3 origin = w->transform().TransformPoint(w->center);
            float travel = std::max(0.0f, w->suspensionDistance);
            float reach = travel + std::max(0.0f, w->radius);
            f.wheelLayer = w->gameObject().layer;
            RaycastHit hit;
            if (!RayClosest(origin, down, reach, f, hit)) {
                w->grounded = false;
                w->compression = 0.0f;
                w->spinAngle = std::fmod(w->spinAngle + w->wheelRpm * 6.0f * dt, 360.0f);
                continue;
            }
            w->grounded = true;
            float compression = std::clamp(reach - hit.distance, 0.0f, travel);
            w->compression = compression;
            btVector3 btUp = ToBt(up);
            btVector3 rAttach = ToBt(origin - com);
            // Compression speed as the step began: this step's gravity is the spring's to answer, not the damper's.
            btVector3 before = ToBt(rb->preForceVelocity) + ToBt(rb->preForceAngularVelocity).cross(rAttach);
            float closing = -before.dot(btUp);
            const JointSpring& s = w->suspensionSpring;
            float force = w->sprung * weightAlong + s.spring * (compression - s.targetPosition * travel) +
                          s.damper * closing;
            force = std::max(0.0f, force);
            applyImpulse(btUp * (force * dt), rAttach);

            // Tyre forces act on the ground plane at the contact.
            Vector3 n = hit.normal;
            Quaternion wheelRot = w->transform().rotation();
            Vector3 heading = Quaternion::AngleAxis(w->steerAngle, up) * (wheelRot * Vector3::forward());
            Vector3 fwd = (heading - n * Vector3::Dot(heading, n)).normalized();
            if (fwd.sqrMagnitude() < 0.5f)
                fwd = (bodyRot * Vector3::forward());
            Vector3 side = Vector3::Cross(n, fwd).normalized();
            btVector3 rContact = ToBt(hit.point + up * w->forceAppPointDistance - com);
            float limitImpulse = force * dt;

            // Sideways: cancel the slide, up to the grip.
            btVector3 btSide = ToBt(side);
            float slide = pointVelocity(rContact).dot(btSide);
            float jSide = -slide / effective(btSide, rContact);
            float maxSide = w->sidewaysFriction.stiffness * limitImpulse;
            jSide = std::clamp(jSide, -maxSide, maxSide);
            applyImpulse(btSide * jSide, rContact);

            // Along: motor drives, brake holds, a free wheel rolls.
            btVector3 btFwd = ToBt(fwd);
            float rolling = pointVelocity(rContact).dot(btFwd);
            float maxFwd = w->forwardFriction.stiffness * limitImpulse;
            float radius = std::max(w->radius, 1e-3f);
            float jFwd = 0.0f;
            float forwardSlip = 0.0f;
            if (w->motorTorque != 0.0f)
                jFwd += w->motorTorque / radius * dt;
            if (w->brakeTorque > 0.0f) {
                float stop = -(rolling + jFwd * effective(btFwd, rContact)) / effective(btFwd, rContact);
                float brake = w->brakeTorque / radius * dt;
                jFwd += std::clamp(stop, -brake, brake);
            }
            if (std::fabs(jFwd) > maxFwd) {
                float wanted = jFwd;
                jFwd = std::clamp(jFwd, -maxFwd, maxFwd);
                forwardSlip = (wanted - jFwd) * effective(btFwd, rContact);
            }
            if (jFwd != 0.0f)
                applyImpulse(btFwd * jFwd, rContact);
            float groundSpeed = pointVelocity(rContact).dot(btFwd);
            w->wheelRpm = groundSpeed / (2.0f * Mathf::PI * radius) * 60.0f;
            w->spinAngle = std::fmod(w->spinAngle + w->wheelRpm * 6.0f * dt, 360.0f);

            WheelHit& wh = w->lastHit;
            wh.point = hit.point;
            wh.normal = n;
            wh.forwardDir = fwd;
            wh.sidewaysDir = side;
            wh.force = force;
            wh.forwardSlip = forwardSlip;
            wh.sidewaysSlip = slide;
            wh.collider = hit.collider;
        }
    }
}

} // namespace engine
