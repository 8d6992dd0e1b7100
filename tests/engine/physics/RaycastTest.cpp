/*
 * Checks rays, sphere sweeps and overlaps against small scenes whose answers can be worked out by
 * hand: a box 2 deep centred at z 5 has its near face at 4. Colliders are placed through the scene
 * fixture, then queried through the static Physics calls, which fill a RaycastHit that is read
 * after the query is known to have hit. The earlier tests mostly query without stepping, so fresh
 * colliders and changed flags must show at once. The last two move or rewrite colliders and step
 * before looking, which covers how the step carries changes over to the fixed colliders.
 */
#include "PhysicsScene.h"

#include "engine/core/Mesh.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/math/Mathf.h"

#include <cmath>

namespace physics_test {

// Adds nothing to the scene fixture; it gives these tests a suite name of their own.
class Rays : public PhysicsScene {};

TEST_F(Rays, LayerMaskPicksTheLayersAsked)
{
    StaticBox("Near", {0, 0, 5}, {2, 2, 2}, Layer::Default);
    StaticBox("Far", {0, 0, 10}, {2, 2, 2}, Layer::Obstracle);
    // This box is the nearest of the three, with its face at z 1, so the first ray can reach Near
    // only by skipping its layer, and the ray with the full mask has to stop here.
    StaticBox("Hidden", {0, 0, 2}, {2, 2, 2}, Layer::IgnoreRaycast);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Near") << "the default mask skips the ignore-rays layer";
    EXPECT_NEAR(hit.distance, 4.0f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, LayerMask::Of(Layer::Obstracle)));
    EXPECT_EQ(hit.gameObject->name, "Far");
    EXPECT_NEAR(hit.distance, 9.0f, 1e-4f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, LayerMask::Everything()));
    EXPECT_EQ(hit.gameObject->name, "Hidden");

    // The ray crosses all three boxes, but none is on the layer asked for, so the result is a
    // miss.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit, 100.0f, LayerMask::Of(Layer::Coins)));
}

TEST_F(Rays, TriggersAreHitOnlyWhenTheSettingSaysSo)
{
    // The trigger's near face is at z 2 and the wall's at 7, so the name of the first hit tells
    // whether triggers count.
    StaticBox("Trigger", {0, 0, 3}, {2, 2, 2}).GetComponent<BoxCollider>()->isTrigger = true;
    StaticBox("Wall", {0, 0, 8}, {2, 2, 2});

    RaycastHit hit;
    EXPECT_TRUE(Physics::queriesHitTriggers()) << "rays hit triggers unless told otherwise";
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Trigger");

    Physics::SetQueriesHitTriggers(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    // The ray still passes through the trigger, so a count of one means RaycastAll left it out as
    // well.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward()).size(), 1u);
    // This ball lies wholly inside the trigger and well short of the wall, so nothing else could
    // be found.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 3}, 0.5f).empty());
}

TEST_F(Rays, UnlimitedLengthReachesFarAndAFiniteOneStops)
{
    StaticBox("Far", {0, -5000, 0}, {10, 2, 10});
    RaycastHit hit;
    // No length is given, so the ray must reach the box's top at -5000 + 1 = -4999. The tolerance
    // is wider than elsewhere because floats near 5000 are about 0.0005 apart.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::down(), hit));
    EXPECT_NEAR(hit.distance, 4999.0f, 1e-2f);
    EXPECT_NEAR(hit.point.y, -4999.0f, 1e-2f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    // A length of 4998 ends one unit above the top face.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::down(), hit, 4998.0f));
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, Vector3::up(), hit)) << "nothing above";
}

