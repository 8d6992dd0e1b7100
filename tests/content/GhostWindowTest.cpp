// The ghost as the player sees it: drawn in a real GL window (SDL's offscreen driver unless the
// environment names another), see-through over the track. With DOWNHILL_SHOTS naming a folder, the
// frame is saved there as ghost-mid-race.png.
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "engine/backend/Screenshot.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/GameManager.h"
#include "game/race/GhostRace.h"
#include "game/race/GhostStore.h"
#include "game/race/Player_Manger.h"

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using contenttest::ContentFixture;
using engine::Vector2;
using engine::Vector3;

constexpr int kWidth = 360;
constexpr int kHeight = 640;

class GhostWindow : public ContentFixture {
protected:
    void LoadRace(bool autopilot)
    {
        store->SetInt("GreenCurrentCheckPoint", 0);
        engine::Random::InitState(11);
        engine::Time::SetTimeScale(1.0f);
        engine::Time::SetFixedDeltaTime(0.02f);
        content::RaceOptions options;
        options.autopilot = autopilot;
        engine.scenes().SetBuildList(content::RaceBuildList(options));
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        Frames(1);
        race = engine.FindObjectOfType<GhostRace>();
        ASSERT_TRUE(race);
        player = GameManager::instance->player->GetComponent<Player_Manger>();
    }
    // The mean difference of the pixels in a square around a point, 0..255 a channel.
    static double Difference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, Vector2 at, int half)
    {
        double sum = 0;
        int n = 0;
        for (int y = static_cast<int>(at.y) - half; y <= static_cast<int>(at.y) + half; ++y)
            for (int x = static_cast<int>(at.x) - half; x <= static_cast<int>(at.x) + half; ++x) {
                if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
                    continue;
                // The pixels come top row first, as screen points count.
                const std::size_t row = static_cast<std::size_t>(y);
                const std::size_t i = (row * kWidth + static_cast<std::size_t>(x)) * 4;
                for (int c = 0; c < 3; ++c)
                    sum += std::abs(static_cast<int>(a[i + static_cast<std::size_t>(c)]) - b[i + static_cast<std::size_t>(c)]);
                n += 3;
            }
        return n ? sum / n : 0;
    }
    std::vector<std::uint8_t> Draw()
    {
        auto& renderer = engine.GetOrAddSystem<engine::Renderer>();
        renderer.Render();
        int w = 0, h = 0;
        auto pixels = renderer.ReadPixels(w, h);
        EXPECT_EQ(w, kWidth);
        EXPECT_EQ(h, kHeight);
        return pixels;
    }

    engine::Ref<GhostRace> race;
    engine::Ref<Player_Manger> player;
};

TEST_F(GhostWindow, TheGhostIsDrawnSeeThroughBesideThePlayer)
{
    // The autopilot's ride of stage 0, moved a little ahead and to the right (the track is level across
    // away from its edges), becomes the ghost: the same ride again shows both side by side.
    LoadRace(true);
    for (int i = 0; i < 90 * 60 && !race->finished(); ++i)
        Frames(1);
    auto ride = GhostStore::Of(engine).Find(LevelType::greenLevel, 0);
    ASSERT_TRUE(ride);
    const Vector3 aside(9.0f, 0.0f, 36.0f);
    for (GhostPose& pose : ride->poses) {
        pose.bicyclePosition += aside;
        pose.riderPosition += aside;
    }
    GhostStore::Of(engine).Keep(*ride);

    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::SdlBackend window;
    engine::BackendOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.hidden = true;
    options.vsync = false;
    std::string error;
    ASSERT_TRUE(window.Open(engine, options, error)) << error;

    LoadRace(true);
    while (!player->canRun)
        Frames(1);
    Frames(6 * 60);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const Vector3 ghostAt = camera->WorldToScreenPoint(race->ghostBicycle->position() + Vector3(0, 2.5f, 0));
    const Vector3 playerAt = camera->WorldToScreenPoint(player->transform().position() + Vector3(0, 2.5f, 0));
    ASSERT_TRUE(race->ghost->activeSelf());
    ASSERT_GT(ghostAt.z, 0.0f);
    ASSERT_TRUE(ghostAt.x > 10 && ghostAt.x < kWidth - 10 && ghostAt.y > 10 && ghostAt.y < kHeight - 10)
        << ghostAt.x << " " << ghostAt.y;
    ASSERT_GT(std::abs(ghostAt.x - playerAt.x), 20.0f) << "beside the player on the screen";

    // The same moment three ways: ghost hidden, as the game draws it, and opaque.
    const std::vector<std::uint8_t> shown = Draw();
    race->ghost->SetActive(false);
    const std::vector<std::uint8_t> hidden = Draw();
    race->ghost->SetActive(true);
    std::vector<engine::MaterialPtr> materials;
    for (engine::MeshRenderer* r : race->ghost->GetComponentsInChildren<engine::MeshRenderer>())
        materials.push_back(r->material);
    const engine::Material seeThrough = *materials.front();
    materials.front()->transparent = false;
    materials.front()->color.a = 1.0f;
    const std::vector<std::uint8_t> opaque = Draw();
    *materials.front() = seeThrough;

    if (const char* folder = std::getenv("DOWNHILL_SHOTS")) {
        std::string why;
        engine::Screenshot::WritePng(std::string(folder) + "/ghost-mid-race.png", shown, kWidth, kHeight, why);
    }
    const Vector2 at(ghostAt.x, ghostAt.y);
    const double drawn = Difference(shown, hidden, at, 6);
    const double solid = Difference(opaque, hidden, at, 6);
    EXPECT_GT(drawn, 6.0) << "the ghost shows";
    EXPECT_GT(solid - drawn, 6.0) << "and the track shows through it: " << drawn << " of " << solid;
    EXPECT_LT(Difference(shown, hidden, Vector2(playerAt.x, playerAt.y), 2), 1.0) << "the player is drawn as ever";

    // Through the gate long before the ghost: the difference shows under the progress bar, in green.
    for (CheckPointHandler* gate : engine.FindObjectsOfType<CheckPointHandler>())
        if (gate->checkPointIndex == 1)
            player->ReachedCheckpoint(*gate);
    Frames(2);
    ASSERT_TRUE(race->finished());
    ASSERT_TRUE(race->timeDifference->gameObject().activeInHierarchy());
    EXPECT_EQ(race->timeDifference->text[0], '-');
    const std::vector<std::uint8_t> gate = Draw();
    race->differencePanel->SetActive(false);
    const std::vector<std::uint8_t> plain = Draw();
    race->differencePanel->SetActive(true);
    if (const char* folder = std::getenv("DOWNHILL_SHOTS")) {
        std::string why;
        engine::Screenshot::WritePng(std::string(folder) + "/ghost-at-the-gate.png", gate, kWidth, kHeight, why);
    }
    // The label's face in the faster colour, none in the slower one, where the frame without it has
    // neither.
    auto near = [](const std::uint8_t* p, const engine::Color& c) {
        return std::abs(p[0] - c.r * 255) < 40 && std::abs(p[1] - c.g * 255) < 40 && std::abs(p[2] - c.b * 255) < 40;
    };
    int faster = 0, slower = 0;
    for (std::size_t i = 0; i + 3 < gate.size(); i += 4) {
        if (near(&plain[i], race->fasterColor) || near(&plain[i], race->slowerColor))
            continue;
        faster += near(&gate[i], race->fasterColor);
        slower += near(&gate[i], race->slowerColor);
    }
    EXPECT_GT(faster, 300) << "the label is drawn in the faster colour";
    EXPECT_LT(slower, faster / 50);
    window.Close();
}

} // namespace
