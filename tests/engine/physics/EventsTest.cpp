/*
 * Runs small physics scenes step by step and checks which trigger and collision calls reach the
 * objects, how often and with what contact data. A test places bodies, adds an EventLog to the
 * objects it listens on, advances the world with Step and then counts the recorded entries. The
 * log has to be added before the step that brings the touch about, or the enter call is missed.
 * Other tests judge by where the bodies end up: layers, ignored pairs, materials and boxes meeting
 * at their edges.
 */
#include "PhysicsScene.h"

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"

#include <algorithm>

namespace physics_test {

// The fixture adds one shared scene to PhysicsScene; the tests that need a trigger crossing start
// from it and differ in what they do half way.
class Events : public PhysicsScene {
protected:
    // A static trigger box at the origin and a ball gliding through it along +x, starting at x = -4.
    struct Pass {
        EventLog* onTrigger;
        EventLog* onBall;
        Rigidbody* ball;
        BoxCollider* trigger;
    };
    // Builds the crossing without stepping, so the caller decides when time passes. The zone
    // reaches from -1 to 1 on each axis.
    Pass TriggerPass()
    {
        GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
        auto* trigger = zone.GetComponent<BoxCollider>();
        trigger->isTrigger = true;
        auto* onTrigger = &zone.AddComponent<EventLog>();
        Rigidbody& ball = Ball("Ball", {-4, 0, 0});
        // Without gravity the ball keeps y = 0, so its x alone tells whether it is inside.
        ball.useGravity = false;
        ball.SetVelocity({5, 0, 0}); // 0.1 a step
        return {onTrigger, &ball.gameObject().AddComponent<EventLog>(), &ball, trigger};
    }
};

TEST_F(Events, TriggerEntersOnceWhileInsideAndExitsOnLeaving)
{
    Pass p = TriggerPass();
    // At 0.1 a step the centre is now at x = -2, still half a unit short of touching.
    Step(20); // the ball's front reaches the zone at x = -1.5
    EXPECT_EQ(p.onTrigger->Count("TriggerEnter"), 0);
    // After 40 steps the centre is at x = 0, in the middle of the zone. It has been inside for
    // many steps, yet one enter is expected.
    Step(20);
    ASSERT_EQ(p.onTrigger->Count("TriggerEnter"), 1);
    EXPECT_EQ(p.onTrigger->entries[0].other, "Ball");
    ASSERT_EQ(p.onBall->Count("TriggerEnter"), 1) << "both sides hear of it";
    EXPECT_EQ(p.onBall->entries[0].other, "Zone");
    EXPECT_EQ(p.onTrigger->Count("TriggerExit"), 0);
    EXPECT_NEAR(p.ball->velocity().x, 5.0f, 1e-5f) << "a trigger does not push";

    // Step 70 puts the centre at x = 3, well past the 1.5 where the ball lets go of the zone.
    Step(30);
    EXPECT_EQ(p.onTrigger->Count("TriggerEnter"), 1);
    EXPECT_EQ(p.onTrigger->Count("TriggerExit"), 1);
    EXPECT_EQ(p.onBall->Count("TriggerExit"), 1);
    // Trigger contact must not be reported as a collision as well.
    EXPECT_EQ(p.onTrigger->Count("CollisionEnter"), 0);
}

TEST_F(Events, NoEventAfterTheColliderIsDisabled)
{
    Pass p = TriggerPass();
    Step(40);
    ASSERT_EQ(p.onTrigger->Count("TriggerEnter"), 1);
    // Switched off while the ball is in the middle of it. The next 40 steps carry the ball to x =
    // 4, where an exit would have been reported had the trigger stayed on.
    p.trigger->enabled = false;
    Step(40);
    EXPECT_EQ(p.onTrigger->entries.size(), 1u) << "the pair ends quietly";
    EXPECT_EQ(p.onBall->entries.size(), 1u);
    // The sphere lies wholly inside the zone's box, so an empty answer shows that queries skip a
    // disabled collider too. The ball is far away by now.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 0}, 0.5f).empty());
}

TEST_F(Events, AStaticTriggerAndAStaticColliderNeverMeet)
{
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& log = zone.AddComponent<EventLog>();
    // The rock spans x from 0 to 1, inside the zone, so the silence comes from neither side having
    // a body and not from a gap.
    StaticBox("Rock", {0.5f, 0, 0}, {1, 1, 1});
    Step(3);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(Events, DestroyingAnObjectMidContactLeavesNoStaleCalls)
{
    Pass p = TriggerPass();
    Step(40);
    ASSERT_EQ(p.onTrigger->Count("TriggerEnter"), 1);
    engine.Destroy(p.ball->gameObject());
    Step(10);
    // The entry from the enter is all there is: the destroyed ball causes no exit call.
    EXPECT_EQ(p.onTrigger->entries.size(), 1u);

    // A behaviour that destroys the other side while the calls of one step are being handed out.
    struct Breaker final : Behaviour {
        void OnCollisionEnter(const Collision& c) override
        {
            // The ground also triggers this call, so the name is checked before anything is
            // destroyed.
            if (c.gameObject->name == "B")
                gameObject().engine().DestroyImmediate(*c.gameObject);
        }
    };
    Ground();
    // The ball has a radius of 0.5, so at y = 0.49 it starts 0.01 into the ground. B stands 0.98
    // away and overlaps it by 0.02, which makes both contacts begin in the same step.
    Rigidbody& a = Ball("A", {20, 0.49f, 0});
    a.gameObject().AddComponent<Breaker>();
    auto& logA = a.gameObject().AddComponent<EventLog>();
    Rigidbody& b = Ball("B", {20.98f, 0.49f, 0});
    // A Ref can be asked whether its target is still there; a plain reference would dangle once B
    // is destroyed.
    Ref<EventLog> logB = &b.gameObject().AddComponent<EventLog>();
    Step(1);
    EXPECT_EQ(GameObject::Find("B"), nullptr);
    EXPECT_FALSE(logB);
    ASSERT_EQ(logA.Count("CollisionEnter"), 1) << "A hears of the ground, not of the B that is gone";
    EXPECT_EQ(logA.entries[0].other, "Ground");
    Step(3);
    // No late enter or exit for B may turn up in the following steps.
    EXPECT_EQ(logA.entries.size(), 1u);
}

TEST_F(Events, ContactNormalPointsFromTheOtherColliderTowardThisOne)
{
    Ground();
    auto& groundLog = GameObject::Find("Ground")->AddComponent<EventLog>();
    Rigidbody& ball = Ball("Ball", {0, 3, 0});
    auto& ballLog = ball.gameObject().AddComponent<EventLog>();
    // Long enough for the ball to fall 2.5 units and come to rest, so the log also covers the time
    // of lying still.
    Step(60);
    ASSERT_EQ(ballLog.Count("CollisionEnter"), 1);
    const Collision& hit = ballLog.Last("CollisionEnter")->collision;
    EXPECT_EQ(hit.gameObject->name, "Ground");
    // The ground is static and has no body to report.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_GE(hit.contactCount(), 1);
    const ContactPoint& cp = hit.GetContact(0);
    EXPECT_NEAR(cp.normal.y, 1.0f, 1e-3f) << "the ground pushes the ball up";
    EXPECT_NEAR(cp.point.y, 0.0f, 0.15f) << "within one step's fall of the surface";
    EXPECT_LE(cp.separation, 0.01f);
    // The pair is given from the listener's side, so thisCollider belongs to the ball in the
    // ball's log.
    EXPECT_EQ(cp.thisCollider, ball.gameObject().GetComponent<SphereCollider>());
    EXPECT_EQ(cp.otherCollider, GameObject::Find("Ground")->GetComponent<BoxCollider>());
    // The relative velocity is that of the other side minus one's own: the ground's 0 minus a
    // negative fall speed is positive. The ground's log below shows the same speed with the sign
    // turned.
    EXPECT_GT(hit.relativeVelocity.y, 5.0f) << "the ground comes up at the falling ball";

    ASSERT_EQ(groundLog.Count("CollisionEnter"), 1);
    const Collision& seen = groundLog.Last("CollisionEnter")->collision;
    // Seen from the ground the other side is a body, so here the pointer is set.
    EXPECT_EQ(seen.rigidbody, &ball);
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f) << "seen from the ground, the ball pushes down";
    EXPECT_LT(seen.relativeVelocity.y, -5.0f);

    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.05f) << "it rests on the ground";
    EXPECT_EQ(ballLog.Count("CollisionExit"), 0) << "resting is one long contact";
    // Moving the ball through its transform breaks the contact without any bounce, and both sides
    // must still get their exit.
    ball.transform().SetPosition({0, 10, 0});
    Step(2);
    EXPECT_EQ(ballLog.Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog.Count("CollisionExit"), 1);
    // By the time of the exit nothing touches any more, so there are no points to report.
    EXPECT_TRUE(ballLog.Last("CollisionExit")->collision.contacts.empty());
}