TEST_F(Rays, LongTurnedGroundBoxesAreHitExactlyEverywhere)
{
    // A track-sized slab tilted like a slope: every short downward probe along it must land.
    GameObject& ground = StaticBox("Slope", {0, -5, 0}, {2000, 10, 40000});
    ground.transform().SetRotation(Quaternion::Euler(20, 0, 0));
    const Vector3 normal = Quaternion::Euler(20, 0, 0) * Vector3::up();
    int misses = 0;
    // Turned by 20 degrees, the slab's half length of 20000 still covers about 18790 either way in
    // z, so all 121 probes are over its top face.
    for (float z = -15000.0f; z <= 15000.0f; z += 250.0f) {
        // The top face: normal . (p - centre) = half the thickness.
        float surface = (5.0f - normal.z * z) / normal.y - 5.0f;
        RaycastHit hit;
        // The ray starts 6 above the surface and may go 8, so it ends inside the slab. At z 0 the
        // surface is 5 / 0.940 - 5 = 0.32, and the ray starts at 6.32.
        if (!Physics::Raycast({3, surface + 6.0f, z}, Vector3::down(), hit, 8.0f)) {
            // Misses are counted instead of stopping the test, so the total shows how widespread a
            // failure is. The rest of the pass is skipped because there is no hit to read.
            ++misses;
            continue;
        }
        EXPECT_NEAR(hit.distance, 6.0f, 1e-2f) << "z " << z;
        EXPECT_LT(Vector3::Angle(hit.normal, normal), 0.01f) << "z " << z;
        // The long box must give one hit per ray, with no second one for the same collider.
        EXPECT_EQ(Physics::RaycastAll({3, surface + 6.0f, z}, Vector3::down(), 8.0f).size(), 1u);
    }
    EXPECT_EQ(misses, 0);
}

TEST_F(Rays, FirstHitIsTheNearestAndAllHitsComeNearestFirst)
{
    // Created far to near, so that creation order cannot pass for distance order.
    StaticBox("C", {0, 0, 30}, {2, 2, 2});
    StaticBox("B", {0, 0, 20}, {2, 2, 2});
    StaticBox("A", {0, 0, 10}, {2, 2, 2});

    RaycastHit hit;
    // The distance must not be scaled by the direction's length of 2: the hit point is still A's
    // near face, 10 - 1 = 9.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit)) << "direction need not be unit length";
    EXPECT_EQ(hit.gameObject->name, "A");
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);

    auto all = Physics::RaycastAll({0, 0, 0}, Vector3::forward());
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].gameObject->name, "A");
    EXPECT_EQ(all[1].gameObject->name, "B");
    EXPECT_EQ(all[2].gameObject->name, "C");
    EXPECT_NEAR(all[2].distance, 29.0f, 1e-4f);
    // A length of 25 takes in the faces at 9 and 19 but not C's at 29.
    EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, Vector3::forward(), 25.0f).size(), 2u);
}

TEST_F(Rays, DisabledCollidersAndInactiveObjectsAreNotHit)
{
    GameObject& near = StaticBox("Near", {0, 0, 5}, {2, 2, 2});
    StaticBox("Far", {0, 0, 10}, {2, 2, 2});
    RaycastHit hit;

    // No step is run between these writes and the rays, so a query has to see the enabled and
    // active flags as they stand.
    near.GetComponent<BoxCollider>()->enabled = false;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Far");

    near.GetComponent<BoxCollider>()->enabled = true;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Near");

    near.SetActive(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Far");
}

TEST_F(Rays, HitsReportTheBodyOfAChildCollider)
{
    GameObject& root = engine.CreateGameObject("Rider");
    root.transform().SetPosition({0, 0, 10});
    auto& rb = root.AddComponent<Rigidbody>();
    rb.useGravity = false;
    GameObject& child = engine.CreateGameObject("Frame", &root.transform());
    // The child's world z is 10 - 2 = 8. Its box keeps the default size of 1, which puts the near
    // face at 7.5.
    child.transform().SetLocalPosition({0, 0, -2});
    auto& box = child.AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit)) << "seen before any step";
    EXPECT_EQ(hit.collider, &box);
    // The collider and game object reported are the child's, while the body is the one on its
    // parent.
    EXPECT_EQ(hit.rigidbody, &rb);
    EXPECT_EQ(hit.gameObject, &child);
    EXPECT_NEAR(hit.distance, 7.5f, 1e-4f);
    EXPECT_EQ(box.attachedRigidbody(), &rb);
}

