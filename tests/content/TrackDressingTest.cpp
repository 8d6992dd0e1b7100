// The race scene's stage dressing: flags to knock over, a crate to shatter, a confetti line and grass
// that leans away from the player's rider, on the ground of every stage.
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/race/GameManager.h"
#include "game/world/ExplodeCube.h"
#include "game/world/PhysicsInteraction.h"
#include "game/world/ShaderInteractor.h"

#include <map>
#include <string>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;
using engine::Vector3;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class TrackDressingTest : public ContentFixture {};

// Height of a point above the ground below it, negative when the point is sunk in. The ray starts
// 50 above the point and is 200 long, so it finds ground from 50 above to 150 below. A point at y
// 103.5 over ground at 100 gives 3.5.
float GroundGap(const Vector3& at)
{
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(at + Vector3(0, 50, 0), Vector3::down(), hit, 200.0f,
                                  engine::LayerMask::Of(engine::Layer::Ground)))
        return 1e9f;
    // A miss has returned 1e9 by now, far outside the tolerances used below, so an item with no
    // ground under it fails its check.
    return at.y - hit.point.y;
}

TEST_F(TrackDressingTest, EveryStageIsDressedOnTheGroundAndThePlayerPlaysWithIt)
{
    engine.scenes().SetBuildList(content::RaceBuildList());
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    // The dressing is looked up only after these frames have run.
    Frames(2);
    GameObject* root = GameObject::Find("StageDressing");
    ASSERT_NE(root, nullptr);

    // Counts direct children by name. A name that never occurs reads as 0 below, which fails its
    // expectation instead of crashing.
    std::map<std::string, int> counts;
    for (int i = 0; i < root->transform().childCount(); ++i) {
        GameObject& item = root->transform().GetChild(i)->gameObject();
        ++counts[item.name];
        if (item.name == "KnockOverFlag") {
            EXPECT_EQ(item.layer, engine::Layer::KnockOver);
            // A trigger reports the rider without stopping it; the crate further down is solid
            // instead.
            EXPECT_TRUE(item.GetComponent<engine::BoxCollider>()->isTrigger);
            EXPECT_NEAR(GroundGap(item.transform().position()), 0.0f, 0.1f);
        } else if (item.name == "BonusCrate") {
            EXPECT_EQ(item.layer, engine::Layer::BonusBlock);
            EXPECT_NE(item.GetComponent<ExplodeCube>(), nullptr);
            EXPECT_FALSE(item.GetComponent<engine::BoxCollider>()->isTrigger);
            // The crate's position lies about 3.5 above its base, so a gap of 3.0 to 4.0 means it
            // rests on the ground.
            EXPECT_NEAR(GroundGap(item.transform().position()), 3.5f, 0.5f) << "its base on the ground";
        } else if (item.name == "ConfettiLine") {
            EXPECT_EQ(item.layer, engine::Layer::Confetti);
        } else if (item.name == "TallGrass") {
            EXPECT_GT(item.GetComponent<engine::MeshRenderer>()->material->bendRadius, 0.0f);
        }
    }
    EXPECT_EQ(counts["KnockOverFlag"], 40);
    EXPECT_EQ(counts["BonusCrate"], 10);
    EXPECT_EQ(counts["ConfettiLine"], 10);
    EXPECT_GE(counts["TallGrass"], 50);

    GameObject& player = *GameManager::instance->player;
    EXPECT_NE(player.GetComponent<ShaderInteractor>(), nullptr);
    auto* interaction = player.GetComponent<PhysicsInteraction>();
    ASSERT_NE(interaction, nullptr);
    ASSERT_EQ(interaction->confettiFx.size(), 1u) << "the rider's own confetti";
    const Vector3 p = player.transform().position();
    const engine::Vector4 mover = engine::RenderSettings::Get().GetGlobalVector("_PositionMoving");
    // The global vector must follow the player, since the grass bends around it; only x and z are
    // compared.
    EXPECT_NEAR(mover.x, p.x, 1e-3f);
    EXPECT_NEAR(mover.z, p.z, 1e-3f);
}

} // namespace
