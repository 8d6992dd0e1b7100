/*
 * Builds a ten-bone character from boxes tied together by joints and checks that it falls, follows
 * its root while kinematic, and holds together once released. BuildRagdoll calls AddBone from the
 * hips outwards, and each call records the body, its parent and the joint's point in both their
 * spaces. The tests later turn these two points back into world space, where the gap between them
 * shows how far a joint has drifted. The objects are nested, so moving the hips between steps
 * carries the whole character.
 */
#include "PhysicsScene.h"

#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/Physics.h"

#include <cmath>

namespace physics_test {

class Ragdoll : public PhysicsScene {
protected:
    struct Bone {
        Rigidbody* body;
        Rigidbody* parent;
        Vector3 anchor;       // in the bone's space
        Vector3 parentAnchor; // the same point in the parent's space, as built
    };
    // Filled in build order, parents before children: the hips come first and the shin on the +x
    // side last, which the tests reach through bones.back().
    std::vector<Bone> bones;

    // Bones nest like a character's skeleton; each joint sits at the bone's top end.
    Rigidbody& AddBone(const std::string& name, Rigidbody* parent, const Vector3& worldPos, const Vector3& size,
                       bool hinge)
    {
        GameObject& go = engine.CreateGameObject(name, parent ? &parent->transform() : nullptr);
        go.transform().SetPosition(worldPos);
        auto& rb = go.AddComponent<Rigidbody>();
        rb.mass = 2.0f;
        rb.drag = 0.2f;
        rb.angularDrag = 0.2f;
        go.AddComponent<BoxCollider>().size = size;
        if (parent) {
            // Half the height above the bone's centre. A forearm centred at 0.1 with height 0.4
            // has its joint at 0.3, which is also the lower end of the arm above it: 0.5 - 0.2.
            Vector3 anchor{0, size.y * 0.5f, 0};
            if (hinge) {
                auto& j = go.AddComponent<HingeJoint>();
                j.connectedBody = parent;
                j.anchor = anchor;
                j.useLimits = true;
                j.limits = {0.0f, 120.0f};
            } else {
                auto& j = go.AddComponent<CharacterJoint>();
                j.connectedBody = parent;
                j.anchor = anchor;
                j.axis = {0, 1, 0};
                j.swingAxis = {1, 0, 0};
            }
            // The anchor goes through world space into the parent's space while the bones still
            // stand as placed. For the forearm that gives 0.3 - 0.5 = -0.2 along the arm's y.
            bones.push_back({&rb, parent, anchor, parent->transform().InverseTransformPoint(go.transform().TransformPoint(anchor))});
        } else {
            bones.push_back({&rb, nullptr, {}, {}});
        }
        return rb;
    }