TEST_F(Rays, TriangleMeshAndScaledShapes)
{
    auto mesh = std::make_shared<Mesh>();
    // A flat square from -1 to 1 in x and z, made of two triangles that meet along the diagonal
    // between vertices 0 and 2.
    mesh->vertices = {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    mesh->RecalculateBounds();
    GameObject& ground = engine.CreateGameObject("Track");
    ground.transform().SetLocalScale({10, 1, 10});
    ground.transform().SetPosition({0, -2, 0});
    ground.AddComponent<MeshCollider>().sharedMesh = mesh;

    RaycastHit hit;
    // The point (9, 9) is outside the unscaled square but inside the scaled one, which reaches 10.
    // The drop from y 5 to the mesh at -2 is 7.
    ASSERT_TRUE(Physics::Raycast({9, 5, 9}, Vector3::down(), hit)) << "the scale widens the mesh";
    EXPECT_NEAR(hit.distance, 7.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_GE(hit.triangleIndex, 0);
    // From below, the ray meets the back of the same triangles.
    ASSERT_TRUE(Physics::Raycast({0, -6, 0}, Vector3::up(), hit)) << "triangles are two-sided";
    EXPECT_NEAR(hit.normal.y, -1.0f, 1e-4f) << "the normal faces the ray";
    // The scaled square ends at x 10, so this ray passes beside it.
    EXPECT_FALSE(Physics::Raycast({11, 5, 0}, Vector3::down(), hit));

    auto& sphere = engine.CreateGameObject("Ball").AddComponent<SphereCollider>();
    sphere.transform().SetPosition({0, 0, 20});
    sphere.transform().SetLocalScale({1, 3, 2});
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vector3::forward(), hit));
    // The default radius of 0.5 times the largest scale, 3, is 1.5, so the face is at 20 - 1.5 =
    // 18.5. Using the z scale of 2 would give 19.
    EXPECT_NEAR(hit.distance, 18.5f, 1e-4f) << "a sphere takes the largest axis of the scale";
    // The shape stays round, so its x extent is 1.5 as well, although the x scale is 1.
    EXPECT_NEAR(sphere.bounds().extents.x, 1.5f, 1e-5f);
}

TEST_F(Rays, AMeshKeepsItsTriangleTreeAcrossCollidersUntilItChanges)
{
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = {{-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}};
    mesh->triangles = {0, 1, 2, 0, 2, 3};
    // Kept as a bare address that owns nothing, so the test itself does not keep the tree alive.
    // It is used for comparing and is not read through.
    const void* first = world.TriangleTree(mesh).get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(world.TriangleTree(mesh).get(), first) << "no collider holds it, yet the mesh still lives";

    // A collider on it, gone with its scene, and the next scene's collider on the same mesh.
    GameObject& a = engine.CreateGameObject("A");
    a.AddComponent<MeshCollider>().sharedMesh = mesh;
    Step();
    engine.Destroy(a);
    Step();
    GameObject& b = engine.CreateGameObject("B");
    b.transform().SetPosition({0, -1, 0});
    b.AddComponent<MeshCollider>().sharedMesh = mesh;
    RaycastHit hit;
    // The quad now lies at y -1, so the ray from y 5 travels 6. That it hits b shows that the tree
    // made before b existed serves b's placement.
    ASSERT_TRUE(Physics::Raycast({2, 5, 2}, Vector3::down(), hit));
    EXPECT_EQ(hit.gameObject, &b);
    EXPECT_NEAR(hit.distance, 6.0f, 1e-4f);
    EXPECT_EQ(world.TriangleTree(mesh).get(), first);

    mesh->vertices[2].y = 3.0f; // a changed mesh gets a tree of its own
    // The vertex was written straight into the mesh's own array, so MarkChanged has to follow
    // before the tree is asked for again.
    mesh->MarkChanged();
    EXPECT_NE(world.TriangleTree(mesh).get(), first);
}

TEST_F(Rays, SphereCastAndOverlap)
{
    StaticBox("Wall", {0, 0, 10}, {4, 4, 2});
    StaticBox("Side", {5, 0, 0}, {2, 2, 2});
    RaycastHit hit;
    // The distance is how far the ball's centre travels: the wall's face at 9 less the radius 1 is
    // 8. The hit point lies on the face itself, at z 9.
    ASSERT_TRUE(Physics::SphereCast({1.5f, 0, 0}, 1.0f, Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Wall");
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f) << "the ball's surface stops at the wall's face";
    EXPECT_NEAR(hit.point.z, 9.0f, 1e-3f);
    // The wall ends at x 2, so a ray at 2.5 misses by half a unit, while a ball of radius 1 there
    // reaches in to 1.5 and hits.
    EXPECT_FALSE(Physics::Raycast({2.5f, 0, 0}, Vector3::forward(), hit)) << "a thin ray passes beside it";
    EXPECT_TRUE(Physics::SphereCast({2.5f, 0, 0}, 1.0f, Vector3::forward(), hit));

    // The ball reaches x 4.5 and Side begins at 4. The wall is far off in z.
    auto near = Physics::OverlapSphere({3.5f, 0, 0}, 1.0f);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0]->gameObject().name, "Side");
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 1.0f).empty());
    // Both boxes come within about 4.5 of this centre, well inside the radius of 10.
    EXPECT_EQ(Physics::OverlapSphere({2, 0, 5}, 10.0f).size(), 2u);
    // The small ball sits at the box's centre and touches none of its faces, so solid overlap is
    // what counts.
    EXPECT_TRUE(Physics::CheckSphere({5, 0, 0}, 0.1f)) << "a ball inside a box overlaps it";
}

