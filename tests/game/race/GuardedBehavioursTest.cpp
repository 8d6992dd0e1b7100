// Race behaviours pinned by their values: the speed a thrown body counts as resting at, the follow view
// after a respawn, who vibrates, the pause tween's length and the bot's tag.
#include "game/race/CrashFixture.h"

#include "engine/math/Random.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using engine::GameObject;
using engine::Vector3;
using racetest::CrashFixture;
using Pulse = platform::ScriptedVibrator::Pulse;

// A body thrown into empty space and then held at a chosen speed: the rest check sees exactly that speed.
struct RestCase {
    double dt;
    float heldSpeed;
    bool rests;
};
void PrintTo(const RestCase& c, std::ostream* os) { *os << "held at " << c.heldSpeed << ", frame " << c.dt; }

class RestSpeed : public CrashFixture, public testing::WithParamInterface<RestCase> {};

TEST_P(RestSpeed, OnlyASpeedOfFiveHundredthsOrLessCountsAsAtRest)
{
    const RestCase& c = GetParam();
    dt = c.dt;
    engine::Physics::SetGravity({0, 0, 0});
    GameObject& body = engine.CreateGameObject("Thrown");
    body.transform().SetPosition({0, 500, 0});
    auto& rigidbody = body.AddComponent<engine::Rigidbody>();
    body.AddComponent<engine::SphereCollider>();
    auto& ragdoll = body.AddComponent<RagdollManager>();
    int reached = 0;
    ragdoll.ReachedYardStick.AddListener([&] { ++reached; });

    ragdoll.EnableRagdoll(true, 350.0f, 0.0f, false);
    const float thrownAt = engine::Time::time();
    float reachedAfter = -1.0f;
    while (engine::Time::time() - thrownAt < 3.0f) {
        // Held at that speed, rising away from everything, with no spin.
        rigidbody.SetVelocity({0, c.heldSpeed, 0});
        rigidbody.SetAngularVelocity({0, 0, 0});
        Frames(1);
        if (reached > 0 && reachedAfter < 0.0f)
            reachedAfter = engine::Time::time() - thrownAt;
    }
    engine::Physics::SetGravity({0, -9.81f, 0});
    EXPECT_EQ(reached, c.rests ? 1 : 0) << "held at " << c.heldSpeed;
    if (c.rests) {
        // The first check comes 0.2 s after the throw.
        EXPECT_GE(reachedAfter, 0.2f - 1e-4f);
        EXPECT_LE(reachedAfter, 0.2f + 2.0f * static_cast<float>(c.dt) + 1e-4f);
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, RestSpeed,
                         testing::Values(RestCase{1.0 / 60.0, 0.0f, true}, RestCase{1.0 / 60.0, 0.04f, true},
                                         RestCase{1.0 / 60.0, 0.06f, false}, RestCase{1.0 / 60.0, 0.3f, false},
                                         RestCase{1.0 / 30.0, 0.045f, true}, RestCase{1.0 / 30.0, 0.3f, false}));

// The four views on the race camera, as a race scene has them: the follow view live at the start.
class RaceViews : public CrashFixture {
protected:
    void AddViews()
    {
        CameraManager& cameras = *CameraManager::instance;
        cameras.gameObject().AddComponent<engine::CameraBrain>(); // shows the live view on the main camera
        auto view = [&](const char* name, int priority) {
            auto& v = engine.CreateGameObject(name).AddComponent<engine::VirtualCamera>();
            v.priority = priority;
            return engine::Ref<engine::VirtualCamera>(&v);
        };
        cameras.mainFollowCam = view("FollowView", 12);
        cameras.deathCam = view("DeathView", 10);
        cameras.yardStickCam = view("YardStickView", 10);
        cameras.standByCam = view("StandByView", 10);
    }
    CameraManager& Cameras() { return *CameraManager::instance; }
};

struct RespawnCase {
    double dt;
    float timeScale;
};
void PrintTo(const RespawnCase& c, std::ostream* os) { *os << "time scale " << c.timeScale << ", frame " << c.dt; }

class FollowViewAfterRespawn : public RaceViews, public testing::WithParamInterface<RespawnCase> {};

// 0 stand-by view; 1.5 s (real) countdown; 3 s (game) later riding again; 1.3 s (game) after that the follow view.
TEST_P(FollowViewAfterRespawn, TheFollowViewComesBackOnePointThreeSecondsOfGameTimeAfterTheRiderSetsOff)
{
    const RespawnCase& c = GetParam();
    dt = c.dt;
    Player_Manger& player = BuildCrashRace();
    StartAll();
    AddViews();
    Frames(1);
    ASSERT_TRUE(Cameras().mainFollowCam->isLive());
    player.GotStruchByObstracle();
    Frames(1);
    EXPECT_TRUE(Cameras().deathCam->isLive());
    RealSeconds(6.1);
    ASSERT_TRUE(failUI->activeSelf());
    engine::Time::SetTimeScale(c.timeScale);
    engine::Time::SetFixedDeltaTime(0.02f * c.timeScale);

    player.Respawn(player.transform().position() + Vector3(0, 0, 30));
    Frames(1);
    EXPECT_TRUE(Cameras().standByCam->isLive()) << "stand-by at once";
    float setOffAt = -1.0f;
    float followAt = -1.0f;
    bool standByUntilFollow = true;
    const double start = RealNow();
    while (RealNow() - start < 1.5 + (3.0 + 2.0) / c.timeScale && followAt < 0.0f) {
        Frames(1);
        if (setOffAt < 0.0f && player.canRun)
            setOffAt = engine::Time::time();
        if (Cameras().mainFollowCam->isLive())
            followAt = engine::Time::time();
        else
            standByUntilFollow = standByUntilFollow && Cameras().standByCam->isLive();
    }
    ASSERT_GE(setOffAt, 0.0f) << "the rider set off again";
    ASSERT_GE(followAt, 0.0f) << "the follow view came back";
    EXPECT_TRUE(standByUntilFollow) << "the stand-by view holds until then";
    const float gameFrame = static_cast<float>(c.dt) * c.timeScale;
    EXPECT_GE(followAt - setOffAt, 1.3f - 1e-3f);
    EXPECT_LE(followAt - setOffAt, 1.3f + gameFrame + 1e-3f);
    EXPECT_EQ(Cameras().mainFollowCam->priority, 12);
    for (const auto& rest : {Cameras().deathCam, Cameras().yardStickCam, Cameras().standByCam})
        EXPECT_EQ(rest->priority, 10) << rest->gameObject().name;
}

INSTANTIATE_TEST_SUITE_P(FrameRates, FollowViewAfterRespawn,
                         testing::Values(RespawnCase{1.0 / 60.0, 1.0f}, RespawnCase{1.0 / 30.0, 1.0f},
                                         RespawnCase{1.0 / 60.0, 0.5f}));

// With vibration on, the player's long jump, its landing and its strike each vibrate; a bot doing the same
// never does.
class WhoVibrates : public CrashFixture {
protected:
    // "duration/amplitude" of each pulse, in order.
    static std::string Written(const std::vector<Pulse>& pulses)
    {
        std::string out;
        for (const Pulse& p : pulses)
            out += (out.empty() ? "" : " ") + std::to_string(p.durationMs) + "/" + std::to_string(p.amplitude);
        return out;
    }
    void Place(Player_Manger& rider, float y)
    {
        Vector3 p = rider.transform().position();
        p.y = y;
        rider.transform().SetPosition(p);
    }
    // Held up on a kinematic body past 2 s of air time, then put back on the ground.
    void LongJump(Player_Manger& rider)
    {
        rider.m_Rigidbody->isKinematic = true;
        Place(rider, 60.0f);
        for (int i = 0; i < 600 && rider.airTime < 2.2f; ++i)
            Frames(1);
        ASSERT_GE(rider.airTime, 2.2f);
        Place(rider, 5.0f);
        Frames(2);
        ASSERT_TRUE(rider.isGrounded);
    }
};

struct VibrationCase {
    const char* rider;
    bool bot;
    std::vector<Pulse> pulses;
};
void PrintTo(const VibrationCase& c, std::ostream* os) { *os << c.rider; }

class WhoVibratesCase : public WhoVibrates, public testing::WithParamInterface<VibrationCase> {};

TEST_P(WhoVibratesCase, ThePlayersJumpLandingAndStrikeVibrateABotsNever)
{
    const VibrationCase& c = GetParam();
    store->SetInt("Vibration", 1);
    Player_Manger& player = BuildCrashRace({{false, {60, 0, 0}, false}});
    Player_Manger& rider = c.bot ? *riders[1] : player;
    StartAll();
    ASSERT_NE(vibrator, nullptr) << "a race with vibration on has a vibrator";
    vibrator->pulses.clear();
    LongJump(rider);
    rider.GotStruchByObstracle();
    Frames(2);
    EXPECT_EQ(Written(vibrator->pulses), Written(c.pulses));
}

INSTANTIATE_TEST_SUITE_P(Riders, WhoVibratesCase,
                         testing::Values(
                             // medium past 2 s in the air, light at the landing, heavy at the strike
                             VibrationCase{"Player", false, {{30, 210}, {15, 10}, {50, 255}}},
                             VibrationCase{"Bot", true, {}}),
                         [](const auto& info) { return std::string(info.param.rider); });

class PauseTween : public CrashFixture, public testing::WithParamInterface<double> {};

// The tween runs over 0.5 s of the time it slows: measured on the game clock the time scale follows
// (1 - t / 0.5)^2, the default easing from 1 to 0, while the real clock sees it creep toward 0.
TEST_P(PauseTween, TheScaleFollowsHalfASecondOfItsOwnClockAndNeverReachesZero)
{
    dt = GetParam();
    BuildCrashRace();
    FirstFrameWithoutCountdown();
    const float pausedAt = engine::Time::time();
    TimeManager::instance->Pause();
    for (int frame = 0; frame < static_cast<int>(3.0 / dt); ++frame) {
        Frames(1);
        const float t = engine::Time::time() - pausedAt;
        const float r = 1.0f - t / 0.5f;
        ASSERT_LT(t, 0.5f) << "frame " << frame;
        EXPECT_NEAR(engine::Time::timeScale(), r * r, 1e-4f) << "frame " << frame << ", " << t << " s of game time";
        EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f * engine::Time::timeScale());
    }
    EXPECT_GT(engine::Time::timeScale(), 0.0f);
    EXPECT_LT(engine::Time::timeScale(), 0.1f) << "3 s of real time bring it close to a stop";
}

