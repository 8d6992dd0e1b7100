#pragma once
// The inside of PhysicsWorld, shared by its source files under engine/physics and by nothing else.
//
// Each room of the world has its own source file: PhysicsWorldWhoIsWho.cpp, PhysicsWorldPoses.cpp,
// PhysicsWorldColliders.cpp, PhysicsWorldBodies.cpp, PhysicsWorldJoints.cpp, PhysicsWorldStep.cpp,
// PhysicsWorldEvents.cpp, PhysicsWorldQueries.cpp, PhysicsWorldTriangles.cpp and PhysicsWorldWheels.cpp.
// The small helpers that rooms call on every step or for every pair are defined here. A helper declared
// inline but defined in a room's source file is used by that file only: the compiler may still fold it
// into its callers there.
#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
// Every room sees the box collider: knowing of no collider but the base class, the compiler would guess
// that shape calls (shapeCenter, ...) go to the base class's versions, and miss for every box of the track.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/OverlapPairCache.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SparseDynamicsWorld.h"
#include "engine/physics/TriangleRayGrid.h"

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

class Behaviour;

// btCollisionObject user index: what the user pointer is.
inline constexpr int kBodyObject = 1;
inline constexpr int kColliderObject = 2;
// Pairs closer than this count as touching.
inline constexpr float kContactOffset = 0.01f;

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