// A fixed collider deep in a tree follows every move above it, made by code between steps: its root's,
// its parent's, and a new root's after it changes trees; moves elsewhere in the tree leave it where it is.
TEST_F(Rays, FixedCollidersFollowMovesAnywhereAboveThem)
{
    GameObject& root = engine.CreateGameObject("Track");
    GameObject& piece = engine.CreateGameObject("Piece");
    piece.transform().SetParent(&root.transform());
    GameObject& other = engine.CreateGameObject("Effects");
    other.transform().SetParent(&root.transform());
    GameObject& block = StaticBox("Block", {0, 0, 0}, {2, 2, 2});
    // The tree is now Track over Piece over Block, with Effects as a second branch under Track.
    block.transform().SetParent(&piece.transform());
    Step();
    // Names whatever stands at a place by looking from 10 above to 10 below it, or gives "-" when
    // nothing is there.
    auto hitAt = [](const Vector3& x) {
        RaycastHit hit;
        return Physics::Raycast(x + Vector3(0, 10, 0), Vector3::down(), hit, 20.0f) ? hit.gameObject->name : "-";
    };
    EXPECT_EQ(hitAt({0, 0, 0}), "Block");

    root.transform().SetPosition({0, 0, 50});
    Step();
    EXPECT_EQ(hitAt({0, 0, 50}), "Block") << "the root moved";
    EXPECT_EQ(hitAt({0, 0, 0}), "-");

    for (int i = 0; i < 3; ++i) { // a sibling branch moving every step changes nothing for it
        other.transform().SetPosition({0, 0, static_cast<float>(i)});
        Step();
    }
    EXPECT_EQ(hitAt({0, 0, 50}), "Block");

    // A local x of 20 under a root at z 50 puts the block at (20, 0, 50).
    piece.transform().SetLocalPosition({20, 0, 0});
    Step();
    EXPECT_EQ(hitAt({20, 0, 50}), "Block") << "its parent moved";

    GameObject& elsewhere = engine.CreateGameObject("Elsewhere");
    elsewhere.transform().SetPosition({-40, 0, 0});
    // With false the block keeps its local place, which is zero, and so lands on its new parent at
    // (-40, 0, 0) instead of staying where it was in the world.
    block.transform().SetParent(&elsewhere.transform(), false);
    Step();
    EXPECT_EQ(hitAt({-40, 0, 0}), "Block") << "it went to another tree";
    elsewhere.transform().SetPosition({-40, 0, -30});
    Step();
    EXPECT_EQ(hitAt({-40, 0, -30}), "Block") << "its new root moved";
    // The old tree moves once more after the block has left it; a link left behind would show as a
    // changed place.
    root.transform().SetPosition({0, 0, 0});
    Step();
    EXPECT_EQ(hitAt({-40, 0, -30}), "Block") << "its old root no longer moves it";
}

