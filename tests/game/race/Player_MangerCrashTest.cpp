/*
 * Checks what happens when a rider is struck, finishes, respawns or meets triggers, using real
 * ragdolls. A strike throws the character off the bicycle, slows time and leads to the fail
 * screen, from which a respawn puts the rider back at the last gate. Because time is slowed, the
 * tests use RealSeconds for waits in real time and Seconds or Frames for the rest. Stored settings
 * go in before BuildCrashRace, and StartAll must run before a strike so that the riders are
 * riding.
 */
#include "game/race/CrashFixture.h"

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/CollectableCoin.h"
#include "game/race/EndTrigger.h"

#include <string>

namespace {

using engine::Vector3;
using racetest::CrashFixture;
using racetest::RiderOptions;

class Crash : public CrashFixture {
public:
protected:
    // On the bicycle the character has a parent; being thrown removes it, so a null parent means
    // the character is off.
    bool Detached(Player_Manger& rider) { return rider.myAnimator->transform().parent() == nullptr; }
    // True needs all bodies free, all colliders on and the animator off. A false result therefore
    // tells just that at least one part is not live.
    bool RagdollLive(Player_Manger& rider)
    {
        for (const auto& body : Ragdoll(rider).rigidbodies)
            if (body->isKinematic)
                return false;
        for (const auto& collider : Ragdoll(rider).colliders)
            if (!collider->enabled)
                return false;
        return !Ragdoll(rider).myAnimator->enabled;
    }
    int HeavyPulses() const
    {
        int n = 0;
        // The pointer stays null until the haptics ask the factory for a vibrator, and then the
        // count is 0.
        if (vibrator)
            for (auto p : vibrator->pulses)
                n += p == platform::ScriptedVibrator::Pulse{50, 255};
        return n;
    }
    // The player's rider ridden forward until it is struck or the time is up.
    void RideForward(Player_Manger& player, double seconds)
    {
        // Frames are counted at 60 a second, so 3.0 allows up to 180; the loop ends early when a
        // strike clears canRun.
        for (int i = 0; i < static_cast<int>(seconds * 60) && player.canRun; ++i)
            Frames(1);
    }
};

// Strike stands for a call to GotStruchByObstracle and Finish for a call to ThrowPlayer.
enum class Hit { Strike, Finish };
struct Sequence {
    const char* name;
    Hit first, second;
};

class FirstHitWins : public Crash, public testing::WithParamInterface<Sequence> {};

// Both calls end the ride and throw the character, so the test tells them apart by their side
// effects: material, race end, vibration and slow motion.
TEST_P(FirstHitWins, TheFirstOfAStrikeOrAFinishActsAndTheSecondIsIgnored)
{
    const Sequence& c = GetParam();
    store->SetInt("Vibration", 1);
    Player_Manger& player = BuildCrashRace();
    StartAll();
    // Capturing starts after the riders have started, so the counts cover the two hits alone.
    engine::LogCapture log;
    // Both hits come with no frame between them, so the first must block the second at once and
    // not from the next frame on.
    for (Hit e : {c.first, c.second}) {
        if (e == Hit::Strike)
            player.GotStruchByObstracle();
        else
            player.ThrowPlayer();
    }
    Frames(1);

    EXPECT_FALSE(player.canRun);
    EXPECT_TRUE(player.m_Rigidbody->isKinematic) << "the bicycle stops where it is";
    EXPECT_TRUE(Detached(player));
    EXPECT_TRUE(RagdollLive(player));
    EXPECT_FALSE(player.ui->activeSelf());
    EXPECT_FALSE(player.speedParticles->isPlaying());
    const bool struck = c.first == Hit::Strike;
    // The material shows which hit acted first: stiff after a strike, bouncy after a finish. A
    // second hit that got through could change it.
    EXPECT_EQ(Ragdoll(player).colliders.front()->material,
              struck ? player.ragdollMaterialStiff : player.ragdollMaterialBouncy);
    EXPECT_EQ(gameManager->isGameEnded, !struck) << "only the finish ends the race";
    EXPECT_EQ(HeavyPulses(), struck ? 1 : 0);
    EXPECT_EQ(log.Count("Haptics: heavy impact"), struck ? 1 : 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), struck ? 0.05f : 1.0f) << "the death view slows time";
    for (const auto& object : uiManager->gameplayUi)
        EXPECT_EQ(object->activeSelf(), !struck) << "a strike hides the race display";

    // The wait is in real time because a strike slows the game to 0.05, where 6 real seconds are
    // just 0.3 s of game time. The two waits bracket the 6 s mark at 5.9 and 6.1.
    RealSeconds(5.9);
    EXPECT_FALSE(failUI->activeSelf());
    RealSeconds(0.2);
    EXPECT_EQ(failUI->activeSelf(), struck) << "the fail screen opens 6 s of real time after a strike";
}

