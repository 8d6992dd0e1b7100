// The small scenery behaviours: knock-over, confetti and shatter on contact, billboards, the shader mover,
// the follower and the glider switch.
#include "WorldFixture.h"

#include "engine/animation/Animation.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "game/world/CharacterHandler.h"
#include "game/world/EffectFollower.h"
#include "game/world/ExplodeCube.h"
#include "game/world/FaceCamera.h"
#include "game/world/PhysicsInteraction.h"
#include "game/world/ShaderInteractor.h"

#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using worldtest::WorldFixture;

// The scenes are built from plain objects and stepped with the fixture's Frames. Contacts are
// therefore found by the physics itself, and the tests choose distances and speeds so that a given
// number of frames ends before or after a given contact.
class SceneryTest : public WorldFixture {
protected:
    // A ball that slides along +x without gravity, through whatever stands in its way.
    PhysicsInteraction& Mover(const Vector3& at, float speed)
    {
        // The box is 2 wide, so its front runs 1 ahead of its position. Started at x = 0 with
        // speed 30 it covers 0.5 a frame, and it reaches a prop at x = 10, whose near face is at
        // 9, when its own x is 8, after about 16 frames.
        auto& go = GameObject::Create("Mover");
        go.transform().SetPosition(at);
        auto& collider = go.AddComponent<engine::BoxCollider>();
        collider.size = {2, 2, 2};
        auto& body = go.AddComponent<engine::Rigidbody>();
        body.useGravity = false;
        body.SetVelocity({speed, 0, 0});
        return go.AddComponent<PhysicsInteraction>();
    }

    GameObject& TriggerProp(const std::string& name, const Vector3& at, int layer)
    {
        // No Rigidbody is added here, so one found on a prop later must have come from the
        // contact. The box starts as a trigger and the Animation enabled, which are the two states
        // the knock-over test expects to see flipped.
        auto& go = GameObject::Create(name);
        go.layer = layer;
        go.transform().SetPosition(at);
        auto& box = go.AddComponent<engine::BoxCollider>();
        box.isTrigger = true;
        box.size = {2, 6, 6};
        go.AddComponent<engine::Animation>();
        return go;
    }

    std::vector<GameObject*> Fragments() const
    {
        // The search runs over the whole engine by name, so fragments of an earlier shatter would
        // be counted too. Null and dead entries are skipped because the engine's list can still
        // hold them.
        std::vector<GameObject*> out;
        for (GameObject* go : engine.allObjects())
            if (go && go->IsAlive() && go->name == "Fragment")
                out.push_back(go);
        return out;
    }
};

