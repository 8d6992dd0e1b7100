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
        for (const SceneryChunk& c : chunks)
            if (c.waiting)
                detail.push_back(c);
        auto& cameraObject = GameObject::Create("Main Camera");
        cameraObject.tag = "MainCamera";
        camera = &cameraObject.AddComponent<engine::Camera>();
    }

    // A piece standing where the race puts it, its waiting chunks on a filler.
    content::SceneryFiller& Piece()
    {
        auto& piece = GameObject::Create("Piece");
        piece.transform().SetPosition({0, -300, z0});
        auto& filler = piece.AddComponent<content::SceneryFiller>();
        filler.chunks = detail;
        return filler;
    }

    void CameraAt(float pieceZ) { camera->transform().SetPosition({0, -250, z0 + pieceZ}); }

    static float Away(const SceneryChunk& c, float pieceZ) { return std::max({c.z0 - pieceZ, 0.0f, pieceZ - c.z1}); }

    float z0 = 0.0f;
    std::vector<SceneryChunk> chunks, detail;
    engine::Camera* camera = nullptr;
};

TEST_F(SceneryFillerTest, OnlyTheGroundDetailWaitsAndItsMeshesStartEmpty)
{
    ASSERT_GT(detail.size(), 4u);
    ASSERT_GT(chunks.size(), detail.size());
    for (const SceneryChunk& c : chunks) {
        EXPECT_LT(c.z0, c.z1);
        if (c.waiting) {
            EXPECT_GT(c.cullDistance, 0.0f);
            EXPECT_EQ(c.mesh->triangleCount(), 0);
        } else {
            EXPECT_GT(c.mesh->triangleCount(), 0);
        }
    }
}

TEST_F(SceneryFillerTest, ChunksFillBeforeTheCameraCanSeeThemAndFarOnesWait)
{
    content::SceneryFiller& filler = Piece();
    // Dropped mid-piece, as a respawn does: everything within draw distance on both sides at once.
    const float mid = 0.5f * (detail.front().z0 + detail.back().z1);
    CameraAt(mid);
    Frames(1);
    size_t waiting = 0;
    for (const SceneryChunk& c : detail) {
        const float away = Away(c, mid);
        if (away <= c.cullDistance) {
            EXPECT_GT(c.mesh->triangleCount(), 0) << "chunk at " << c.z0;
        } else if (away > c.cullDistance + filler.lead) {
            EXPECT_EQ(c.mesh->triangleCount(), 0) << "chunk at " << c.z0;
            ++waiting;
        }
    }
    EXPECT_GT(waiting, 2u);
    // Riding on at race speed: every chunk within its draw distance holds its props.
    const float end = detail.back().z1;
    for (float z = mid; z < end; z += 450.0f / 60.0f) {
        CameraAt(z);
        Frames(1);
        for (const SceneryChunk& c : detail)
            if (Away(c, z) <= c.cullDistance + 100.0f) {
                ASSERT_GT(c.mesh->triangleCount(), 0) << "chunk at " << c.z0 << ", camera at " << z;
            }
    }
    EXPECT_FALSE(filler.chunks.empty()); // the ones behind the drop point were never needed
}

TEST_F(SceneryFillerTest, AChunkIsStampedOnceThoughTheSceneIsBuiltAgain)
{
    CameraAt(0.0f);
    Piece();
    Frames(1);
    std::vector<int> counts;
    for (const SceneryChunk& c : detail)
        counts.push_back(c.mesh->triangleCount());
    ASSERT_GT(counts.front(), 0);
    // A reload builds a second piece from the same cached chunks.
    Piece();
    Frames(1);
    for (size_t i = 0; i < detail.size(); ++i)
        EXPECT_EQ(detail[i].mesh->triangleCount(), counts[i]) << "chunk " << i;
    EXPECT_FALSE(content::FillSceneryChunk(detail.front()));
}

TEST_F(SceneryFillerTest, WithoutACameraNothingIsStamped)
{
    engine.DestroyImmediate(camera->gameObject());
    Frames(1);
    Piece();
    Frames(2);
    for (const SceneryChunk& c : detail)
        EXPECT_EQ(c.mesh->triangleCount(), 0);
}

} // namespace