INSTANTIATE_TEST_SUITE_P(Sequences, FirstHitWins,
                         testing::Values(Sequence{"StrikeThenStrike", Hit::Strike, Hit::Strike},
                                         Sequence{"StrikeThenFinish", Hit::Strike, Hit::Finish},
                                         Sequence{"FinishThenStrike", Hit::Finish, Hit::Strike}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProbeCase {
    const char* name;
    // Lets the player pass a gate first, which spends its probes.
    bool passGate;
    // Adds an obstacle trigger around the rider after the solid box.
    bool trigger;
    // The expected result, checked both as the end of riding and as the character being off the
    // bicycle.
    bool struck;
};

class ProbesAndTriggers : public Crash, public testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbesAndTriggers, SpentProbesSeeNothingButAnObstracleTriggerStillStrikes)
{
    const ProbeCase& c = GetParam();
    Player_Manger& player = BuildCrashRace();
    StartAll();
    player.m_Rigidbody->isKinematic = true; // held still: only the probe's ray reaches the box ahead
    const Vector3 at = player.transform().position();
    if (c.passGate) {
        engine::GameObject& gate = engine.CreateGameObject("Gate");
        gate.transform().SetPosition(at + Vector3(0, 0, 400));
        // The trigger is placed on the rider itself, since a rider held still would never reach
        // one further ahead.
        engine::GameObject& trigger = Obstacle(at, {20, 20, 20}, true, engine::Layer::CheckPoint);
        trigger.transform().SetParent(&gate.transform());
        trigger.AddComponent<CheckPointHandler>().checkPointIndex = 1;
        Frames(2);
        ASSERT_EQ(gameManager->previousCheckPoint.get(), trigger.GetComponent<CheckPointHandler>());
        for (const auto& probe : player.collisionHandlers)
            EXPECT_TRUE(probe->didHit);
    }
    // The box is 1 deep, so its near face is 4 units ahead, within the probe radius of 6 but not
    // touching the rider.
    Obstacle(at + Vector3(0, 0, 4.5f), {4, 4, 1});
    Frames(3);
    if (c.trigger) {
        // Still riding here shows that the spent probes ignored the box, so a later strike must
        // come from the trigger.
        EXPECT_TRUE(player.canRun);
        Obstacle(at, {10, 10, 10}, true);
        Frames(2);
    }
    EXPECT_EQ(player.canRun, !c.struck);
    EXPECT_EQ(Detached(player), c.struck);
}

INSTANTIATE_TEST_SUITE_P(Cases, ProbesAndTriggers,
                         testing::Values(ProbeCase{"ArmedProbe", false, false, true},
                                         ProbeCase{"SpentProbe", true, false, false},
                                         ProbeCase{"SpentProbeThenObstracleTrigger", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Triggers that act on the player, the obstacle trigger among them, must leave a bot alone; a
// solid obstacle seen by its probe still strikes it.
TEST_F(Crash, BotsRideThroughEveryTriggerAndAreStruckOnlyByObstacles)
{
    // The bot starts 60 to the side, so the triggers, 8 wide and centred on it, do not reach the
    // player.
    BuildCrashRace({{false, {60, 0, 0}, false}});
    Player_Manger& bot = *riders[1];
    StartAll();
    bot.m_Rigidbody->isKinematic = true;
    const Vector3 at = bot.transform().position();

    engine::GameObject& gate = engine.CreateGameObject("Gate");
    // All five triggers sit on the bot at the same spot, so it touches them together without
    // having to move.
    engine::GameObject& checkPoint = Obstacle(at, {8, 8, 8}, true, engine::Layer::CheckPoint);
    checkPoint.transform().SetParent(&gate.transform());
    checkPoint.AddComponent<CheckPointHandler>();
    Obstacle(at, {8, 8, 8}, true, engine::Layer::EndTrigger).AddComponent<EndTrigger>();
    Obstacle(at, {8, 8, 8}, true, engine::Layer::NoAirZone);
    engine::GameObject& coin = Obstacle(at, {8, 8, 8}, true, engine::Layer::Coins);
    coin.AddComponent<CollectableCoin>();
    Obstacle(at, {8, 8, 8}, true, engine::Layer::Obstracle);
    engine::LogCapture log;
    Frames(3);
    EXPECT_TRUE(bot.canRun);
    EXPECT_FALSE(bot.bringPlayerDown);
    EXPECT_TRUE(checkPoint.activeSelf());
    EXPECT_TRUE(coin.activeSelf());
    EXPECT_EQ(uiManager->collectedCoins, 0);
    EXPECT_FALSE(gameManager->isGameEnded);
    EXPECT_EQ(gameManager->previousCheckPoint.get(), nullptr);
    EXPECT_EQ(log.Count("Triggred"), 0);

    // Its probe sees a solid obstacle ahead: knocked off, replaced, its rider object gone.
    engine::Ref<engine::GameObject> botObject = &bot.gameObject();
    // These references are taken before the strike because it destroys the rider. They then test
    // as false, while the plain reference bot must not be used any more.
    engine::Ref<RagdollManager> ragdoll = bot.ragdollManager;
    Obstacle(at + Vector3(0, 0, 4.5f), {4, 4, 1});
    Frames(2);
    EXPECT_FALSE(botObject) << "the struck bot's rider object is destroyed";
    EXPECT_EQ(botsMade, 1) << "and a new bot is made beside the player";
    ASSERT_TRUE(ragdoll);
    // The two waits bracket the 15 s mark: the ragdoll is still there at about 14.8 s and gone at
    // about 15.2 s.
    Seconds(14.8);
    EXPECT_TRUE(ragdoll) << "its ragdoll lies on";
    Seconds(0.4);
    EXPECT_FALSE(ragdoll) << "for 15 s of game time";
}

// With the probes spent, a strike can come from contact alone, and the layer of the object decides
// whether it counts.
TEST_F(Crash, RiderContactWithAnObstracleStrikesAndOtherContactsDoNot)
{
    Player_Manger& player = BuildCrashRace();
    StartAll();
    const Vector3 at = player.transform().position();
    for (auto* probe : player.gameObject().GetComponentsInChildren<CollisionHandler>())
        probe->didHit = true;                                         // blind: only the body can meet it
    Obstacle(at + Vector3(0, 1, 40), {30, 10, 4}, false, engine::Layer::Default); // a plain wall first
    RideForward(player, 3.0);
    EXPECT_TRUE(player.canRun) << "a wall on another layer is only a wall";

    player.transform().SetPosition(at);
    player.m_Rigidbody->SetVelocity({0, 0, 60});
    // The near face of this box is 23 ahead and that of the plain wall 38, so the rider meets the
    // obstacle first.
    Obstacle(at + Vector3(0, 1, 25), {30, 10, 4});
    RideForward(player, 3.0);
    EXPECT_FALSE(player.canRun);
    EXPECT_TRUE(Detached(player));
}

// Respawn at a gate while time runs at 0.5: the countdown counts real time, the rest game time.
TEST_F(Crash, RespawnTimelineCountsTheCountdownInRealTimeAndTheRestInGameTime)
{
    // The player is struck first and the fail screen awaited at the game's own slow speed; the
    // half speed is set just before the respawn.
    Player_Manger& player = BuildCrashRace();
    StartAll();
    engine::GameObject& gate = engine.CreateGameObject("Gate");
    gate.transform().SetPosition({0, 0, 300});
    engine::GameObject& trigger = engine.CreateGameObject("GateTrigger", &gate.transform());
    CheckPointHandler& handler = trigger.AddComponent<CheckPointHandler>();
    // Setting the gate directly avoids the slow motion and the saving that riding through it would
    // bring.
    gameManager->previousCheckPoint = &handler; // passed earlier; its reward screen is long closed
    for (const auto& probe : player.collisionHandlers)
        probe->didHit = true; // as the gate left them
    engine::Ref<engine::GameObject> onTheSpot = &Obstacle({0, 0, 310}, {6, 6, 6}); // where the rider comes back
    player.GotStruchByObstracle();
    RealSeconds(6.1);
    ASSERT_TRUE(failUI->activeSelf());
    engine::Time::SetTimeScale(0.5f);
    // The step is halved along with the time scale, from 0.02 to 0.01.
    engine::Time::SetFixedDeltaTime(0.01f);

    const double start = RealNow();
    uiManager->RespawnButtonPressed();
    EXPECT_FALSE(failUI->activeSelf());
    EXPECT_FALSE(Detached(player)) << "the character is back on the bicycle";
    EXPECT_FALSE(RagdollLive(player));
    // The rider comes back 10 units past the gate: 300 + 10 = 310.
    EXPECT_NEAR(player.transform().position().z, 310.0f, 0.01f);
    EXPECT_NEAR(player.transform().position().y, 9.0f, 0.01f) << "9 above the ground";
    EXPECT_EQ(player.transform().eulerAngles(), Vector3(0, 0, 0));
    EXPECT_FALSE(onTheSpot->activeSelf()) << "the obstacle on the spot is cleared";

    // Waits until a moment counted from the button press, not from the last check, so small
    // overruns of earlier waits do not add up.
    auto at = [&](double realSeconds) { RealSeconds(start + realSeconds - RealNow()); };
    at(1.45);
    EXPECT_FALSE(countdown->activeSelf());
    EXPECT_FALSE(player.ui->activeSelf());
    at(1.55);
    EXPECT_TRUE(countdown->activeSelf()) << "1.5 s of real time";
    EXPECT_TRUE(player.ui->activeSelf());
    // At half speed 3 s of game time take 6 s of real time, so riding starts 1.5 + 6 = 7.5 s after
    // the press.
    at(1.5 + 6.0 - 0.05); // 3 s of game time at half speed
    EXPECT_FALSE(player.canRun);
    at(1.5 + 6.0 + 0.05);
    EXPECT_TRUE(player.canRun);
    EXPECT_FALSE(player.m_Rigidbody->isKinematic);
    EXPECT_TRUE(player.speedParticles->isPlaying());
    for (const auto& object : uiManager->gameplayUi)
        EXPECT_TRUE(object->activeSelf());
    // 3.5 s of game time take 7 s of real time, so the probes are armed 14.5 s after the press.
    // Until then obstacles ahead do not strike through them.
    at(1.5 + 6.0 + 7.0 - 0.05); // probes armed 3.5 s of game time later
    for (const auto& probe : player.collisionHandlers)
        EXPECT_TRUE(probe->didHit);
    at(1.5 + 6.0 + 7.0 + 0.05);
    for (const auto& probe : player.collisionHandlers)
        EXPECT_FALSE(probe->didHit);
}

class VibrationSetting : public Crash, public testing::WithParamInterface<int> {};

// -1: the key is missing.
TEST_P(VibrationSetting, OnlyASettingOfOneLetsAStrikeVibrate)
{
    // A negative parameter leaves the store untouched, which is how the missing key is tested.
    if (GetParam() >= 0)
        store->SetInt("Vibration", GetParam());
    Player_Manger& player = BuildCrashRace();
    StartAll();
    player.GotStruchByObstracle();
    EXPECT_EQ(HeavyPulses(), GetParam() == 1 ? 1 : 0);
    // With the setting off, no vibrator may even be created. A value of 2 counts as off, so the
    // setting is compared with 1 and not with zero.
    EXPECT_EQ(vibratorsMade, GetParam() == 1 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Values, VibrationSetting, testing::Values(-1, 0, 1, 2));

} // namespace

namespace {

// Struck in mid-air, the flight's air-time count runs on through the slow motion, the fail screen and
// the respawn: the first landing after it counts the whole span and gives the landing boost.
TEST_F(Crash, AStrikeInMidAirLeavesTheFlightCountingUntilTheNextLanding)
{
    Player_Manger& player = BuildCrashRace();
    StartAll();
    engine::GameObject& gate = engine.CreateGameObject("Gate");
    gate.transform().SetPosition({0, 0, 200});
    CheckPointHandler& handler = engine.CreateGameObject("GateTrigger", &gate.transform()).AddComponent<CheckPointHandler>();
    gameManager->previousCheckPoint = &handler; // passed earlier; its reward screen is long closed
    // Held still at a height of 60, the rider stays in the air for as long as the test needs.
    player.m_Rigidbody->isKinematic = true;
    Vector3 p = player.transform().position();
    player.transform().SetPosition({p.x, 60.0f, p.z});
    Seconds(0.5);
    ASSERT_FALSE(player.isGrounded);
    // Both values are noted before the strike, so the later checks can tell what was added during
    // and after it.
    const float airBefore = player.airTime;
    const float totalBefore = player.totalAirTime;
    player.GotStruchByObstracle();
    RealSeconds(6.1);
    EXPECT_GT(player.airTime, airBefore) << "the count runs on through the slow motion";
    uiManager->RespawnButtonPressed(); // back 9 above the ground, riding 4.5 s later
    RealSeconds(4.6);
    ASSERT_TRUE(player.canRun);
    // The rider is held again and set low, so the landing falls in the one frame that follows.
    player.m_Rigidbody->isKinematic = true;
    p = player.transform().position();
    player.transform().SetPosition({p.x, 5.0f, p.z});
    // The count is read just before the landing frame, because the total has to grow by this very
    // span.
    const float span = player.airTime;
    Frames(1);
    EXPECT_TRUE(player.isGrounded);
    // The flight before the strike lasted about 0.5 s, so a span above 2 s shows that the count
    // was not restarted by the strike or the respawn.
    EXPECT_GT(span, 2.0f);
    EXPECT_FLOAT_EQ(player.totalAirTime, totalBefore + span);
    EXPECT_FLOAT_EQ(player.clampVelocity, 250.0f) << "the landing boost";
}

} // namespace
