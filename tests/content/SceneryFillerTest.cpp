#include "ContentFixture.h"

#include "content/race/TrackLayout.h"
#include "content/world/PlanetLook.h"
#include "content/world/PlanetScenery.h"
#include "content/world/SceneryFiller.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"

#include <algorithm>
#include <vector>

namespace {

using contenttest::ContentFixture;
using content::SceneryChunk;
using engine::GameObject;
using engine::Vector3;

class SceneryFillerTest : public ContentFixture {
protected:
    SceneryFillerTest()
    {
        const content::TrackLayout& layout = content::GreenTrackLayout();
        z0 = layout.pieceZ[1];
        chunks = content::BuildSceneryChunks(layout, z0, layout.pieceZ[2], content::LookOf(LevelType::forestLevel));
        auto& cameraObject = GameObject::Create("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
        camera->farClipPlane = 2000.0f; // shorter than a piece, so some side chunks are out of sight
    }

    // A piece standing where the race puts it, its waiting chunks on a filler.
    content::SceneryFiller& Piece()
    {
        auto& piece = GameObject::Create("Piece");
        piece.transform().SetPosition({0, -300, z0});
        auto& filler = piece.AddComponent<content::SceneryFiller>();
        filler.chunks = chunks;
        return filler;
    }

    void CameraAt(float pieceZ) { camera->transform().SetPosition({0, -250, z0 + pieceZ}); }

    static float Away(const SceneryChunk& c, float pieceZ) { return std::max({c.z0 - pieceZ, 0.0f, pieceZ - c.z1}); }
    // As far as the renderer could draw the chunk from: its cull distance, or else the far plane.
    float Sight(const SceneryChunk& c) const { return c.cullDistance > 0.0f ? c.cullDistance : camera->farClipPlane; }

    float z0 = 0.0f;
    std::vector<SceneryChunk> chunks;
    engine::Camera* camera = nullptr;
};

TEST_F(SceneryFillerTest, EveryChunkStartsEmptyWithItsPropsWaiting)
{
    size_t detail = 0;
    for (const SceneryChunk& c : chunks) {
        EXPECT_LT(c.z0, c.z1);
        ASSERT_TRUE(c.waiting);
        EXPECT_EQ(c.mesh->triangleCount(), 0);
        detail += c.cullDistance > 0.0f ? 1 : 0;
    }
    EXPECT_GT(detail, 4u);
    EXPECT_GT(chunks.size(), detail); // the tall props along the sides have chunks of their own
}

TEST_F(SceneryFillerTest, ChunksFillBeforeTheCameraCanSeeThemAndFarOnesWait)
{
    content::SceneryFiller& filler = Piece();
    // Dropped mid-piece, as a respawn does: everything within sight on both sides at once.
    const float mid = 0.5f * (chunks.front().z0 + chunks.back().z1);
    CameraAt(mid);
    Frames(1);
    size_t waiting = 0;
    for (const SceneryChunk& c : chunks) {
        const float away = Away(c, mid);
        if (away <= Sight(c)) {
            EXPECT_GT(c.mesh->triangleCount(), 0) << "chunk at " << c.z0;
        } else if (away > filler.Reach(c, camera->farClipPlane) + filler.lead) {
            EXPECT_EQ(c.mesh->triangleCount(), 0) << "chunk at " << c.z0;
            ++waiting;
        }
    }
    EXPECT_GT(waiting, 4u);
    // Riding on at race speed: every chunk within sight holds its props.
    const float end = chunks.back().z1;
    for (float z = mid; z < end; z += 450.0f / 60.0f) {
        CameraAt(z);
        Frames(1);
        for (const SceneryChunk& c : chunks)
            if (Away(c, z) <= Sight(c) + 100.0f) {
                ASSERT_GT(c.mesh->triangleCount(), 0) << "chunk at " << c.z0 << ", camera at " << z;
            }
    }
    EXPECT_FALSE(filler.chunks.empty()); // the ones far behind the drop point were never needed
}

// Filling ahead of need is spent on the way the camera goes: a chunk just out of reach behind it waits,
// one as far out of reach ahead of it is stamped within a few frames.
TEST_F(SceneryFillerTest, ChunksAreFilledAheadOfNeedOnlyWhereTheCameraIsGoing)
{
    content::SceneryFiller& filler = Piece();
    const float mid = 0.5f * (chunks.front().z0 + chunks.back().z1);
    CameraAt(mid);
    Frames(30);
    int behindWaiting = 0, aheadFilled = 0;
    for (const SceneryChunk& c : chunks) {
        const float away = Away(c, mid), reach = filler.Reach(c, camera->farClipPlane);
        if (away <= reach || away > reach + filler.lead)
            continue;
        if (c.z1 <= mid) {
            EXPECT_EQ(c.mesh->triangleCount(), 0) << "behind, chunk at " << c.z0;
            ++behindWaiting;
        } else {
            EXPECT_GT(c.mesh->triangleCount(), 0) << "ahead, chunk at " << c.z0;
            ++aheadFilled;
        }
    }
    EXPECT_GT(behindWaiting, 0);
    EXPECT_GT(aheadFilled, 0);
}

TEST_F(SceneryFillerTest, AChunkIsStampedOnceThoughTheSceneIsBuiltAgain)
{
    CameraAt(0.0f);
    Piece();
    Frames(1);
    std::vector<int> counts;
    for (const SceneryChunk& c : chunks)
        counts.push_back(c.mesh->triangleCount());
    ASSERT_GT(counts.front(), 0);
    // A reload builds a second piece from the same cached chunks.
    Piece();
    Frames(1);
    for (size_t i = 0; i < chunks.size(); ++i)
        if (counts[i] > 0) {
            EXPECT_EQ(chunks[i].mesh->triangleCount(), counts[i]) << "chunk " << i;
        }
    EXPECT_FALSE(content::FillSceneryChunk(chunks.front()));
}

TEST_F(SceneryFillerTest, WithoutACameraNothingIsStamped)
{
    engine.DestroyImmediate(camera->gameObject());
    Frames(1);
    Piece();
    Frames(2);
    for (const SceneryChunk& c : chunks)
        EXPECT_EQ(c.mesh->triangleCount(), 0);
}

} // namespace