TEST_F(Events, ChildCollidersReportToTheirObjectAndToTheBody)
{
    Ground();
    GameObject& root = engine.CreateGameObject("Rider");
    root.transform().SetPosition({0, 2, 0});
    // The only body in the scene apart from the children: foot and head have colliders but no
    // Rigidbody and move as parts of the root.
    Rigidbody& rb = root.AddComponent<Rigidbody>();
    auto& rootLog = root.AddComponent<EventLog>();
    GameObject& foot = engine.CreateGameObject("Foot", &root.transform());
    // The foot's centre starts at y = 1 and its box is 0.5 high, so it meets the ground before the
    // rest and comes to lie at y = 0.25.
    foot.transform().SetLocalPosition({0, -1, 0});
    auto& footBox = foot.AddComponent<BoxCollider>();
    footBox.size = {0.5f, 0.5f, 0.5f};
    auto& footLog = foot.AddComponent<EventLog>();
    GameObject& head = engine.CreateGameObject("Head", &root.transform());
    head.transform().SetLocalPosition({0, 1, 0});
    head.AddComponent<SphereCollider>();
    Step(50);
    ASSERT_EQ(footLog.Count("CollisionEnter"), 1);
    // The contact names the child's collider, which is how a listener can tell which part was hit.
    EXPECT_EQ(footLog.Last("CollisionEnter")->collision.GetContact(0).thisCollider, &footBox);
    EXPECT_EQ(rootLog.Count("CollisionEnter"), 1) << "the body's object hears of its parts' contacts";
    EXPECT_NEAR(foot.transform().position().y, 0.25f, 0.05f);
    EXPECT_EQ(footBox.attachedRigidbody(), &rb);
}

