// Hierarchy and world pose of transforms.
#include "LifecycleProbe.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using engine::Engine;
using engine::GameObject;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// Compares each component on its own with an absolute tolerance, since rotated positions carry
// rounding error.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Starts with a turned and scaled parent and a separate child, not yet attached, so each test
// chooses how to join them. The engine is declared first because the objects are created by the
// member initialisers below it.
class TransformTest : public testing::Test {
protected:
    TransformTest()
    {
        // Ten units right, turned a quarter right, twice the size.
        parent.SetPosition({10, 0, 0});
        parent.SetRotation(Quaternion::Euler(0, 90, 0));
        parent.SetLocalScale({2, 2, 2});
        child.SetPosition({0, 0, 5});
    }
    Engine engine;
    Transform& parent = GameObject::Create("parent").transform();
    Transform& child = GameObject::Create("child").transform();
};

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalValues)
{
    // Worked through for the second case: (0, 0, 5) scaled by 2 is (0, 0, 10), the quarter turn
    // makes it (10, 0, 0), and the parent's position brings it to (20, 0, 0).
    struct Case {
        bool worldPositionStays;
        Vector3 worldPosition;
        Quaternion worldRotation;
        Vector3 lossyScale;
    };
    // Not kept: the local (0, 0, 5) is read in the parent's space, five units ahead of it, scaled by 2.
    for (Case c : {Case{true, {0, 0, 5}, Quaternion::identity(), {1, 1, 1}},
                   Case{false, {20, 0, 0}, Quaternion::Euler(0, 90, 0), {2, 2, 2}}}) {
        SCOPED_TRACE(c.worldPositionStays ? "world pose kept" : "local values kept");
        // The previous case left the child under the parent. It is detached and given its starting
        // pose again, so both cases begin alike.
        child.SetParent(nullptr, false);
        child.SetPosition({0, 0, 5});
        child.SetRotation(Quaternion::identity());
        child.SetLocalScale({1, 1, 1});

        child.SetParent(&parent, c.worldPositionStays);
        EXPECT_EQ(child.parent(), &parent);
        ExpectNear(child.position(), c.worldPosition);
        EXPECT_NEAR(Quaternion::Angle(child.rotation(), c.worldRotation), 0.0f, 0.05f);
        ExpectNear(child.lossyScale(), c.lossyScale);
        // The pose follows the parent from now on.
        Vector3 before = child.position();
        parent.SetPosition(parent.position() + Vector3(0, 3, 0));
        ExpectNear(child.position(), before + Vector3(0, 3, 0));
        // Put back so that the next case finds the parent where its expected values assume it is.
        parent.SetPosition({10, 0, 0});
    }
    // The second case ended with the child at (20, 0, 0) and twice its size through the parent.
    // Detaching with the world pose kept must turn both into the child's own values.
    child.SetParent(nullptr, true);
    EXPECT_EQ(child.parent(), nullptr);
    ExpectNear(child.position(), {20, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
}

TEST_F(TransformTest, AxesAndPointsFollowTheRotation)
{
    // A positive yaw turns right seen from above: forward becomes +x, right becomes -z.
    ExpectNear(parent.forward(), {1, 0, 0});
    ExpectNear(parent.right(), {0, 0, -1});
    ExpectNear(parent.up(), {0, 1, 0});
    // The point takes scale, rotation and position: 1 becomes 2 ahead, which is +x here, added to
    // 10. The direction below takes the rotation alone and keeps length 1, while the vector takes
    // rotation and scale but no position.
    ExpectNear(parent.TransformPoint({0, 0, 1}), {12, 0, 0});
    ExpectNear(parent.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(parent.TransformVector({0, 0, 1}), {2, 0, 0});
    Vector3 p{3, -4, 7};
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint(p)), p);
    // Unequal scales show up a wrong order of steps that an even scale would hide. Here p scales
    // to (3, -8, 28), turns to (28, -8, -3) and ends at (38, -8, -3).
    parent.SetLocalScale({1, 2, 4});
    ExpectNear(parent.InverseTransformPoint(parent.TransformPoint(p)), p);
    ExpectNear(parent.localToWorldMatrix().MultiplyPoint3x4(p), parent.TransformPoint(p));
}

TEST_F(TransformTest, ChildrenByIndexAndNoCycles)
{
    // Created under the parent before the child joins, so it takes index 0 and the child is added
    // behind it.
    Transform& second = GameObject::Create("second", &parent).transform();
    child.SetParent(&parent);
    EXPECT_EQ(parent.childCount(), 2);
    EXPECT_EQ(parent.GetChild(0), &second);
    EXPECT_EQ(parent.GetChild(1), &child);
    // Indices outside 0 to childCount - 1 give null.
    EXPECT_EQ(parent.GetChild(2), nullptr);
    EXPECT_EQ(parent.GetChild(-1), nullptr);
    EXPECT_EQ(child.GetSiblingIndex(), 1);
    EXPECT_TRUE(child.IsChildOf(parent));
    EXPECT_EQ(&child.root(), &parent);

    // A transform cannot go below its own child.
    parent.SetParent(&child);
    // The refused call leaves the parent where it was, still a root.
    EXPECT_EQ(parent.parent(), nullptr);

    second.SetParent(nullptr);
    EXPECT_EQ(parent.childCount(), 1);
    // Removing the first child closes the gap, so the remaining one moves from index 1 to 0.
    EXPECT_EQ(parent.GetChild(0), &child);
}

TEST_F(TransformTest, MovingUnderAnInactiveParentDisablesTheChild)
{
    // Added while the child is active, which counts as the first enable. Detaching from the
    // inactive parent at the end gives the second.
    auto& probe = child.gameObject().AddComponent<coretest::LifecycleProbe>();
    parent.gameObject().SetActive(false);
    child.SetParent(&parent);
    // Nobody called SetActive on the child itself: its state follows the parent it was moved
    // under, and comes back once it is a root again.
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_EQ(probe.disables, 1);
    child.SetParent(nullptr);
    EXPECT_TRUE(child.gameObject().activeInHierarchy());
    EXPECT_EQ(probe.enables, 2);
}

} // namespace