inline std::uint64_t PairKey(int a, int b)
{
    if (a > b)
        std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

inline const PhysicMaterial& MaterialOf(const Collider* c)
{
    static const PhysicMaterial fallback{};
    return c && c->material ? *c->material : fallback;
}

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

    struct TreeData;
    // Every triangle tree in the world is one of these (MeshCollider's shapes are made from no other), so
    // a ray reaching a mesh finds its grid from the shape.
    struct TreeShape final : btBvhTriangleMeshShape {
        TreeShape(btStridingMeshInterface* mesh, TreeData* owner) : btBvhTriangleMeshShape(mesh, true, true), data(owner) {}
        TreeData* data;
        // The triangles near a box (a body's shape touching the mesh), found through the ray grid and
        // handed on exactly as the tree's walk would hand them on: the same ones, in the same order.
        void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin, const btVector3& aabbMax) const override;
    };
    // A triangle's leaf in the tree: where the walk meets it, and the bounds a box must overlap to reach
    // it, its leaf's and every enclosing node's at once (the walk goes down a node only if the box
    // overlaps it, and overlaps on each axis add up to one pair of bounds).
    struct LeafReach {
        int node = -1;
        unsigned short lowest[3]{}, highest[3]{};
    };
    struct TreeData {
        std::vector<float> vertices;
        std::vector<int> indices;
        btTriangleIndexVertexArray array;
        std::unique_ptr<TreeShape> shape;
        TriangleRayGrid grid;       // made with the tree
        std::vector<int> treeOrder; // per triangle, where the tree's walk meets it among the others
        std::vector<LeafReach> reach; // per triangle; empty when the tree is not the kind walked in order
        btVector3 quantumPad{0, 0, 0}; // how far past a box quantised bounds may reach, per axis
        std::vector<std::pair<int, int>> nearLeaves; // kept between boxes: leaf, triangle
        void PrepareRays();
        void PrepareReach();
    };
    static std::shared_ptr<TreeData> BuildTree(const Mesh& mesh);
    // The tree kept for the mesh as it is now, if any; and keeping one.
    std::shared_ptr<TreeData> CachedTree(const Mesh& mesh) const;
    void KeepTree(const std::shared_ptr<Mesh>& mesh, std::shared_ptr<TreeData> data);
    // Makes on worker threads the trees of the fixed meshes about to be placed, if there are several.
    void PrebuildTrees(const std::vector<Collider*>& place);
    // A mesh's tree lives as long as the mesh does: a track whose meshes outlive its scene (as every
    // planet's do) gets its trees back at the next load instead of building them again.
    struct TreeEntry {
        std::weak_ptr<const Mesh> mesh;
        std::shared_ptr<TreeData> data;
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
// Bullet's solver records leave their fields unset by design; copying the blank one is harmless.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
        template <typename T> static void Prefault(btAlignedObjectArray<T>& pool, int n)
        {
            pool.resize(n);
            pool.resize(0);
        }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
    };

    static constexpr int kPairRoom = 8192;
    static constexpr int kBodyRoom = 1024;
    static constexpr int kContactRoom = 6144; // the shatter's first step has about 5,600 contacts

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{ConfigInfo()};
    btCollisionDispatcher dispatcher{&config};
    OverlapPairCache pairCache{kPairRoom};
    btDbvtBroadphase broadphase{&pairCache};
    // Steps until the fixed tree is rebuilt balanced after a big batch of colliders.
    int fixedTreeCountdown = 0;
    Solver solver{kBodyRoom, kContactRoom};
    SparseDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;
    btEmptyShape emptyShape;

    std::array<std::uint32_t, 32> layerMatrix{};
    std::unordered_set<std::uint64_t> ignoredPairs;
    std::vector<Rigidbody*> bodies;
    std::vector<Rigidbody*> bodiesInWorld; // those Bullet simulates; the rest wait, inert, for a collider
    size_t leftWorldAt = 0;                // where the last one to leave stood
    std::vector<Collider*> colliders;
    // Those in the simulation, the ones the step looks over; a collider taken out leaves a hole until the
    // list is packed again.
    std::vector<Collider*> placedList;
    size_t placedHoles = 0;
    std::vector<Collider*> pendingPlace;
    std::vector<Joint*> joints;
    std::vector<WheelCollider*> wheels;
    std::unordered_map<const Mesh*, TreeEntry> trees;
    std::vector<Pair> pairs; // sorted by key
    // Colliders whose pairs are to go: dropped in one pass before the next look at the pairs.
    std::vector<int> droppedSerials;
    static constexpr size_t kDroppedRoom = 4096;
    std::vector<TouchPart> touchParts;
    std::vector<Touch> touches;
    std::vector<Pair> nextPairs;
    int nextSerial = 1;
    bool dirty = false;
    // Bumped when the layer buckets below must be rebuilt: an object filtered anew.
    std::uint64_t membership = 1;
    float stepLength = 0.02f;

    inline explicit Impl(PhysicsWorld& w);
    inline ~Impl();

    // ---- who is who ---------------------------------------------------------------------------------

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

    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
    static inline bool EdgeOnly(const btBroadphasePair& pair);
    static bool ChildPairAllowed(const btCollisionShape* s0, const btCollisionShape* s1);
    static bool ContactAdded(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1);

    // ---- poses --------------------------------------------------------------------------------------

    static btTransform ColliderWorldTransform(const Collider& c);
    static btTransform BodyFrameFromObject(const Rigidbody& rb);
    static Rigidbody* FindBodyFor(const Collider& c, const PhysicsWorld* world);

    // ---- colliders ----------------------------------------------------------------------------------

    void Place(Collider& c);
    static inline void InsertBySerial(std::vector<Collider*>& list, Collider* c);
    static inline void Erase(std::vector<Collider*>& list, Collider* c);
    static void Erase(std::vector<Rigidbody*>& list, const Rigidbody& rb);
    void EraseBody(Rigidbody& rb);
    void LeaveWorldList(const Rigidbody& rb);
    inline void DropPairsOf(const Collider& c);
    // Takes the collider out of the simulation; rebuildBody false when its body goes away anyway.
    void Unplace(Collider& c, bool dropPairs, bool rebuildBody = true);

    void Replace(Collider& c)
    {
        Unplace(c, false);
        Place(c);
    }

    void RemoveColliderNow(Collider& c);
    void Refilter(btCollisionObject* obj);

    void RefilterCollider(Collider& c)
    {
        if (c.object)
            Refilter(c.object);
        else if (c.body && c.body->body)
            Refilter(c.body->body);
    }

    // ---- bodies -------------------------------------------------------------------------------------

    void ApplyFactors(Rigidbody& rb);
    void RebuildBody(Rigidbody& rb);

    // A kinematic body without colliders (a ragdoll bone before its crash) touches nothing. Kept in
    // Bullet's world it would still cost the broadphase every step as its rider moves it, so it stays
    // out until it has a collider, turns dynamic, or a joint ties it to a body that has.
    bool Inert(const Rigidbody& rb) const
    {
        return rb.appliedKinematic && rb.shape == &emptyShape && rb.triggers.empty();
    }

    inline bool NeedsWorld(const Rigidbody& rb) const;
    // Bullet's activation state for the body: parked, free to fall asleep, or kept awake.
    static void ApplyActivation(Rigidbody& rb);
    void JoinWorldIfNeeded(Rigidbody& rb);
    void CreateBody(Rigidbody& rb);
    void RemoveBodyNow(Rigidbody& rb);
    void Teleport(Rigidbody& rb);

    // ---- joints -------------------------------------------------------------------------------------

    void DestroyConstraint(Joint& j);
    void RebuildJointsOf(const Rigidbody& rb);
    void BuildJoint(Joint& j);

    // ---- the step -----------------------------------------------------------------------------------

    inline void Flush();
    static inline bool BoxMoved(const BoxCollider& box);
    inline void SyncCollider(Collider& c);
    inline void SyncColliders();
    // The placed boxes by the root of their tree, made again when colliders come or go or any transform
    // changes parent; and the placed colliders of other shapes.
    struct ColliderGroup {
        const Transform* root = nullptr;
        std::uint64_t seenMoves = 0;
        std::vector<Collider*> members;
    };
    void GroupColliders();
    void JoinGroup(Collider& c);
    void LeaveGroup(Collider& c);
    std::vector<ColliderGroup> groups;
    std::vector<Collider*> unboxed;
    std::vector<Collider*> due;
    bool grouped = false; // the groups hold every placed collider, each in its place
    std::uint64_t groupedReparentings = 0;
    std::uint64_t syncedWrites = ~std::uint64_t{0};
    inline void SyncBodies();
    inline void FollowTriggers();
    inline void ApplyForces(float dt);
    inline void ApplyDrag(float dt);
    void RunWheels(float dt);
    // RunWheels' lists, kept between steps.
    std::vector<std::pair<Rigidbody*, std::vector<WheelCollider*>>> wheelGroups;
    std::vector<Vector3> wheelOrigins;
    inline void NoteSleepers();
    static void ApplySleepThresholds(Rigidbody& rb);
    inline void WriteBack();
    std::vector<std::pair<int, Rigidbody*>> writeOrder; // WriteBack's, kept between steps

    // ---- events -------------------------------------------------------------------------------------

    struct Event {
        bool enter;
        bool trigger;
        Collider* a;
        Collider* b;
        std::shared_ptr<LifeToken> tokenA, tokenB;
        std::vector<btManifoldPoint> points; // with a as body 0
    };
    std::vector<Event> events; // this step's, kept for its room

    inline void CollectTouches();
    inline std::vector<btManifoldPoint> PointsOf(const Touch& t) const;
    static inline Vector3 VelocityOf(const Collider& c);
    static inline Collision MakeCollision(Collider& self, Collider& other, const std::vector<btManifoldPoint>& points,
                                          bool selfIsA);
    static inline void Recipients(Collider& c, std::vector<std::pair<Behaviour*, std::shared_ptr<LifeToken>>>& out);
    static inline bool Listened(const Collider& c);
    inline void Enter(const Touch& t);
    inline void Exit(const Pair& p);
    inline bool StillThere(const Event& e) const;
    inline void Deliver(Event& e, bool sideA);
    void ForgetDroppedPairs();
    void Events();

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

    static inline void FillHit(RaycastHit& hit, Collider* c, const Vector3& point, const Vector3& normal,
                               float distance, int triangle);
    static inline bool ExactBoxRay(const btCollisionObject* o, const btBoxShape& box, const btVector3& from,
                                   const btVector3& to, btScalar& fraction, btVector3& worldNormal);
    template <class Callback>
    static bool AnswerBox(Callback& cb, const btCollisionObject* o, const btVector3& from, const btVector3& to);
    struct ClosestRay;
    struct AllRays;
    struct ClosestSweep;
    struct Overlaps;
    inline bool ClipRay(const btVector3& from, const btVector3& dir, float maxDistance, float pad, float& length);

    // The colliders' own objects (static, or triggers riding on bodies) by layer, solid and trigger apart.
    // A ray near only a few of them tests those and the bodies directly: the broadphase tree would walk
    // past hundreds of coins and the track's long pieces to find them.
    struct LayerBuckets {
        std::array<std::vector<btCollisionObject*>, 32> solid, trigger;
        std::uint64_t membership = 0;
    };
    // The objects one kind of query may hit (its layers, with or without triggers). The short ones that
    // stay put are sorted along the track, so a ray looks only at those near it; long pieces and triggers
    // riding on bodies are looked at always. A ray that would meet more than kDirectRayLimit of them walks
    // the broadphase tree instead.
    struct Candidates {
        std::uint32_t layers;
        bool triggers;
        bool few; // not too many to sort
        std::vector<btCollisionObject*> objects;
        std::vector<btCollisionObject*> always;
        std::vector<btCollisionObject*> alongZ; // by the near end of their boxes
        std::vector<float> nearZ;
        float longestZ = 0.0f;
        bool stale = false;    // an object of its layers came or went: gather them again
        bool unsorted = false; // one of them was moved by code: sort them again
        int removals = 0;      // taken out one by one since last gathered
    };
    static constexpr float kLongAlongZ = 256.0f;
    void SortAlongZ(Candidates& c);
    std::uint64_t solidChanges = 0; // a collider placed, taken out or moved to another layer
    std::uint32_t SolidLayers(Rigidbody& rb) const
    {
        if (rb.solidLayersAt != solidChanges) {
            rb.solidLayers = 0;
            for (const Collider* c : rb.solids)
                rb.solidLayers |= 1u << std::clamp(c->builtLayer, 0, 31);
            rb.solidLayersAt = solidChanges;
        }
        return rb.solidLayers;
    }
    void GatherCandidates(Candidates& c);
    // An object of the collider's layer came (added), went (removed) or moved (neither): the kinds of
    // query it may answer take it in, let it go or sort themselves again.
    void CandidatesChanged(const Collider& c, btCollisionObject* added, btCollisionObject* removed);
    void AddCandidate(Candidates& kind, btCollisionObject* o);
    void RemoveCandidate(Candidates& kind, btCollisionObject* o);
    LayerBuckets buckets;
    std::vector<Candidates> candidates;
    static constexpr size_t kDirectRayLimit = 64;
    // Past this many objects a kind of query is not sorted along the track at all.
    static constexpr size_t kSortedCandidateLimit = 4096;
    void RefreshBuckets();
    std::vector<btCollisionObject*>& BucketOf(const Collider& c)
    {
        return (c.builtTrigger ? buckets.trigger : buckets.solid)[static_cast<size_t>(std::clamp(c.builtLayer, 0, 31))];
    }
    // A collider's own object joining or leaving: coins and pooled obstacles do so all the time, so the
    // buckets follow them one by one rather than being rebuilt.
    void BucketAdd(btCollisionObject* o, const Collider& c);
    void BucketRemove(btCollisionObject* o, const Collider& c);
    std::uint32_t CandidateLayers(const QueryFilter& f) const;
    // The collider objects a filtered query may hit, or null when too many to test one by one.
    Candidates* FewCandidates(const QueryFilter& f);
    void RayTest(const btVector3& from, const btVector3& to, const QueryFilter& f, btCollisionWorld::RayResultCallback& cb);
    // One object's part of a ray test, what Bullet's single-object ray test does, with a fixed mesh's
    // triangles found through its grid.
    static void RayTestObject(const btTransform& fromPose, const btTransform& toPose, btCollisionObject* o,
                              btCollisionWorld::RayResultCallback& cb);
    struct BroadphaseRay;
    bool RayClosest(const Vector3& origin, const Vector3& direction, float maxDistance, const QueryFilter& f,
                    RaycastHit& hit);
};

} // namespace engine