INSTANTIATE_TEST_SUITE_P(FrameRates, PauseTween, testing::Values(1.0 / 60.0, 1.0 / 30.0));

// The bot's floating tag on its own, in front of a camera: the number, the turn and the colour.
class BotTag : public testing::Test {
protected:
    BotTag()
    {
        engine.SetPrefs(store.get());
        engine::Random::InitState(4242);
        GameObject& cameraObject = engine.CreateGameObject("Camera");
        cameraObject.tag = "MainCamera";
        cameraObject.transform().SetPosition({100, 50, 0});
        cameraObject.AddComponent<engine::Camera>();
    }

    BotHandler& MakeBot(const std::vector<engine::Color>& colors)
    {
        engine.BeginBatch();
        GameObject& bot = engine.CreateGameObject("Bot");
        GameObject& holder = engine.CreateGameObject("TagHolder", &bot.transform());
        auto& badge = engine.CreateGameObject("Badge", &holder.transform()).AddComponent<engine::Image>();
        auto& number = engine.CreateGameObject("Number", &holder.transform()).AddComponent<engine::Text>();
        auto& driver = bot.AddComponent<BotHandler>();
        driver.imageTag = &badge;
        driver.tagNo = &number;
        driver.tagColors = colors;
        driver.uiSizeRetain = 24.0f;
        engine.EndBatch();
        return driver;
    }
    static float Yaw(const engine::Transform& t)
    {
        const Vector3 f = t.forward();
        return std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
    }