namespace {

// The world pose of a grandchild, read, then read again after each kind of change anywhere above it (or
// beside it): every answer must be the one a fresh chain worked out from scratch gives.
TEST(TransformWorldPose, ReadsFollowEveryChangeOnTheWayUp)
{
    Engine e;
    Transform& top = e.CreateGameObject("Top").transform();
    Transform& mid = e.CreateGameObject("Mid", &top).transform();
    Transform& leaf = e.CreateGameObject("Leaf", &mid).transform();
    Transform& beside = e.CreateGameObject("Beside", &top).transform();
    Transform& elsewhere = e.CreateGameObject("Elsewhere").transform();
    elsewhere.SetLocalPosition({0, 100, 0});
    elsewhere.SetLocalRotation(Quaternion::Euler(0, 0, 30));
    top.SetLocalPosition({10, 0, 0});
    mid.SetLocalPosition({0, 2, 0});
    leaf.SetLocalPosition({0, 0, 3});

    // What the chain gives, composed by hand from the local values.
    auto expected = [&](Vector3& position, Quaternion& rotation) {
        position = leaf.localPosition();
        std::vector<const Transform*> down;
        for (const Transform* t = leaf.parent(); t; t = t->parent()) {
            // Each step takes the position from one ancestor's space into the space above it:
            // scale first, then rotation, then offset. The loop ends at the root, whose parent is
            // null.
            position = t->localPosition() + t->localRotation() * Vector3::Scale(t->localScale(), position);
            // Inserting at the front turns the upward walk into a list from the root down, the
            // order in which the rotations must be multiplied.
            down.insert(down.begin(), t);
        }
        rotation = Quaternion::identity();
        // The root's rotation is taken as it is and the others are multiplied on from the left.
        // The results are compared with EXPECT_EQ rather than ExpectNear, and regrouping
        // floating-point products can change their last digits.
        for (size_t i = 0; i < down.size(); ++i)
            rotation = i == 0 ? down[i]->localRotation() : rotation * down[i]->localRotation();
        rotation = rotation * leaf.localRotation();
    };
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    // The changes run in order on the same objects and add up, so an entry relies on those before
    // it: "that root" and "the old top" make sense only after the middle has moved under
    // Elsewhere.
    const Change changes[] = {
        {"nothing", [] {}},
        {"the top moves", [&] { top.SetLocalPosition({-4, 1, 7}); }},
        {"the top turns", [&] { top.SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"the top grows", [&] { top.SetLocalScale({2, 2, 2}); }},
        {"the middle turns", [&] { mid.SetLocalRotation(Quaternion::Euler(45, 0, 0)); }},
        {"a sibling moves", [&] { beside.SetLocalPosition({50, 50, 50}); }},
        {"the leaf itself turns", [&] { leaf.SetLocalRotation(Quaternion::Euler(0, 0, 10)); }},
        {"the middle goes under another root, keeping its local values", [&] { mid.SetParent(&elsewhere, false); }},
        {"that root moves", [&] { elsewhere.SetLocalPosition({3, 3, 3}); }},
        {"the old top moves", [&] { top.SetLocalPosition({9, 9, 9}); }},
        {"the middle comes back keeping its world pose", [&] { mid.SetParent(&top, true); }},
        {"world setters on the middle", [&] { mid.SetPositionAndRotation({1, 2, 3}, Quaternion::Euler(5, 6, 7)); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        (void)leaf.position();
        (void)leaf.rotation();
        // The leaf's world pose was read just before this, so an answer remembered from then would
        // be out of date now and fail the checks below.
        change.apply();
        Vector3 position;
        Quaternion rotation;
        expected(position, rotation);
        // The second read, with nothing changed in between, must give the same answer as the
        // first.
        for (int read = 0; read < 2; ++read) {
            EXPECT_EQ(leaf.position(), position);
            EXPECT_EQ(leaf.rotation(), rotation);
        }
        // The middle always has a parent here, either Top or Elsewhere. Its own world position is
        // checked too, so an error halfway up the chain does not go unnoticed.
        EXPECT_EQ(mid.position(), mid.parent()->TransformPoint(mid.localPosition()));
    }
}

} // namespace