// The step looks again only at colliders whose trees moved, unless a layer, trigger or box field was
// written: each kind of write to a collider that keeps still, among many that do, and colliders coming
// and going in a tree, must still show at the next step.
TEST_F(Rays, WritesToStillCollidersShowAtTheNextStep)
{
    GameObject& track = engine.CreateGameObject("Track");
    std::vector<GameObject*> blocks;
    for (int i = 0; i < 8; ++i) {
        GameObject& block = StaticBox("Block" + std::to_string(i), {10.0f * static_cast<float>(i), 0, 0}, {2, 2, 2});
        block.transform().SetParent(&track.transform());
        blocks.push_back(&block);
    }
    GameObject& rider = StaticBox("Rider", {0, 0, -40}, {1, 1, 1}); // a tree that moves every step
    int frame = 0;
    // Moves the rider before stepping, to a new z each time (-41, -42 and so on), so that one tree
    // has moved at each step while the track's tree keeps still.
    auto step = [&] {
        rider.transform().SetPosition({0, 0, -40.0f - static_cast<float>(++frame)});
        Step();
    };
    auto hitAt = [](float x, float z = 0.0f, LayerMask mask = LayerMask::DefaultRaycastLayers()) {
        RaycastHit hit;
        return Physics::Raycast({x, 10, z}, Vector3::down(), hit, 20.0f, mask) ? hit.gameObject->name : "-";
    };
    // A few steps with the track at rest come first, so the writes below are made to colliders
    // that have already settled.
    for (int i = 0; i < 3; ++i)
        step();
    ASSERT_EQ(hitAt(20), "Block2");
    ASSERT_EQ(hitAt(22.5f), "-");

    // The box now spans x 17 to 23, where it was 19 to 21, so a ray at 22.5 meets it.
    blocks[2]->GetComponent<BoxCollider>()->size = Vector3(6, 2, 2);
    step();
    EXPECT_EQ(hitAt(22.5f), "Block2") << "a box grew";
    // The box now spans z 4 to 6 while its object stays put, so its old place at z 0 must be
    // empty.
    blocks[3]->GetComponent<BoxCollider>()->center = Vector3(0, 0, 5);
    step();
    EXPECT_EQ(hitAt(30, 5), "Block3") << "a box's centre moved";
    EXPECT_EQ(hitAt(30), "-");

    // The layer is written on the game object, not on the collider, and has to reach the query all
    // the same. Layer 5 answers to mask bit 5.
    blocks[4]->layer = 5;
    step();
    EXPECT_EQ(hitAt(40, 0, LayerMask(1u << 5)), "Block4") << "a box changed layer";
    EXPECT_EQ(hitAt(40, 0, LayerMask(1u << 0)), "-");

    blocks[5]->GetComponent<BoxCollider>()->isTrigger = true;
    // With the setting off, becoming a trigger shows as a miss. It is turned on again below so
    // that later rays do not depend on it.
    Physics::SetQueriesHitTriggers(false);
    step();
    EXPECT_EQ(hitAt(50), "-") << "a box became a trigger";
    Physics::SetQueriesHitTriggers(true);

    // A box switched off and on again in the still tree, and one placed into it, then the tree moved:
    // they follow, and so do the others.
    BoxCollider& switched = *blocks[1]->GetComponent<BoxCollider>();
    switched.enabled = false;
    // The step between the two writes matters: without it the box would be off and on again before
    // a step had looked at it.
    step();
    EXPECT_EQ(hitAt(10), "-");
    switched.enabled = true;
    step();
    EXPECT_EQ(hitAt(10), "Block1");
    GameObject& added = StaticBox("Added", {90, 0, 0}, {2, 2, 2});
    added.transform().SetParent(&track.transform());
    step();
    EXPECT_EQ(hitAt(90), "Added");
    // One taken out of the tree for good, then the tree moved.
    engine.DestroyImmediate(*blocks[6]);
    step();
    // The whole track moves by 100 in z, so the remaining boxes must be found there with their
    // earlier changes kept, as Block2 is at its widened edge of 22.5.
    track.transform().SetPosition({0, 0, 100});
    step();
    EXPECT_EQ(hitAt(90, 100), "Added") << "a box placed into a still tree follows it";
    EXPECT_EQ(hitAt(70, 100), "Block7");
    EXPECT_EQ(hitAt(60, 100), "-") << "the one destroyed";
    EXPECT_EQ(hitAt(22.5f, 100), "Block2");
    EXPECT_EQ(hitAt(10, 100), "Block1") << "a box switched off and on follows its tree";
    EXPECT_EQ(hitAt(90), "-");

    // A tree of one collider goes altogether while another keeps moving.
    engine.DestroyImmediate(rider);
    GameObject& other = StaticBox("Other", {0, 0, -80}, {1, 1, 1});
    for (int i = 0; i < 3; ++i) {
        other.transform().SetPosition({0, 0, -80.0f - static_cast<float>(i)});
        // Step is called directly because the step lambda would move the rider, which is now
        // destroyed.
        Step();
    }
    // The last pass, with i = 2, left the box at z -82.
    EXPECT_EQ(hitAt(0, -82), "Other");
}

} // namespace physics_test