TEST_F(Events, LayerMatrixAndIgnoredPairsLetBodiesPassThrough)
{
    GameObject& ground = Ground();
    ground.layer = Layer::Ground;
    Rigidbody& ball = Ball("Ball", {0, 1, 0});
    ball.gameObject().layer = Layer::Obstracle;
    Rigidbody& other = Ball("Other", {5, 1, 0});
    Physics::IgnoreLayerCollision(Layer::Ground, Layer::Obstracle);
    // Asked with the layers in the opposite order, because the rule holds for the pair and not for
    // a direction.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(Layer::Obstracle, Layer::Ground));
    // This rule names two colliders and leaves the layers out of it, so the second ball passes
    // through for a different reason than the first.
    Physics::IgnoreCollision(*other.gameObject().GetComponent<Collider>(), *ground.GetComponent<Collider>());
    Step(50);
    EXPECT_LT(ball.transform().position().y, -2.0f) << "its layer ignores the ground's";
    EXPECT_LT(other.transform().position().y, -2.0f) << "the pair is ignored";

    // Neither rule covers this ball. It shows that the ground is still solid for the rest.
    Rigidbody& third = Ball("Third", {-5, 1, 0});
    Step(50);
    EXPECT_NEAR(third.transform().position().y, 0.5f, 0.05f) << "others still land";

    // Switching the layer of a resting body takes effect at once.
    third.gameObject().layer = Layer::Obstracle;
    // A contact kept alive from earlier steps must be judged again under the new layer, or the
    // ball would go on resting.
    Step(50);
    EXPECT_LT(third.transform().position().y, -1.0f);
}

TEST_F(Events, KinematicBodyWithTriggerFindsStaticTriggersAndAddedBodiesJoinColliders)
{
    GameObject& zone = StaticBox("Zone", {0, 0, 0}, {2, 2, 2});
    zone.GetComponent<BoxCollider>()->isTrigger = true;
    auto& zoneLog = zone.AddComponent<EventLog>();

    GameObject& probe = engine.CreateGameObject("Probe");
    probe.transform().SetPosition({-5, 0, 0});
    // A kinematic body is moved by its transform and not by forces, but it still counts as a body
    // when pairs are looked for.
    probe.AddComponent<Rigidbody>().isKinematic = true;
    probe.AddComponent<CapsuleCollider>().isTrigger = true;
    // One step outside the zone first, so the enter comes from the move and not from starting
    // inside.
    Step();
    probe.transform().SetPosition({0, 0, 0});
    Step(2);
    EXPECT_EQ(zoneLog.Count("TriggerEnter"), 1);

    // A static box given a body afterwards becomes that body's and falls.
    GameObject& crate = StaticBox("Crate", {10, 5, 0}, {1, 1, 1});
    // The crate has to go through a step as a static collider before it gets its body; otherwise
    // the change would not be exercised.
    Step();
    auto& rb = crate.AddComponent<Rigidbody>();
    Step(10);
    // Ten steps are short, so a small drop from y = 5 is enough to show that it falls.
    EXPECT_LT(crate.transform().position().y, 4.9f);
    EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
}

