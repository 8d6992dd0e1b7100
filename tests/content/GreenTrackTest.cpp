/*
 * Builds the green track once for each test and checks the result against the layout it is meant
 * to follow. SetUp fills a BuiltTrack whose pieces, gates and stage starts the tests read, while
 * GreenTrackLayout supplies the expected heights and distances. Coins and the no-air zone are
 * looked up among the engine's own objects instead. Raycasts against the finished colliders tie
 * the two together, so a mesh that drifts from the layout's height function fails here.
 */
#include "ContentFixture.h"

#include "content/race/GreenTrack.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackPieces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Prefab.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/CollectableCoin.h"
#include "game/race/EndTrigger.h"

namespace {

using contenttest::ContentFixture;
using engine::GameObject;
using engine::Vector3;
namespace Layer = engine::Layer;

class GreenTrack : public ContentFixture {
protected:
    void SetUp() override
    {
        // The build sits between BeginBatch and EndBatch, and the batch is closed before a test
        // body runs, so queries and raycasts come only after it.
        engine.BeginBatch();
        track = content::BuildGreenTrack();
        engine.EndBatch();
    }
    // Filled anew in SetUp, since gtest constructs a fresh fixture for each test.
    content::BuiltTrack track;
};

TEST_F(GreenTrack, PiecesChainByTheirExitAnchorsWithThePlacerFirst)
{
    // An ASSERT, because the loop below indexes layout.pieceZ by the same numbers.
    ASSERT_EQ(track.pieces().size(), 6u);
    const auto& layout = content::GreenTrackLayout();
    for (size_t i = 0; i < track.pieces().size(); ++i) {
        GameObject& piece = *track.pieces()[i];
        // Child order is part of the contract: child 0 is the obstacle placer and child 1 the exit
        // anchor, and both are fetched by index below.
        ASSERT_GE(piece.transform().childCount(), 2) << piece.name;
        GameObject& placer = piece.transform().GetChild(0)->gameObject();
        GameObject& exit = piece.transform().GetChild(1)->gameObject();
        EXPECT_EQ(placer.name, content::kObstaclePlacerName);
        EXPECT_EQ(exit.name, content::kExitAnchorName);
        auto* spots = placer.GetComponent<engine::MeshFilter>();
        ASSERT_NE(spots, nullptr);
        // Sparse spots, fewer on the short start and end parts.
        EXPECT_GT(spots->mesh->vertices.size(), (i == 0 || i + 1 == track.pieces().size()) ? 4u : 40u) << piece.name;
        // The piece's first renderer is the ground (the palette material goes there), on "Ground".
        auto* renderer = piece.GetComponentInChildren<engine::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        // The search may also return a renderer on a child, so this checks that the one found sits
        // on the piece itself.
        EXPECT_EQ(&renderer->gameObject(), &piece);
        EXPECT_EQ(piece.layer, Layer::Ground);
        ASSERT_NE(piece.GetComponent<engine::MeshCollider>(), nullptr);
        EXPECT_LT(piece.GetComponent<engine::MeshFilter>()->mesh->triangleCount(), 8000);
        // Where the layout says the piece starts, and the next piece starts at its exit.
        Vector3 start = piece.transform().position();
        EXPECT_NEAR(start.z, layout.pieceZ[i], 0.05f);
        EXPECT_NEAR(start.y, layout.HeightAt(layout.pieceZ[i]), 0.05f);
        // The last piece has no follower, so its exit is held against the end of the layout
        // instead.
        if (i + 1 < track.pieces().size()) {
            Vector3 next = track.pieces()[i + 1]->transform().position();
            EXPECT_NEAR(Vector3::Distance(exit.transform().position(), next), 0.0f, 0.01f);
        } else {
            EXPECT_NEAR(exit.transform().position().z, layout.endZ(), 0.05f);
        }
    }
}

TEST_F(GreenTrack, GroundIsWideLongAndDescendingAndRaysFindIt)
{
    // Starts from the first piece's bounds rather than a default box, so that only real ground
    // counts. Adding the two opposite corners of each box is enough to cover the whole of it.
    engine::Bounds all = track.pieces().front()->GetComponent<engine::MeshCollider>()->bounds();
    for (auto& piece : track.pieces()) {
        engine::Bounds b = piece->GetComponent<engine::MeshCollider>()->bounds();
        all.Encapsulate(b.min());
        all.Encapsulate(b.max());
    }
    EXPECT_NEAR(all.size().x, 975.0f, 1.0f);
    EXPECT_NEAR(all.size().z, 48000.0f, 500.0f);
    EXPECT_NEAR(all.max().y - all.min().y, 5000.0f, 300.0f);
    EXPECT_LT(all.max().z, 48509.0f);

    const auto& layout = content::GreenTrackLayout();
    const auto ground = engine::LayerMask::Of(Layer::Ground);
    // The outermost samples span 960 of the 975 units of width, so rays fall close to both edges
    // without leaving the ground.
    for (float x : {-480.0f, -200.0f, 0.0f, 333.0f, 480.0f})
        for (float z : {10.0f, 4851.0f, 12500.0f, 23333.0f, 40000.0f, 47900.0f}) {
            engine::RaycastHit hit;
            // Each ray starts 300 above the expected surface and runs 1000 down, so it still hits
            // ground lying up to 700 too low. A wrong height then shows in the check below, and a
            // miss here means a hole.
            ASSERT_TRUE(engine::Physics::Raycast({x, layout.SurfaceHeight(x, z) + 300.0f, z}, Vector3::down(), hit,
                                                 1000.0f, ground))
                << x << ", " << z;
            EXPECT_NEAR(hit.point.y, layout.SurfaceHeight(x, z), 0.6f) << x << ", " << z << " " << hit.gameObject->name << " " << hit.gameObject->transform().position().z;
        }
}

TEST_F(GreenTrack, TenCheckPointsInOrderWithGatesNumberedForTheStageThatFollows)
{
    ASSERT_EQ(track.checkPoints.size(), 10u);
    ASSERT_EQ(track.checkPointPositions.size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        ASSERT_TRUE(track.checkPoints[i]) << i;
        float z = track.checkPoints[i]->transform().position().z;
        // Stage i runs from checkPointPositions[i] to checkPoints[i]; the next stage must start
        // more than 20 units past that gate.
        EXPECT_GT(z, track.checkPointPositions[i].z) << "stage " << i << " ends after it starts";
        if (i > 0) {
            EXPECT_GT(z, track.checkPoints[i - 1]->transform().position().z);
            EXPECT_GT(track.checkPointPositions[i].z, track.checkPoints[i - 1]->transform().position().z + 20.0f);
        }
    }
    // Only the first nine are gates; the tenth is the finish, checked after the loop.
    for (int i = 0; i < 9; ++i) {
        GameObject& gate = *track.checkPoints[static_cast<size_t>(i)];
        auto* handler = gate.GetComponentInChildren<CheckPointHandler>(true);
        ASSERT_NE(handler, nullptr) << i;
        // Gate 0 carries 1 and gate 8 carries 9: the index of the stage beginning behind it, not
        // of the one it closes.
        EXPECT_EQ(handler->checkPointIndex, i + 1);
        GameObject& trigger = handler->gameObject();
        EXPECT_NE(&trigger, &gate) << "the handler sits on a child of the gate";
        EXPECT_EQ(trigger.transform().parent(), &gate.transform());
        EXPECT_EQ(trigger.layer, Layer::CheckPoint);
        auto* box = trigger.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        // At least as wide as the 975 units of ground.
        EXPECT_GE(box->size->x, 975.0f);
    }
    GameObject& finish = *track.checkPoints[9];
    // Unlike a gate, the finish carries its layer, trigger box and script on the object itself.
    EXPECT_EQ(finish.layer, Layer::EndTrigger);
    EXPECT_NE(finish.GetComponent<EndTrigger>(), nullptr);
    ASSERT_NE(finish.GetComponent<engine::BoxCollider>(), nullptr);
    EXPECT_TRUE(finish.GetComponent<engine::BoxCollider>()->isTrigger);
}

TEST_F(GreenTrack, CoinsLieOnTheGroundAsTriggersAndOneNoAirZoneExists)
{
    auto coins = engine.FindObjectsOfType<CollectableCoin>();
    EXPECT_GE(coins.size(), 200u);
    const auto& layout = content::GreenTrackLayout();
    int onSlopes = 0;
    for (CollectableCoin* coin : coins) {
        GameObject& go = coin->gameObject();
        EXPECT_EQ(go.layer, Layer::Coins);
        auto* box = go.GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger);
        EXPECT_TRUE(coin->collectionParticle);
        Vector3 p = go.transform().position();
        EXPECT_NEAR(p.y - layout.SurfaceHeight(p.x, p.z), 3.5f, 0.5f);
        // Settled onto the ground: its up axis is the normal of the ground under it. Most of the track
        // leans only a few degrees, so the check is tight enough to tell a coin left upright.
        engine::RaycastHit hit;
        // Starts 20 above the coin, and the mask leaves only Ground, so the coin's own trigger box
        // cannot be what the ray hits.
        ASSERT_TRUE(engine::Physics::Raycast(p + Vector3::up() * 20.0f, Vector3::down(), hit, 100.0f,
                                             engine::LayerMask::GetMask({"Ground"})));
        EXPECT_LT(Vector3::Angle(go.transform().up(), hit.normal), 0.25f) << "coin at z " << p.z;
        // Adds 1 for ground leaning more than a degree, four times the tolerance above, so an
        // upright coin there could not pass.
        onSlopes += Vector3::Angle(hit.normal, Vector3::up()) > 1.0f;
    }
    EXPECT_GT(onSlopes, 100) << "coins on sloped ground, where an upright coin would fail";
    int zones = 0;
    for (GameObject* go : engine.allObjects())
        if (go && go->layer == Layer::NoAirZone) {
            ++zones;
            ASSERT_NE(go->GetComponent<engine::BoxCollider>(), nullptr);
            EXPECT_TRUE(go->GetComponent<engine::BoxCollider>()->isTrigger);
        }
    EXPECT_EQ(zones, 1);
}

} // namespace