// isHit works as a latch: the first contact sets it, and a later target on the same layer is then
// passed without being changed.
TEST_F(SceneryTest, OnlyTheFirstKnockOverTargetFalls)
{
    PhysicsInteraction& mover = Mover({0, 0, 0}, 30.0f);
    GameObject& first = TriggerProp("FirstFlag", {10, 0, 0}, engine::Layer::KnockOver);
    GameObject& second = TriggerProp("SecondFlag", {25, 0, 0}, engine::Layer::KnockOver);
    // 30 frames take the mover to about x = 15. Contact with the second flag needs x = 23, so at
    // this point only the first can have been touched.
    Frames(30); // past the first
    EXPECT_TRUE(mover.isHit);
    auto* body = first.GetComponent<engine::Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(first.GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_FALSE(first.GetComponent<engine::Animation>()->enabled);
    EXPECT_FALSE(body->isKinematic);
    // This height is read after the hit, when the flag may already be sinking. The check below
    // therefore asks for further falling, not for a drop from the original height.
    const float standing = first.transform().position().y;
    Frames(10);
    EXPECT_LT(first.transform().position().y, standing) << "it falls";

    // Together with the 40 frames before, this makes 100 frames, or about x = 50, well beyond the
    // second flag at 25.
    Frames(60); // past the second too
    EXPECT_EQ(second.GetComponent<engine::Rigidbody>(), nullptr);
    EXPECT_TRUE(second.GetComponent<engine::BoxCollider>()->isTrigger);
    EXPECT_TRUE(second.GetComponent<engine::Animation>()->enabled);
}

// Unlike the knock-over, confetti has no latch: each gate starts the effect again, while a prop on
// the default layer does not.
TEST_F(SceneryTest, ConfettiPlaysAtEveryConfettiTrigger)
{
    PhysicsInteraction& mover = Mover({0, 0, 0}, 30.0f);
    auto& fxObject = GameObject::Create("Confetti", &mover.transform());
    auto& fx = fxObject.AddComponent<engine::ParticleSystem>();
    fx.playOnAwake = false;
    fx.looping = false;
    fx.Stop(true); // it woke before it was told not to play
    mover.confettiFx = {&fx};
    TriggerProp("GateA", {10, 0, 0}, engine::Layer::Confetti);
    TriggerProp("GateB", {25, 0, 0}, engine::Layer::Confetti);
    TriggerProp("NotAGate", {40, 0, 0}, engine::Layer::Default);

    int plays = 0;
    // 100 frames at 0.5 each end near x = 50, so the mover has also crossed the prop at 40 that
    // must not count.
    for (int frame = 0; frame < 100; ++frame) {
        Frames(1);
        if (fx.isPlaying()) {
            ++plays;
            // Stopping the effect as soon as it is seen makes one play count once. Left running,
            // it would be counted again on each following frame.
            fx.Stop(true);
        }
    }
    EXPECT_EQ(plays, 2);
    EXPECT_FALSE(mover.isHit) << "confetti knocks nothing over";
}

// Main is called directly, so the fragment layout can be checked without a collision or any
// movement. Frames are run only afterwards, for the explosion and the clean-up.
TEST_F(SceneryTest, TheShatterFillsAGridOfFragmentsThatVanish)
{
    struct Case {
        int perAxis;
        Vector3 position;
        Vector3 scale;
    };
    // The cases cover the single-fragment limit, a large grid of 8 x 8 x 8 = 512 fragments on a
    // block with three different side lengths, and a small grid at the origin.
    for (Case c : {Case{1, {3, 4, 5}, {2, 2, 2}}, Case{8, {-10, 20, 30}, {4, 8, 2}}, Case{2, {0, 0, 0}, {1, 1, 1}}}) {
        auto& block = GameObject::Create("Block");
        block.layer = engine::Layer::BonusBlock;
        block.transform().SetPosition(c.position);
        block.transform().SetLocalScale(c.scale);
        auto material = engine::Material::Create(engine::Color::FromRGB(0xFF8800));
        block.AddComponent<engine::MeshFilter>(engine::MeshBuilder::Box({1, 1, 1}));
        block.AddComponent<engine::MeshRenderer>(material);
        auto& cube = block.AddComponent<ExplodeCube>();
        cube.cubesPerAxis = c.perAxis;
        // The token is taken before Main because the shatter destroys the block. It can still be
        // asked afterwards, when a reference to the block could not.
        auto token = block.lifeToken();
        cube.Main();

        // Collected before any frame runs, so the fragments still stand where they were created
        // and the explosion has not moved them.
        const auto fragments = Fragments();
        ASSERT_EQ(fragments.size(), static_cast<size_t>(c.perAxis * c.perAxis * c.perAxis));
        const Vector3 s = c.scale / static_cast<float>(c.perAxis);
        // Every grid cell is taken exactly once: positions in creation order, x outermost.
        size_t k = 0;
        // The running index k is compared with creation order, so changing the nesting of the
        // loops that create the fragments would fail here even if the same cells were filled.
        for (int x = 0; x < c.perAxis; ++x)
            for (int y = 0; y < c.perAxis; ++y)
                for (int z = 0; z < c.perAxis; ++z, ++k) {
                    const GameObject& f = *fragments[k];
                    const Vector3 index(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
                    // For 2 per axis and scale 1, s is 0.5, so the first cell lies at -0.25 +
                    // 0.125 = -0.125 from the block's position and the second at 0.375. For 1 per
                    // axis s equals the scale, the two quarter terms cancel and the fragment sits
                    // exactly on the block.
                    const Vector3 expected = c.position - c.scale * 0.25f + s * 0.25f + Vector3::Scale(index, s);
                    EXPECT_LT((f.transform().position() - expected).magnitude(), 1e-4f) << x << y << z;
                    EXPECT_EQ(f.transform().localScale(), s);
                    EXPECT_EQ(f.GetComponent<engine::MeshRenderer>()->material, material);
                    EXPECT_NE(f.GetComponent<engine::Rigidbody>(), nullptr);
                }
        if (c.perAxis == 1) {
            EXPECT_EQ(fragments[0]->transform().position(), c.position) << "one fragment replaces the block";
            EXPECT_EQ(fragments[0]->transform().localScale(), c.scale);
        }
        Frames(2); // past the first physics step
        EXPECT_FALSE(token->alive) << "the block itself is gone";
        // Pushed out by the explosion.
        float moved = 0.0f;
        // The fastest fragment is enough, since one near the centre of the blast may hardly move.
        for (GameObject* f : Fragments())
            moved = std::max(moved, f->GetComponent<engine::Rigidbody>()->velocity().magnitude());
        EXPECT_GT(moved, 1.0f);
        // With the 2 frames above this makes 120 frames. The fragments must be gone by then for
        // the next case as well, because its count would otherwise include them.
        Frames(118); // 2 s after the shatter
        EXPECT_TRUE(Fragments().empty());
    }
}

// isHitBonus is a latch of its own, kept apart from isHit: one body shatters one bonus block and
// leaves the next one whole.
TEST_F(SceneryTest, RunningIntoABonusBlockShattersItOnce)
{
    PhysicsInteraction& mover = Mover({0, 1, 0}, 40.0f);
    mover.transform().SetEulerAngles({0, 90, 0}); // forward along +x
    auto block = [&](const Vector3& at) -> GameObject& {
        auto& go = GameObject::Create("Block");
        go.layer = engine::Layer::BonusBlock;
        go.transform().SetPosition(at);
        go.transform().SetLocalScale({3, 3, 3});
        go.AddComponent<engine::BoxCollider>();
        go.AddComponent<ExplodeCube>().cubesPerAxis = 2;
        return go;
    };
    auto first = block({10, 1, 0}).lifeToken();
    // This block is 8 to the side of the mover's first path along z = 0, so the first run passes
    // it by and it is still whole for the second.
    auto second = block({14, 1, 8}).lifeToken();
    // Half a second at speed 40 is enough for 20 units, past the block at x = 10, and short enough
    // for its 2 x 2 x 2 = 8 fragments to be still there when they are counted.
    Frames(30);
    EXPECT_TRUE(mover.isHitBonus);
    EXPECT_FALSE(first->alive);
    EXPECT_EQ(Fragments().size(), 8u);
    // The second block is met by a body that has spent its shatter.
    mover.gameObject().GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 40});
    // From z = 0 the new velocity along +z leads straight to the block at z = 8, within the 30
    // frames that follow.
    mover.transform().SetPosition({14, 1, 0});
    Frames(30);
    EXPECT_TRUE(second->alive);
}