    std::unique_ptr<engine::PrefsStore> store = engine::PrefsStore::OpenInMemory();
    engine::Engine engine;
};

TEST_F(BotTag, TheNumberIsTheRacePositionOfEveryFrame)
{
    BotHandler& bot = MakeBot({engine::Color::white()});
    for (int position : {3, 12, 1}) {
        bot.botNo = position;
        engine.Frame(1.0 / 60.0);
        EXPECT_EQ(bot.tagNo->text, std::to_string(position));
    }
}

// The holder turns toward the camera by a tenth of the gap per hundredth of a second: from heading 0 to a
// camera at heading 90 it reaches 90 (1 - (1 - 10 dt)^n) after n frames, and stays upright.
TEST_F(BotTag, TheTagTurnsTowardTheCameraByTenTimesTheFrameTime)
{
    for (double dt : {1.0 / 60.0, 1.0 / 30.0}) {
        SCOPED_TRACE(dt);
        BotHandler& bot = MakeBot({engine::Color::white()});
        engine::Transform& holder = *bot.imageTag->transform().parent();
        ASSERT_NEAR(Yaw(holder), 0.0f, 1e-4f);
        double left = 1.0;
        for (int n = 1; n <= 6; ++n) {
            engine.Frame(dt);
            left *= 1.0 - 10.0 * dt;
            EXPECT_NEAR(Yaw(holder), 90.0 * (1.0 - left), 0.05) << "frame " << n;
            EXPECT_NEAR(holder.up().y, 1.0f, 1e-4f) << "the camera's height does not tip it";
        }
        engine.RunFrames(static_cast<int>(3.0 / dt), dt);
        EXPECT_NEAR(Yaw(holder), 90.0f, 0.05f);
        engine.DestroyImmediate(bot.gameObject());
    }
}

TEST_F(BotTag, EachBotDrawsItsBadgeColourOnceFromTheWholeList)
{
    const std::vector<engine::Color> colors = {engine::Color(1, 0, 0, 1), engine::Color(0, 1, 0, 1),
                                               engine::Color(0, 0, 1, 1)};
    std::vector<BotHandler*> bots;
    for (int i = 0; i < 300; ++i)
        bots.push_back(&MakeBot(colors));
    std::vector<engine::Color> drawn;
    for (BotHandler* bot : bots)
        drawn.push_back(bot->imageTag->color);
    engine.RunFrames(30, 1.0 / 60.0);
    std::vector<int> counts(colors.size(), 0);
    for (size_t b = 0; b < bots.size(); ++b) {
        EXPECT_EQ(bots[b]->imageTag->color, drawn[b]) << "fixed at creation";
        for (size_t i = 0; i < colors.size(); ++i)
            counts[i] += drawn[b] == colors[i] ? 1 : 0;
    }
    EXPECT_EQ(counts[0] + counts[1] + counts[2], 300) << "every badge takes a colour of the list";
    for (size_t i = 0; i < colors.size(); ++i) {
        EXPECT_GT(counts[i], 60) << "colour " << i;
        EXPECT_LT(counts[i], 140) << "colour " << i;
    }
}

} // namespace
