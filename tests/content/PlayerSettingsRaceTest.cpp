// The player's settings in a real race: reduced motion takes out the screen's jolts and nothing else,
// the steering sensitivity scales how far a drag turns the rider.
#include "content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/CameraRig.h"
#include "engine/render/Renderer.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Image.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PrefKeys.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using engine::Vector3;

constexpr double kFrame = 1.0 / 60.0;

// One race on the green planet from a store the caller fills, ridden by the autopilot from seed 5.
class Race {
public:
    explicit Race(const std::function<void(engine::PrefsStore&)>& settings, bool autopilot = true)
    {
        engine::Debug::SetConsoleEnabled(false);
        store = engine::PrefsStore::OpenInMemory();
        settings(*store);
        engine.SetPrefs(store.get());
        engine.GetOrAddSystem<engine::PhysicsWorld>();
        engine::Random::InitState(5);
        content::RaceOptions options;
        options.autopilot = autopilot;
        engine.scenes().SetBuildList(content::RaceBuildList(options));
        EXPECT_TRUE(engine.scenes().LoadScene(2));
        player = GameManager::instance->player->GetComponent<Player_Manger>();
    }
    ~Race() { engine::Debug::SetConsoleEnabled(true); }

    void Frames(int n) { engine.RunFrames(n, kFrame); }

    std::unique_ptr<engine::PrefsStore> store;
    engine::Engine engine;
    Player_Manger* player = nullptr;
};

struct Watched {
    std::vector<Vector3> path; // the player every half second
    float runFov = 0.0f;
    float widestFov = 0.0f;    // of the follow view
    float largestGauge = 0.0f; // the air gauge's scale
    bool strobed = false;
    float vignette = 0.0f;     // after the strike
    float shake = 0.0f;        // the camera's largest shake offset after the strike
};

Watched Ride(bool reducedMotion)
{
    Race race([&](engine::PrefsStore& s) {
        if (reducedMotion)
            s.SetInt(PrefKeys::ReducedMotion, 1);
    });
    Watched w;
    CameraManager& camera = *CameraManager::instance;
    w.runFov = camera.runFov;
    UI_Manager& hud = *UI_Manager::instance;
    for (int i = 0; i < 30 * 60; ++i) {
        race.Frames(1);
        if (i % 30 == 0)
            w.path.push_back(race.player->transform().position());
        w.largestGauge = std::max(w.largestGauge, hud.airTimeCounter->transform().localScale().x);
        w.strobed = w.strobed || hud.isAirTimeStrobing;
    }
    race.player->GotStruchByObstracle();
    auto& rig = race.engine.GetOrAddSystem<engine::CameraRig>();
    auto& renderer = race.engine.GetOrAddSystem<engine::Renderer>();
    for (int i = 0; i < 60; ++i) {
        race.Frames(1);
        Vector3 offset, euler;
        rig.ShakeAt(race.engine.clockTime(), false, offset, euler);
        w.shake = std::max({w.shake, offset.magnitude(), euler.magnitude()});
        w.vignette = std::max(w.vignette, renderer.EffectiveVignette());
    }
    // Once the slow motion is over and no ground check is left to change it, a take-off's widening.
    race.Frames(3 * 60);
    camera.EnableFlyCam();
    for (int i = 0; i < 60; ++i) {
        race.Frames(1);
        w.widestFov = std::max(w.widestFov, camera.mainFollowCam->fieldOfView);
    }
    return w;
}

TEST(ReducedMotion, TheSameRaceWithoutShakeFovChangesVignetteOrGaugePulse)
{
    const Watched normal = Ride(false);
    const Watched calm = Ride(true);

    // As the game comes, each of the four moves the screen.
    EXPECT_GT(normal.widestFov, normal.runFov + 5.0f) << "the view widens in flight";
    EXPECT_GT(normal.largestGauge, 1.1f);
    EXPECT_GT(normal.vignette, 0.2f);
    EXPECT_GT(normal.shake, 0.1f);

    EXPECT_FLOAT_EQ(calm.widestFov, calm.runFov);
    EXPECT_FLOAT_EQ(calm.largestGauge, 1.0f);
    EXPECT_TRUE(calm.strobed) << "the gauge still counts the long jump";
    EXPECT_FLOAT_EQ(calm.vignette, 0.0f);
    EXPECT_FLOAT_EQ(calm.shake, 0.0f);

    ASSERT_EQ(calm.path.size(), normal.path.size());
    for (size_t i = 0; i < calm.path.size(); ++i)
        ASSERT_EQ(calm.path[i], normal.path[i]) << "half second " << i << ": the race itself is the same";
    EXPECT_TRUE(normal.strobed);
}

// The heading a drag of a tenth of the screen to the right gives, a second into the race.
float TurnOfADrag(const std::function<void(engine::PrefsStore&)>& settings)
{
    Race race(settings, false);
    race.Frames(4 * 60);
    EXPECT_TRUE(race.player->canRun);
    engine::InputSystem& input = race.engine.input();
    const float width = race.player->screenWidth;
    const engine::Vector2 from{width * 0.5f, 700.0f};
    const float before = race.player->transform().eulerAngles().y;
    input.QueueEvent({engine::PointerEvent::Type::Down, from});
    race.Frames(1);
    input.QueueEvent({engine::PointerEvent::Type::Move, from + engine::Vector2{width * 0.1f, 0.0f}});
    race.Frames(1);
    return engine::Mathf::DeltaAngle(before, race.player->transform().eulerAngles().y);
}

TEST(SteeringSensitivity, ScalesHowFarADragTurnsTheRiderFromHalfToDouble)
{
    const float designed = TurnOfADrag([](engine::PrefsStore&) {});
    EXPECT_NEAR(designed, 9.0f, 0.05f) << "90 degrees a screen width, as the game comes";
    struct Case {
        float stored;
        float factor;
    };
    for (Case c : {Case{0.5f, 0.5f}, Case{2.0f, 2.0f}, Case{1.3f, 1.3f}, Case{5.0f, 2.0f}, Case{0.1f, 0.5f}}) {
        engine::LogCapture log;
        const float turn = TurnOfADrag([&](engine::PrefsStore& s) { s.SetFloat(PrefKeys::SteeringSensitivity, c.stored); });
        EXPECT_NEAR(turn, designed * c.factor, 0.05f) << c.stored;
        EXPECT_EQ(log.Count("SteeringSensitivity holds"), c.stored == c.factor ? 0 : 1) << c.stored;
    }
}

} // namespace