// Two camera positions are used so that a sign turned once at the start would fail: the second
// lies almost level with it along +x, the first behind and above.
TEST_F(SceneryTest, BillboardsFaceTheMainCamera)
{
    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 50, -100});
    cameraObject.AddComponent<engine::Camera>();
    auto& sign = GameObject::Create("Sign");
    sign.transform().SetPosition({30, 0, 40});
    sign.AddComponent<FaceCamera>();
    for (Vector3 cameraAt : {Vector3(0, 50, -100), Vector3(200, 10, 40)}) {
        cameraObject.transform().SetPosition(cameraAt);
        Frames(1);
        // From the sign at (30, 0, 40) the first camera lies in the direction (-30, 50, -140). The
        // height difference is kept, so the sign must tilt as well as turn.
        const Vector3 toCamera = (cameraAt - sign.transform().position()).normalized();
        EXPECT_LT((sign.transform().forward() - toCamera).magnitude(), 1e-4f);
    }
}

TEST_F(SceneryTest, TheMoverTellsTheShadersWhereItIs)
{
    auto& rider = GameObject::Create("Rider");
    rider.AddComponent<ShaderInteractor>();
    // The comparisons are exact, so the position must reach the global vector unscaled and
    // unrounded, including negative and large coordinates.
    for (Vector3 at : {Vector3(1, 2, 3), Vector3(-40, 900, 12000)}) {
        rider.transform().SetPosition(at);
        Frames(1);
        const engine::Vector4 v = engine::RenderSettings::Get().GetGlobalVector("_PositionMoving");
        EXPECT_EQ(v.x, at.x);
        EXPECT_EQ(v.y, at.y);
        EXPECT_EQ(v.z, at.z);
        EXPECT_EQ(v.w, 0.0f);
    }
}

// The follower moves with the physics step and not with the frame, so its place can lag behind the
// player's by a frame.
TEST_F(SceneryTest, TheFollowerTakesThePlayersPlaceEveryPhysicsStep)
{
    auto& player = GameObject::Create("Player");
    auto& effect = GameObject::Create("Snowfall");
    effect.AddComponent<EffectFollower>().playerTrans = &player.transform();
    player.transform().SetPosition({5, -60, 900});
    Frames(2); // the first 1/60 s frame has no physics step yet
    EXPECT_EQ(effect.transform().position(), Vector3(5, -60, 900));
    // Time frozen: no physics step, so it stays behind.
    engine.SetTimeScale(0.0f);
    player.transform().SetPosition({6, -61, 950});
    Frames(3);
    EXPECT_EQ(effect.transform().position(), Vector3(5, -60, 900));
}

// No frame is run between the calls and the checks: the switch takes effect inside the call
// itself.
TEST_F(SceneryTest, TheGliderShowsAndHides)
{
    auto& character = GameObject::Create("Character");
    auto& glider = GameObject::Create("Glider", &character.transform());
    glider.SetActive(false);
    auto& handler = character.AddComponent<CharacterHandler>();
    handler.glider = &glider;
    handler.EneableGlider();
    EXPECT_TRUE(glider.activeSelf());
    handler.DisableGlider();
    EXPECT_FALSE(glider.activeSelf());
}

} // namespace
