#include "PhysicsScene.h"

#include "engine/physics/FixedJoint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"

namespace physics_test {

class Sleeping : public PhysicsScene {
protected:
    // A crate dropped from a little height onto the ground, left to settle.
    Rigidbody& Dropped(float sleepThreshold)
    {
        Ground();
        Rigidbody& rb = Crate("Crate", {0, 1.0f, 0}, {1, 1, 1});
        rb.sleepThreshold = sleepThreshold;
        return rb;
    }

    // Frames until the body is asleep, or -1 within the limit.
    int FramesUntilAsleep(Rigidbody& rb, int limit)
    {
        for (int i = 1; i <= limit; ++i) {
            Step();
            if (rb.IsSleeping())
                return i;
        }
        return -1;
    }
};

TEST_F(Sleeping, ABodyWithAThresholdFallsAsleepAtRestAndOneWithoutNever)
{
    struct Case {
        float threshold;
        bool sleeps;
    };
    for (const Case c : {Case{0.0f, false}, Case{0.08f, true}}) {
        Rigidbody& rb = Dropped(c.threshold);
        const int frames = FramesUntilAsleep(rb, 400); // 8 s
        EXPECT_EQ(frames > 0, c.sleeps) << c.threshold;
        if (c.sleeps) {
            // Two seconds at rest first: the drop and the settling come before that.
            EXPECT_GT(frames, 100);
            EXPECT_EQ(rb.velocity().magnitude(), 0.0f);
            const Vector3 at = rb.position();
            Step(50);
            EXPECT_TRUE(rb.IsSleeping());
            EXPECT_EQ(rb.position(), at) << "asleep it stays where it lay";
            EXPECT_NEAR(at.y, 0.5f, 0.05f) << "on the ground, not in it";
        }
        engine.Destroy(rb.gameObject());
        engine.Destroy(*GameObject::Find("Ground"));
        Step();
    }
}

TEST_F(Sleeping, APushOrATouchWakesIt)
{
    Rigidbody& rb = Dropped(0.08f);
    ASSERT_GT(FramesUntilAsleep(rb, 400), 0);
    rb.AddForce({0, 0, 5}, ForceMode::VelocityChange);
    Step();
    EXPECT_FALSE(rb.IsSleeping());
    EXPECT_GT(rb.velocity().z, 1.0f);

    ASSERT_GT(FramesUntilAsleep(rb, 600), 0) << "and falls asleep again once it stops";
    const Vector3 at = rb.position();
    Rigidbody& ball = Ball("Ball", at + Vector3(0, 3, 0), 0.5f, 5.0f);
    Step(40);
    EXPECT_FALSE(rb.IsSleeping()) << "a ball landing on it wakes it";
    EXPECT_FALSE(ball.IsSleeping());
}

TEST_F(Sleeping, JointedBodiesSleepTogetherAndAHeldOneKeepsItsNeighbourAwake)
{
    Ground();
    Rigidbody& a = Crate("A", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody& b = Crate("B", {1.2f, 0.5f, 0}, {1, 1, 1});
    a.sleepThreshold = b.sleepThreshold = 0.08f;
    b.gameObject().AddComponent<FixedJoint>().connectedBody = &a;
    ASSERT_GT(FramesUntilAsleep(a, 400), 0);
    EXPECT_TRUE(b.IsSleeping()) << "the pair falls asleep as one";

    b.sleepThreshold = 0.0f; // B now never sleeps, so neither may A while they are joined
    b.WakeUp();
    EXPECT_EQ(FramesUntilAsleep(a, 300), -1);
}

// Rays whose layers hold few objects are answered without the broadphase tree; the answers must be the
// same as the tree's, through objects coming, going and changing layer.
class FewObjectRays : public PhysicsScene {
protected:
    static constexpr int kGround = 10, kCoins = 15, kProps = 13;
    void SetUp() override
    {
        StaticBox("Ground", {0, -0.5f, 0}, {400, 1, 400}, kGround);
        for (int i = 0; i < 150; ++i) { // far more than a direct test takes at once: a ray along them takes the tree
            GameObject& coin = StaticBox("Coin", {static_cast<float>(i % 15) * 4 - 28, 1, static_cast<float>(i / 15) * 4 - 20},
                                         {1, 1, 1}, kCoins);
            coin.GetComponent<BoxCollider>()->isTrigger = true;
        }
        Step();
    }
    std::string Hit(const Vector3& from, LayerMask mask, float distance = 100.0f)
    {
        RaycastHit hit;
        return Physics::Raycast(from, Vector3::down(), hit, distance, mask) ? hit.gameObject->name : "-";
    }
};

TEST_F(FewObjectRays, AnswerAsTheTreeDoes)
{
    const Vector3 overCoin(0, 10, 0), beside(1.9f, 10, 1.9f);
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kGround)), "Ground");
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kCoins)), "Coin") << "many objects, a few of them near the ray";
    EXPECT_EQ(Hit(beside, LayerMask::Of(kCoins)), "-");
    RaycastHit along;
    ASSERT_TRUE(Physics::Raycast({-28, 1, -60}, Vector3::forward(), along, 200.0f, LayerMask::Of(kCoins)))
        << "a ray along all the rows";
    EXPECT_NEAR(along.distance, 39.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-28, 1, 60}, Vector3::back(), along, 200.0f, LayerMask::Of(kCoins)));
    EXPECT_NEAR(along.distance, 60.0f - 16.5f, 1e-3f);
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kGround), 9.0f), "-") << "the ray ends short of the ground";

    // A prop and a body arrive on the ground's layer, one after the other, and leave again.
    GameObject& prop = StaticBox("Prop", {0, 2, 0}, {2, 2, 2}, kGround);
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kGround)), "Prop") << "found before any step";
    Rigidbody& body = Crate("Body", {0, 5, 0}, {1, 1, 1});
    body.isKinematic = true;
    body.gameObject().layer = kGround;
    Step();
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kGround)), "Body");
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kProps)), "-");
    engine.Destroy(body.gameObject());
    Step();
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kGround)), "Prop");

    // The prop moves to another layer: from the next step it is found there and no longer here.
    prop.layer = kProps;
    Step();
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kProps)), "Prop");
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kGround)), "Ground");
    prop.GetComponent<BoxCollider>()->enabled = false;
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kProps)), "-");
    prop.GetComponent<BoxCollider>()->enabled = true;
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kProps)), "Prop");

    // Moved by code far down the track, it is found where it went from the next step on.
    StaticBox("Post", {0, 1, -150}, {1, 2, 1}, kProps);
    Step();
    EXPECT_EQ(Hit({0, 10, -150}, LayerMask::Of(kProps)), "Post");
    prop.transform().SetPosition({0, 2, 150});
    Step();
    EXPECT_EQ(Hit({0, 10, 150}, LayerMask::Of(kProps)), "Prop");
    EXPECT_EQ(Hit(overCoin, LayerMask::Of(kProps)), "-");
    EXPECT_EQ(Hit({0, 10, -150}, LayerMask::Of(kProps)), "Post");
}

} // namespace physics_test