TEST_F(Events, BouncinessAndFrictionFromMaterials)
{
    Ground();
    auto bouncy = std::make_shared<PhysicMaterial>();
    bouncy->bounciness = 1.0f;
    // With Maximum the larger bounciness of the two colliders counts, so the ground's own material
    // cannot dampen the bounce.
    bouncy->bounceCombine = PhysicMaterialCombine::Maximum;
    Rigidbody& ball = Ball("Bouncy", {0, 3, 0});
    ball.gameObject().GetComponent<Collider>()->material = bouncy;
    Rigidbody& dull = Ball("Dull", {5, 3, 0});
    float highest = 0.0f;
    // Lets the first fall pass before heights are recorded. The ball starts at y = 3, which would
    // satisfy the check below without any bounce.
    Step(40);
    for (int i = 0; i < 60; ++i) {
        Step();
        highest = std::max(highest, ball.transform().position().y);
    }
    EXPECT_GT(highest, 1.5f) << "the bouncy ball comes back up";
    EXPECT_NEAR(dull.transform().position().y, 0.5f, 0.05f);

    auto ice = std::make_shared<PhysicMaterial>();
    ice->dynamicFriction = ice->staticFriction = 0.0f;
    // With Minimum the smaller friction counts, so the 0 of the ice holds whatever the ground has.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    Rigidbody& slider = Crate("Slider", {-10, 0.5f, 0}, {1, 1, 1});
    slider.gameObject().GetComponent<Collider>()->material = ice;
    Rigidbody& sticky = Crate("Sticky", {-10, 0.5f, 10}, {1, 1, 1});
    // Both crates settle before the push, so they start to slide from a steady contact.
    Step(5);
    slider.SetVelocity({3, 0, 0});
    sticky.SetVelocity({3, 0, 0});
    Step(25);
    EXPECT_NEAR(slider.velocity().x, 3.0f, 0.05f) << "no friction on ice";
    EXPECT_LT(sticky.velocity().x, 0.5f);
}

// A block cut into a grid of touching cubes, as a shatter leaves it; only the middle one listens.
// A shatter's end: many colliders leave the world in one frame while their pairs are still touching.
TEST_F(Events, ACrowdLeavingInOneFrameEndsItsPairsQuietlyAndThePairsLeftGoOn)
{
    auto& groundLog = Ground().AddComponent<EventLog>();
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 9; ++i)
        crates.push_back(&Crate("Crate" + std::to_string(i), {static_cast<float>(i) * 2.0f, 0.5f, 0}, {1, 1, 1}));
    Step(5);
    // The crates are 1 wide and 2 apart, so they do not touch one another, and each brings the
    // ground one enter.
    ASSERT_EQ(groundLog.Count("CollisionEnter"), 9);

    for (int i : {0, 2, 4, 6, 8})
        engine.Destroy(crates[static_cast<size_t>(i)]->gameObject());
    // Switched off and on between two steps, a collider's touch begins afresh.
    auto* box = crates[1]->gameObject().GetComponent<BoxCollider>();
    // The pair with the old touch must be dropped here although the collider is on again by the
    // next step. That gives the tenth enter, 9 + 1.
    box->enabled = false;
    box->enabled = true;
    Step(5);
    EXPECT_EQ(groundLog.Count("CollisionExit"), 0) << "the pairs of those gone end quietly";
    EXPECT_EQ(groundLog.Count("CollisionEnter"), 10);
    EXPECT_EQ(groundLog.Last("CollisionEnter")->other, "Crate1");
    // Five of nine are gone, which leaves crates 1, 3, 5 and 7.
    EXPECT_EQ(world.bodyCount(), 4);

    // Lifted straight up from its place at x = 6. This pair outlived the crowd's leaving and must
    // still report a proper exit.
    crates[3]->transform().SetPosition({6, 5, 0});
    Step();
    ASSERT_EQ(groundLog.Count("CollisionExit"), 1);
    EXPECT_EQ(groundLog.Last("CollisionExit")->other, "Crate3");
    for (int i : {1, 5, 7})
        EXPECT_NEAR(crates[static_cast<size_t>(i)]->transform().position().y, 0.5f, 0.02f) << "still resting";
}

