// Colliders: placing shapes in the world, on a body or on their own.
#include "engine/physics/PhysicsWorldImpl.h"

#include "engine/core/Mesh.h"
#include "engine/core/Worker.h"
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <future>

namespace engine {

// Puts colliders into the Bullet world and takes them out again, and makes the triangle trees
// their meshes share. Registering only gives a collider a serial and queues it. Placing it later
// builds its shape and either gives it a collision object of its own (triggers, and colliders
// without a body) or lists it among its body's solids. Unplacing undoes this in an order that lets
// go of each pointer before its target is deleted. Trees are cached by mesh address and checked
// against the mesh's lifetime and version.
void PhysicsWorld::Impl::Place(Collider& c)
{
    ++solidChanges;
    if (c.placed || !c.isActiveAndEnabled())
        return;
    Rigidbody* rb = FindBodyFor(c, &owner);
    c.body = rb;
    // BucketOf goes by the built trigger flag and layer, not the live ones, so changing isTrigger
    // alone does not alter which bucket it names.
    c.builtTrigger = c.isTrigger;
    c.builtLayer = c.gameObject().layer;
    c.builtScale = c.transform().lossyScale();
    c.builtCenter = c.shapeCenter();
    c.syncedVersion = c.transform().hierarchyVersion();
    c.syncedReparentings = ~std::uint64_t{0}; // the next step looks up its root afresh
    c.placed = true;
    c.isBox = dynamic_cast<BoxCollider*>(&c) != nullptr;
    if (c.isBox) {
        auto& box = static_cast<BoxCollider&>(c);
        box.placedCenter = box.center;
        box.placedSize = box.size;
        box.placedPlain = box.center.get() == box.center.get() && box.size.get() == box.size.get(); // no NaN
    }
    c.placedSlot = static_cast<int>(placedList.size());
    placedList.push_back(&c);
    if (grouped)
        JoinGroup(c);
    c.shape = c.CreateShape(owner, c.builtScale);
    // A collider without a shape still counts as placed and keeps its slot, but it gets no object
    // and enters neither of its body's lists.
    if (!c.shape)
        return;
    c.shape->setUserPointer(&c);
    if (c.isTrigger || !rb) {
        auto* obj = new btCollisionObject();
        obj->setCollisionShape(c.shape);
        obj->setUserPointer(&c);
        // BodyOf and OwnColliderOf read this index before they cast the user pointer.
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
        // ObjectsMayTouch reads the user pointer, the index, c.body and builtTrigger, so all of
        // them are set before the object joins the world.
        world.addCollisionObject(obj);
        BucketAdd(obj, c);
        // A body here means a trigger: solids of a body take the other branch.
        if (rb)
            InsertBySerial(rb->triggers, &c);
    } else {
        // No object of its own: the shape becomes part of the body's, which shapeDirty marks to be
        // made again.
        InsertBySerial(rb->solids, &c);
        rb->shapeDirty = true;
        dirty = true;
    }
}

// The list must already be sorted by serial. With 3, 7 and 9 in it, 8 goes in before 9, so a
// collider that is replaced returns to its old position.
void PhysicsWorld::Impl::InsertBySerial(std::vector<Collider*>& list, Collider* c)
{
    auto it = std::lower_bound(list.begin(), list.end(), c,
                               [](const Collider* x, const Collider* y) { return x->serial < y->serial; });
    list.insert(it, c);
}

void PhysicsWorld::Impl::Erase(std::vector<Collider*>& list, Collider* c)
{
    // Keeps the order of the rest, which InsertBySerial relies on; a collider not in the list
    // changes nothing.
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

// Only notes the serial. The pairs go in ForgetDroppedPairs, which judges them by key, so the
// collider may be destroyed before then. No exit event is sent for them.
void PhysicsWorld::Impl::DropPairsOf(const Collider& c)
{
    if (pairs.empty())
        return;
    droppedSerials.push_back(c.serial);
    if (droppedSerials.size() >= kDroppedRoom)
        ForgetDroppedPairs(); // no step for a long while (a pause): keep the list short
}

// Takes the collider out of the simulation; rebuildBody false when its body goes away anyway.
void PhysicsWorld::Impl::Unplace(Collider& c, bool dropPairs, bool rebuildBody)
{
    ++solidChanges;
    // Comes before the placed test, so a collider already out of the simulation still loses its
    // pairs.
    if (dropPairs)
        DropPairsOf(c);
    if (!c.placed)
        return;
    c.placed = false;
    if (grouped)
        LeaveGroup(c);
    if (c.placedSlot >= 0) {
        // A hole rather than an erase: the slots held by the other colliders stay right.
        placedList[static_cast<size_t>(c.placedSlot)] = nullptr;
        c.placedSlot = -1;
        ++placedHoles;
    }
    if (c.object) {
        // The world and the buckets hold the bare pointer, so both give it up before the delete.
        world.removeCollisionObject(c.object);
        BucketRemove(c.object, c);
        delete c.object;
        c.object = nullptr;
    }
    Rigidbody* rb = c.body;
    c.body = nullptr;
    if (rb) {
        // Asks the list, not isTrigger, which may have changed since placing; a collider that got
        // no shape is in neither list.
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

void PhysicsWorld::Impl::RemoveColliderNow(Collider& c)
{
    Unplace(c, true);
    // The last one takes its place: a shatter's fragments leave by the hundred in one frame.
    if (c.registeredSlot >= 0 && static_cast<size_t>(c.registeredSlot) < colliders.size() &&
        colliders[static_cast<size_t>(c.registeredSlot)] == &c) {
        // With five registered and c in slot 2, the one in slot 4 moves to slot 2 and four remain.
        Collider* last = colliders.back();
        colliders[static_cast<size_t>(c.registeredSlot)] = last;
        last->registeredSlot = c.registeredSlot;
        colliders.pop_back();
    }
    // Must follow the swap: if c was itself the last, the swap has just written its slot again.
    c.registeredSlot = -1;
    // A collider removed before it was ever placed would otherwise leave a dangling pointer in the
    // queue.
    pendingPlace.erase(std::remove(pendingPlace.begin(), pendingPlace.end(), &c), pendingPlace.end());
    c.world = nullptr;
}

// Re-runs the broadphase filter for an object: removing and adding makes Bullet look for pairs again.
void PhysicsWorld::Impl::Refilter(btCollisionObject* obj)
{
    if (!obj || !obj->getBroadphaseHandle())
        return;
    ++membership;
    if (auto* rb = btRigidBody::upcast(obj); rb && obj->getUserIndex() == kBodyObject) {
        world.removeRigidBody(rb);
        world.addRigidBody(rb);
    } else {
        // Read before the removal, which destroys the broadphase proxy that holds them.
        int group = obj->getBroadphaseHandle()->m_collisionFilterGroup;
        int mask = obj->getBroadphaseHandle()->m_collisionFilterMask;
        world.removeCollisionObject(obj);
        world.addCollisionObject(obj, group, mask);
    }
}

void PhysicsWorld::AddCollider(Collider& collider)
{
    if (collider.world == this)
        return;
    collider.world = this;
    // Each registration takes a new serial, so an old one still waiting in droppedSerials cannot
    // cost a re-added collider its new pairs.
    collider.serial = impl->nextSerial++;
    collider.registeredSlot = static_cast<int>(impl->colliders.size());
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
    // Replace keeps the pairs, so a touch that lasts through the move brings no exit and enter. A
    // collider not yet placed reads its transform when it is.
    if (collider.world == this && collider.placed) {
        impl->Replace(collider);
        impl->dirty = true;
    }
}

// A mesh's tree and ray grid, made from the mesh alone: safe on a worker thread.
std::shared_ptr<PhysicsWorld::Impl::TreeData> PhysicsWorld::Impl::BuildTree(const Mesh& mesh)
{
    auto data = std::make_shared<TreeData>();
    data->vertices.reserve(mesh.vertices.size() * 3);
    for (const Vector3& v : mesh.vertices) {
        data->vertices.push_back(v.x);
        data->vertices.push_back(v.y);
        data->vertices.push_back(v.z);
    }
    // An index past the vertices becomes 0, so Bullet never reads outside the array: with 4
    // vertices, 7 turns into 0.
    for (std::uint32_t i : mesh.triangles)
        data->indices.push_back(static_cast<int>(i < mesh.vertices.size() ? i : 0));
    if (data->indices.size() < 3 || mesh.vertices.empty())
        return nullptr;
    btIndexedMesh part;
    // Leftover indices are dropped: 7 of them make 2 triangles.
    part.m_numTriangles = static_cast<int>(data->indices.size() / 3);
    // Bullet keeps these pointers and copies nothing, so both vectors must stay unchanged for as
    // long as the shape lives; TreeData holds them all together.
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(mesh.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data->vertices.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data->array.addIndexedMesh(part, PHY_INTEGER);
    data->shape = std::make_unique<Impl::TreeShape>(&data->array, data.get());
    data->PrepareRays();
    return data;
}

std::shared_ptr<PhysicsWorld::Impl::TreeData> PhysicsWorld::Impl::CachedTree(const Mesh& mesh) const
{
    // The address alone proves nothing: an expired entry may belong to an earlier mesh there, and
    // a different version means the mesh has changed since.
    auto it = trees.find(&mesh);
    if (it == trees.end() || !it->second.data || it->second.mesh.expired() || it->second.version != mesh.version())
        return nullptr;
    return it->second.data;
}

void PhysicsWorld::Impl::KeepTree(const std::shared_ptr<Mesh>& mesh, std::shared_ptr<TreeData> data)
{
    auto& entry = trees[mesh.get()];
    entry.mesh = mesh;
    entry.data = std::move(data);
    entry.version = mesh->version();
}

std::shared_ptr<void> PhysicsWorld::TriangleTree(const std::shared_ptr<Mesh>& meshPtr)
{
    if (!meshPtr)
        return nullptr;
    // Trees of meshes gone since: another mesh may now live at the same address.
    for (auto it = impl->trees.begin(); it != impl->trees.end();)
        it = it->second.mesh.expired() ? impl->trees.erase(it) : std::next(it);
    auto data = impl->CachedTree(*meshPtr);
    if (!data) {
        data = Impl::BuildTree(*meshPtr);
        if (!data)
            return nullptr;
        impl->KeepTree(meshPtr, data);
    }
    // Points at the shape but shares ownership of the whole TreeData, so holding the shape keeps
    // its vertices, indices and grid alive, even after the cache entry is replaced.
    return {data, data->shape.get()};
}

void PhysicsWorld::Impl::PrebuildTrees(const std::vector<Collider*>& place)
{
    // The fixed meshes about to be placed whose trees are not made yet.
    std::vector<std::shared_ptr<Mesh>> wanted;
    for (Collider* c : place) {
        auto* mc = dynamic_cast<MeshCollider*>(c);
        if (!mc || mc->convex || !mc->sharedMesh || c->world != &owner || c->placed)
            continue;
        const Mesh* mesh = mc->sharedMesh.get();
        if (CachedTree(*mesh))
            continue;
        // Several colliders may share one mesh, which needs only one tree.
        if (std::none_of(wanted.begin(), wanted.end(), [mesh](const auto& m) { return m.get() == mesh; }))
            wanted.push_back(mc->sharedMesh);
    }
    if (wanted.size() < 2)
        return; // one is made where it is needed
    // A planet's track pieces: each tree on a thread of its own, the first here.
    std::vector<std::future<std::shared_ptr<TreeData>>> work;
    // The captured pointer keeps the mesh alive while its thread reads it.
    for (size_t i = 1; i < wanted.size(); ++i)
        work.push_back(Worker::Launch([mesh = wanted[i]] { return BuildTree(*mesh); }));
    std::vector<std::shared_ptr<TreeData>> made{BuildTree(*wanted[0])};
    // Collected in launch order, so made[i] belongs to wanted[i]. The cache is written only after
    // every thread has finished, and so needs no lock here.
    for (auto& w : work)
        made.push_back(w.get());
    for (size_t i = 0; i < wanted.size(); ++i)
        if (made[i])
            KeepTree(wanted[i], made[i]);
}

} // namespace engine