    Rigidbody& BuildRagdoll(const Vector3& at)
    {
        Rigidbody& hips = AddBone("Hips", nullptr, at, {0.4f, 0.3f, 0.25f}, false);
        Rigidbody& spine = AddBone("Spine", &hips, at + Vector3(0, 0.45f, 0), {0.4f, 0.6f, 0.25f}, false);
        // Each side adds four bones, so hips, spine and 2 * 4 limbs make ten, and every bone but
        // the hips brings one joint.
        for (float side : {-1.0f, 1.0f}) {
            Rigidbody& arm = AddBone("Arm", &spine, at + Vector3(side * 0.3f, 0.5f, 0), {0.12f, 0.4f, 0.12f}, false);
            AddBone("Forearm", &arm, at + Vector3(side * 0.3f, 0.1f, 0), {0.1f, 0.4f, 0.1f}, true);
            Rigidbody& thigh = AddBone("Thigh", &hips, at + Vector3(side * 0.12f, -0.4f, 0), {0.15f, 0.5f, 0.15f}, false);
            AddBone("Shin", &thigh, at + Vector3(side * 0.12f, -0.9f, 0), {0.12f, 0.5f, 0.12f}, true);
        }
        return hips;
    }
};

TEST_F(Ragdoll, TenBodiesOnNineJointsFallAndComeToRest)
{
    Ground();
    Rigidbody& hips = BuildRagdoll({0, 3, 0});
    ASSERT_EQ(bones.size(), 10u);
    ASSERT_EQ(engine.FindObjectsOfType<Joint>().size(), 9u);
    // Turning the hips tilts all the nested bones with them, so the character starts its fall
    // askew but still assembled.
    hips.transform().SetRotation(Quaternion::Euler(30, 0, 20));
    hips.AddForce({3, 0, 1}, ForceMode::VelocityChange);
    Step();
    for (auto* j : engine.FindObjectsOfType<Joint>())
        EXPECT_TRUE(j->isConnected());

    float lowest = 100.0f;
    // 300 steps of 0.02 s are 6 s. The lowest bone centre is tracked on every step, so a dip that
    // is later undone still counts.
    for (int i = 0; i < 300; ++i) {
        Step();
        for (auto& b : bones)
            lowest = std::min(lowest, b.body->transform().position().y);
    }
    EXPECT_GT(lowest, -0.02f) << "no limb sank into the ground";
    EXPECT_LT(hips.transform().position().y, 0.6f) << "it fell down";
    EXPECT_LT(hips.velocity().magnitude(), 0.05f) << "and came to rest";
    for (auto& b : bones) {
        EXPECT_LT(b.body->velocity().magnitude(), 0.1f) << b.body->gameObject().name;
        if (!b.parent)
            continue;
        // Both points were one and the same when built; the distance between them now is the
        // joint's error, allowed up to 0.03.
        Vector3 mine = b.body->transform().TransformPoint(b.anchor);
        Vector3 theirs = b.parent->transform().TransformPoint(b.parentAnchor);
        EXPECT_LT(Vector3::Distance(mine, theirs), 0.03f) << b.body->gameObject().name << " stays on its joint";
    }
}

TEST_F(Ragdoll, KinematicBonesFollowTheirMovingParent)
{
    Rigidbody& hips = BuildRagdoll({0, 3, 0});
    for (auto& b : bones)
        b.body->isKinematic = true;
    Step();
    // A copy of the position before the move, for the +x side shin at (0.12, 2.1, 0).
    Vector3 shin = bones.back().body->transform().position();
    hips.transform().SetPosition({5, 3, 0});
    Step();
    RaycastHit hit;
    // The ray runs along +z through the place where the shin should be after a move of 5 in x. At
    // that height of 2.1 the thigh, which ends at 2.35, is not in the way.
    ASSERT_TRUE(Physics::Raycast(shin + Vector3(5, 0, -5), Vector3::forward(), hit));
    EXPECT_EQ(hit.gameObject->name, "Shin") << "the bone's collider moved with the model";
    EXPECT_NEAR(bones.back().body->position().x, shin.x + 5.0f, 1e-4f);

    for (auto& b : bones)
        b.body->isKinematic = false;
    // In 0.4 s a free fall covers about 0.8, so hips starting at 3 end well below 2.5.
    Step(20);
    EXPECT_LT(hips.transform().position().y, 2.5f) << "released, it drops";
}

TEST_F(Ragdoll, BonesWaitingWithoutCollidersFallOnTheirJointsOnceReleased)
{
    // A character before its crash: kinematic bones with their colliders off, carried along by the rider.
    Ground();
    Rigidbody& hips = BuildRagdoll({0, 3, 0});
    for (auto& b : bones) {
        b.body->isKinematic = true;
        b.body->gameObject().GetComponent<BoxCollider>()->enabled = false;
    }
    for (int i = 0; i < 10; ++i) {
        hips.transform().SetPosition({static_cast<float>(i), 3, 0});
        Step();
    }
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({9, 10, 0}, Vector3::down(), hit, 6.0f)) << "nothing of it can be touched";

    // The crash: colliders on, bodies dynamic, and it must fall as one piece.
    for (auto& b : bones) {
        // Each collider and body is switched within the same gap between steps, so no step runs
        // with the character half released.
        b.body->gameObject().GetComponent<BoxCollider>()->enabled = true;
        b.body->isKinematic = false;
    }
    hips.AddForce({2, 0, 0}, ForceMode::VelocityChange);
    Step();
    for (auto* j : engine.FindObjectsOfType<Joint>())
        EXPECT_TRUE(j->isConnected());
    Step(300);
    EXPECT_LT(hips.transform().position().y, 0.6f) << "it fell down";
    EXPECT_LT(hips.velocity().magnitude(), 0.05f) << "and came to rest";
    for (auto& b : bones) {
        if (!b.parent)
            continue;
        // The anchors date from the build, so this also shows that being carried 9 units without
        // colliders did not shift the joints.
        Vector3 mine = b.body->transform().TransformPoint(b.anchor);
        Vector3 theirs = b.parent->transform().TransformPoint(b.parentAnchor);
        EXPECT_LT(Vector3::Distance(mine, theirs), 0.03f) << b.body->gameObject().name << " stays on its joint";
    }
}

} // namespace physics_test