TEST_F(Events, AGridOfTouchingCubesMeetsFaceNeighboursAndOneListenerHearsThem)
{
    Ground();
    const float s = 0.25f;
    EventLog* log = nullptr;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 3; ++z) {
                std::string name = "Cube" + std::to_string(x) + std::to_string(y) + std::to_string(z);
                // The half added to y puts the lowest layer's centres at half a cube, so its
                // bottom faces lie on the ground. The names carry the grid position as x, y and z.
                Rigidbody& rb = Crate(name, Vector3(static_cast<float>(x), static_cast<float>(y) + 0.5f,
                                                    static_cast<float>(z)) * s, {s, s, s}, 0.05f);
                if (x == 1 && y == 1 && z == 1)
                    log = &rb.gameObject().AddComponent<EventLog>();
            }
    Step();
    // A face neighbour of Cube111 differs from it by one in a single digit, which makes six names.
    ASSERT_EQ(log->Count("CollisionEnter"), 6) << "the six face neighbours, not the edge or corner ones";
    std::vector<std::string> met;
    for (auto& e : log->entries)
        met.push_back(e.other);
    // Sorted, so the check does not depend on the order in which the calls were handed out.
    std::sort(met.begin(), met.end());
    EXPECT_EQ(met, (std::vector<std::string>{"Cube011", "Cube101", "Cube110", "Cube112", "Cube121", "Cube211"}));
    for (auto& e : log->entries)
        EXPECT_EQ(e.collision.contactCount(), 4) << "a whole face: four corners";

    // Blown apart, every cube moves off the centre and none sinks into the ground.
    std::vector<Rigidbody*> cubes;
    // Takes the index apart into the three digits of the name: 14 gives 14 / 9 = 1, 14 / 3 % 3 = 1
    // and 14 % 3 = 2, hence Cube112.
    for (int i = 0; i < 27; ++i) {
        std::string name = "Cube" + std::to_string(i / 9) + std::to_string(i / 3 % 3) + std::to_string(i % 3);
        cubes.push_back(GameObject::Find(name)->GetComponent<Rigidbody>());
    }
    // The middle cube's position, (0.25, 0.375, 0.25). The blast starts 0.4 below it, at y =
    // -0.025, lower than every cube's centre, so the push has an upward part for each of them.
    const Vector3 centre = Vector3(s, 1.5f * s, s);
    for (Rigidbody* rb : cubes)
        rb->AddExplosionForce(1500.0f, centre - Vector3(0, 0.4f, 0), 5.0f);
    Step();
    // Checked after a single step, before gravity can turn the cubes back.
    for (Rigidbody* rb : cubes)
        EXPECT_GT(rb->velocity().y, 0.0f) << rb->gameObject().name;
    Step(150);
    for (Rigidbody* rb : cubes)
        EXPECT_GT(rb->transform().position().y, 0.0f) << rb->gameObject().name;
}

// Boxes whose bounds meet edge to edge are paired only once they overlap; the box must still be stopped.
TEST_F(Events, ABoxMeetingAnotherEdgeToEdgeIsStoppedNotPassedThrough)
{
    StaticBox("Block", {0, 0, 0}, {2, 2, 2});
    // The crate's lower left edge starts at (1.75, 1.75) and heads for the block's edge at (1, 1).
    // Both axes close the same 0.75 at the same speed, so the two boxes meet edge to edge.
    Rigidbody& crate = Crate("Crate", {2, 2, 0}, {0.5f, 0.5f, 0.5f});
    crate.useGravity = false;
    crate.SetVelocity({-4, -4, 0});
    auto& log = crate.gameObject().AddComponent<EventLog>();
    float deepest = 0.0f;
    // At 4 units a second and 50 steps a second the crate moves 0.08 per axis and step. Unstopped
    // it would end at 2 - 40 * 0.08 = -1.2, on the far side of the block.
    for (int i = 0; i < 40; ++i) {
        Step();
        Vector3 p = crate.transform().position();
        // How far the crate's lower left edge has gone into the block, on the shallower side.
        deepest = std::max(deepest, std::min(1.0f - (p.x - 0.25f), 1.0f - (p.y - 0.25f)));
    }
    EXPECT_EQ(log.Count("CollisionEnter"), 1);
    // If either axis is still clear of the block the smaller value is negative, so nothing counts
    // until the boxes overlap on both.
    EXPECT_LT(deepest, 0.12f) << "at most about one step's travel in";
    Vector3 p = crate.transform().position();
    // Lying against a face puts the crate's centre at 1 + 0.25 = 1.25; 1.2 allows for a little
    // sinking in. Only one axis has to hold, since the crate may slide along the face.
    EXPECT_TRUE(p.x > 1.2f || p.y > 1.2f) << "still outside the block";
}

} // namespace physics_test
