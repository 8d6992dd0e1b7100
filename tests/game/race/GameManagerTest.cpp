/*
 * Builds small races and checks the game manager: what it takes from the store, how it fills the
 * progress bar, ranks the riders, handles gates and starts the race. Stored values go in before
 * BuildRace, because they are used while the race is built or in its first frame. The tests then
 * place riders by hand, run frames and compare fields, the bar and the store. Riders are often
 * made kinematic so that physics does not shift them between placing and reading.
 */
#include "game/race/RaceFixture.h"

#include "engine/core/Time.h"
#include "game/progress/PrefKeys.h"
#include "game/services/HapticsService.h"

namespace {

using racetest::kStageLength;
using racetest::RaceFixture;
using racetest::RiderOptions;

class RaceController : public RaceFixture {
protected:
    // The bar shares its fill among ten stages, so stage k covers k/10 to (k+1)/10; stage 3 runs
    // from 0.3 to 0.4.
    float Bar() const { return uiManager->progressbarFill->fillAmount; }
    void MovePlayerTo(Player_Manger& player, float z)
    {
        // Replacing z alone keeps the rider's x and height, so the bar is tested for progress
        // along the track.
        engine::Vector3 p = player.transform().position();
        p.z = z;
        player.transform().SetPosition(p);
    }
};

// With an empty store the stage key is created as 0, while the air-time key stays missing until
// something saves it.
TEST_F(RaceController, FirstVisitCreatesTheStageKeyOnlyAndStartsAtEntryZero)
{
    Player_Manger& player = BuildRace();
    EXPECT_EQ(GameManager::instance.get(), gameManager);
    ASSERT_TRUE(store->HasKey("GreenCurrentCheckPoint"));
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 0);
    EXPECT_FALSE(store->HasKey("GreenCurrentAirTime"));
    EXPECT_EQ(player.totalAirTime, 0.0f);
    EXPECT_EQ(gameManager->currentCheckPoint, 0);
    EXPECT_EQ(gameManager->nextCheckPoint, 0);
    EXPECT_EQ(ridersParent->transform().position(), gameManager->checkPointPositions[0]);
    // The bar measures from this z, so it has to match where the player really stands after the
    // build.
    EXPECT_EQ(gameManager->innitialZPos, player.transform().position().z);

    FirstFrameWithoutCountdown();
    EXPECT_FLOAT_EQ(Bar(), 0.0f);
    // Without this, gravity and speed would move the rider between placing it and reading the bar.
    player.gameObject().GetComponent<engine::Rigidbody>()->isKinematic = true;
    MovePlayerTo(player, 0.5f * kStageLength);
    Frames(1);
    // Half of stage 0 is half of one tenth: 0.5 / 10 = 0.05.
    EXPECT_FLOAT_EQ(Bar(), 0.05f);
}

// A saved stage moves the whole group of riders to that stage's start and sets the lowest value
// the bar may show.
TEST_F(RaceController, SavedStageThreeStartsAtEntryThreeAndTheBarStaysInItsTenth)
{
    store->SetInt("GreenCurrentCheckPoint", 3);
    store->SetFloat("GreenCurrentAirTime", 12.5f);
    Player_Manger& player = BuildRace();
    EXPECT_EQ(gameManager->currentCheckPoint, 3);
    EXPECT_EQ(gameManager->nextCheckPoint, 3);
    EXPECT_EQ(player.totalAirTime, 12.5f);
    EXPECT_EQ(ridersParent->transform().position(), gameManager->checkPointPositions[3]);

    FirstFrameWithoutCountdown();
    player.gameObject().GetComponent<engine::Rigidbody>()->isKinematic = true;
    EXPECT_FLOAT_EQ(Bar(), 0.3f);
    const float start = 3 * kStageLength;
    // Entry 3 of checkPoints ends stage 3, while entry 3 of checkPointPositions is where the stage
    // starts.
    const float end = gameManager->checkPoints[3]->transform().position().z;
    // The sweep begins 200 units before the stage and runs to 300 past its end, so the bar has to
    // be held at both limits and not just scaled.
    for (float z = start - 200.0f; z <= end + 300.0f; z += 100.0f) {
        MovePlayerTo(player, z);
        Frames(1);
        EXPECT_GE(Bar(), 0.3f) << "z " << z;
        EXPECT_LE(Bar(), 0.4f) << "z " << z;
    }
    MovePlayerTo(player, end);
    Frames(1);
    EXPECT_EQ(Bar(), 0.4f);
}

// A stage can be saved without an air time. The total then starts at zero, and reading the missing
// key must not create it.
TEST_F(RaceController, AMissingAirTimeKeyBesideASavedStageReadsAsZero)
{
    store->SetInt("GreenCurrentCheckPoint", 2);
    Player_Manger& player = BuildRace();
    EXPECT_EQ(player.totalAirTime, 0.0f);
    EXPECT_FALSE(store->HasKey("GreenCurrentAirTime"));
    EXPECT_EQ(ridersParent->transform().position(), gameManager->checkPointPositions[2]);
}

TEST(SortByDistance, OrdersByDistanceAndKeepsTiesInTheirOrder)
{
    // Game objects are created through an engine, so one is needed here although no frame is run.
    engine::Engine engine;
    struct Case {
        std::vector<engine::Vector3> positions;
        // Holds indices into positions, nearest first. In the first row the distances to z 100 are
        // 100, 50 and 10, which gives 2, 1, 0.
        std::vector<int> expected;
    };
    const engine::Vector3 point{0, 0, 100};
    // Rows three and four hold the same three points in different input orders. The tied pair,
    // both 10 away, has to follow the input order each time, so the sort must be stable.
    const Case table[] = {
        {{{0, 0, 0}, {0, 0, 50}, {0, 0, 90}}, {2, 1, 0}},
        {{{0, 0, 90}, {0, 0, 50}, {0, 0, 0}}, {0, 1, 2}},
        {{{10, 0, 100}, {-10, 0, 100}, {0, 0, 95}}, {2, 0, 1}}, // 0 and 1 tie: kept
        {{{-10, 0, 100}, {0, 0, 95}, {10, 0, 100}}, {1, 0, 2}},
        {{{0, 0, 100}}, {0}},
    };
    for (const auto& c : table) {
        std::vector<engine::Ref<engine::GameObject>> objects;
        for (const auto& p : c.positions) {
            engine::GameObject& o = engine.CreateGameObject("o");
            o.transform().SetPosition(p);
            objects.emplace_back(&o);
        }
        auto sorted = GameManager::SortByDistance(objects, point);
        ASSERT_EQ(sorted.size(), objects.size());
        for (size_t i = 0; i < sorted.size(); ++i)
            EXPECT_EQ(sorted[i].get(), objects[static_cast<size_t>(c.expected[i])].get()) << "place " << i;
    }
}

// Places count from 1 across player and bots together; the player's goes to posNo and a bot's to
// its BotHandler.
TEST_F(RaceController, PositionsGoToPosNoAndBotNoByDistanceToTheLeadPoint)
{
    // One rider starts 100 further along z than the player and the other 100 behind, so the
    // expected order is clear.
    Player_Manger& player = BuildRace(LevelType::greenLevel, {{false, {0, 0, 100}, true}, {false, {0, 0, -100}, true}});
    Player_Manger& ahead = *riders[1];
    Player_Manger& behind = *riders[2];
    for (auto* r : riders)
        r->gameObject().GetComponent<engine::Rigidbody>()->isKinematic = true;
    FirstFrameWithoutCountdown();
    EXPECT_EQ(ahead.gameObject().GetComponent<BotHandler>()->botNo, 1);
    EXPECT_EQ(player.posNo, 2);
    EXPECT_EQ(behind.gameObject().GetComponent<BotHandler>()->botNo, 3);
    // The ranking reorders this list itself, and does not just hand out numbers.
    EXPECT_EQ(gameManager->comptitors[0].get(), &ahead.gameObject());
    EXPECT_EQ(gameManager->comptitors[1].get(), &player.gameObject());
    Frames(1); // the label shows the position of the frame before
    EXPECT_EQ(player.posNoUI->text, "2");

    // Moving 500 forward takes the player past the rider that was 100 ahead, so the two must trade
    // places in the next frame.
    player.transform().SetPosition(player.transform().position() + engine::Vector3(0, 0, 500));
    Frames(1);
    EXPECT_EQ(player.posNo, 1);
    EXPECT_EQ(ahead.gameObject().GetComponent<BotHandler>()->botNo, 2);
}

// Equal distances must not make places flicker from frame to frame, so ties keep the order of the
// list.
TEST_F(RaceController, RidersAtEqualDistanceKeepTheOrderTheyHad)
{
    // Mirrored about x = 105, the lead point's x: the same distance.
    Player_Manger& player = BuildRace(LevelType::greenLevel,
                                      {{false, {155, 0, 50}, true}, {false, {55, 0, 50}, true}});
    (void)player;
    BotHandler& first = *riders[1]->gameObject().GetComponent<BotHandler>();
    BotHandler& second = *riders[2]->gameObject().GetComponent<BotHandler>();
    for (auto* r : riders)
        r->gameObject().GetComponent<engine::Rigidbody>()->isKinematic = true;
    FirstFrameWithoutCountdown();
    // Exactly mirrored, whatever the drop onto the ground left.
    riders[1]->transform().SetPosition({155, 6, 50});
    riders[2]->transform().SetPosition({55, 6, 50});
    // Twenty frames give an unstable ranking time to show itself, since two tied riders might swap
    // in one frame and swap back in the next.
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        ASSERT_EQ(first.botNo, 1);
        ASSERT_EQ(second.botNo, 2);
    }
    // The same two in the other order keep that order instead.
    std::swap(gameManager->comptitors[0], gameManager->comptitors[1]);
    // Each ranking starts from the order the last one left in the list. Swapping the entries is
    // therefore enough to swap the places of tied riders, although nobody moved.
    Frames(3);
    EXPECT_EQ(second.botNo, 1);
    EXPECT_EQ(first.botNo, 2);
}

// A gate across the track at z, carrying the number of the stage that follows it.
CheckPointHandler& MakeGate(engine::Engine& engine, float z, int index)
{
    // The collider and handler go on a child, so passing can switch the trigger off without
    // switching off the gate object that holds its place on the track.
    engine::GameObject& gate = engine.CreateGameObject("Gate");
    gate.transform().SetPosition({0, 0, z});
    engine::GameObject& trigger = engine.CreateGameObject("GateTrigger", &gate.transform());
    trigger.layer = engine::Layer::CheckPoint;
    trigger.transform().SetLocalPosition({0, 5, 0});
    auto& box = trigger.AddComponent<engine::BoxCollider>();
    box.isTrigger = true;
    // Centred 5 up, the box covers x from -100 to 100 and y from -15 to 25, so a rider near the
    // middle of the track cannot miss it.
    box.size = {200, 40, 2};
    auto& handler = trigger.AddComponent<CheckPointHandler>();
    handler.checkPointIndex = index;
    return handler;
}

// The gate is added after the race is built because its position is taken from where the player
// starts.
class PassingAGate : public RaceController {
protected:
    // Builds the race with a gate 30 units ahead of the player and rides the player through it.
    CheckPointHandler& RideThroughGate(LevelType levelType, int index)
    {
        Player_Manger& player = BuildRace(levelType);
        Begin();
        CheckPointHandler& gate = MakeGate(engine, player.transform().position().z + 30.0f, index);
        End();
        FirstFrameWithoutCountdown();
        // The rider gets time to settle before it is given its speed.
        Seconds(0.5);
        player.StartRunning();
        player.gameObject().GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 40});
        // Stopping in the frame that records the gate lets the caller check the state at the
        // moment of passing. The limit of 400 frames makes a missed gate end in a failed check
        // instead of an endless loop.
        for (int i = 0; i < 400 && !gameManager->previousCheckPoint; ++i)
            Frames(1);
        return gate;
    }
};

// The gate carries 4 while the saved stage is 2, so the new stage must come from the gate's own
// number and not from adding one.
TEST_F(PassingAGate, SavesStageAndAirTimeAndRestartsTheBarAtTheGatesTenth)
{
    store->SetInt("GreenCurrentCheckPoint", 2);
    store->SetFloat("GreenCurrentAirTime", 7.25f);
    CheckPointHandler& gate = RideThroughGate(LevelType::greenLevel, 4);
    Player_Manger& player = *riders[0];
    ASSERT_EQ(gameManager->previousCheckPoint.get(), &gate);
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 4);
    EXPECT_EQ(store->GetFloat("GreenCurrentAirTime"), player.totalAirTime);
    EXPECT_EQ(player.totalAirTime, 7.25f);
    EXPECT_EQ(gameManager->nextCheckPoint, 4);
    EXPECT_EQ(Bar(), 0.4f) << "k/10 at the moment of passing, whatever it showed before";
    EXPECT_EQ(gameManager->innitialZPos, player.transform().position().z);

    // A passed gate switches off its object and its collider, so it cannot be triggered again.
    EXPECT_FALSE(gate.gameObject().activeSelf());
    EXPECT_FALSE(gate.gameObject().GetComponent<engine::BoxCollider>()->enabled);
    EXPECT_FALSE(player.ui->activeSelf());
    // didHit marks a probe as spent, so obstacles ahead no longer strike the rider through it.
    for (const auto& probe : player.collisionHandlers)
        EXPECT_TRUE(probe->didHit);
    EXPECT_TRUE(player.confetti->isPlaying());
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.1f);
    // The physics step shrinks with the time scale, 0.02 * 0.1 = 0.002, which keeps the number of
    // steps per real second the same.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.002f);

    // The bar now measures stage 4 from where the gate was passed.
    Seconds(0.5);
    EXPECT_GT(Bar(), 0.4f);
    EXPECT_LT(Bar(), 0.5f);
}

// The gate still moves nextCheckPoint on for this level type, but neither stage nor air time
// reaches the store.
TEST_F(PassingAGate, PlanetTypeFourSavesNothing)
{
    RideThroughGate(LevelType::fallguysLevel, 5);
    ASSERT_TRUE(gameManager->previousCheckPoint);
    EXPECT_EQ(gameManager->nextCheckPoint, 5);
    // The rider and the race display create their own keys; nothing of the planet is stored.
    for (const auto& entry : store->Dump())
        EXPECT_TRUE(entry.key == "ActiveCharaterIndex" || entry.key == "Coins") << entry.key;
}

// No gate has been recorded here, so the respawn has no place to go and must leave the player
// where it is.
TEST_F(PassingAGate, RespawnBeforeAnyGateDoesNothing)
{
    Player_Manger& player = BuildRace();
    FirstFrameWithoutCountdown();
    const engine::Vector3 before = player.transform().position();
    gameManager->RepawnToLastCheckPoint();
    EXPECT_EQ(player.transform().position(), before);
}

// The waits bracket two moments: the countdown appears about 0.5 s in, and riding starts 3 s after
// that.
TEST_F(RaceController, TheCountdownStartsTheRace3Point5SecondsIn)
{
    Player_Manger& player = BuildRace(LevelType::greenLevel, {{false, {20, 0, 0}, false}});
    Player_Manger& bot = *riders[1];
    Frames(1);
    EXPECT_TRUE(uiManager->gameplayUi[0]->activeSelf());
    EXPECT_FALSE(countdown->activeSelf());
    Seconds(0.45);
    EXPECT_FALSE(countdown->activeSelf());
    Seconds(0.1);
    EXPECT_TRUE(countdown->activeSelf());
    Seconds(2.85); // 3.4 s in
    EXPECT_FALSE(player.canRun);
    // This brings the total to just over 3.5 s, so the start must fall between the two checks.
    Seconds(0.15);
    EXPECT_TRUE(player.canRun);
    EXPECT_FALSE(player.m_Rigidbody->isKinematic);
    EXPECT_TRUE(player.speedParticles->isPlaying());
    EXPECT_FALSE(bot.canRun) << "a bot-controlled rider without a driver is left alone";
}

TEST_F(RaceController, VibrationKeySwitchesTheHapticsAtTheStart)
{
    store->SetInt("Vibration", 1);
    BuildRace();
    Frames(1);
    EXPECT_TRUE(HapticsService::isOn());
}

// Haptics are switched on first, so the off state at the end must come from the race and not from
// an earlier test.
TEST_F(RaceController, AMissingVibrationKeySwitchesTheHapticsOff)
{
    HapticsService::SwitchOn();
    BuildRace();
    Frames(1);
    EXPECT_FALSE(HapticsService::isOn());
    EXPECT_FALSE(store->HasKey("Vibration"));
}

// Stored numbers the race uses as indices come from a damaged or hand-edited store, or a later version:
// they are brought into range with one line naming the key, and the stored value is left as it was.
struct BadIndexCase {
    // The same text is the store key and the word looked for in the log.
    const char* key;
    int stored;
    int stage;     // the stage the race starts on
    int character; // the character the player rides (the fixture has two)
};

// Each case damages one key and leaves the other missing, so the value that is not under test is
// expected to be 0.
class StoredIndices : public RaceController, public testing::WithParamInterface<BadIndexCase> {};

TEST_P(StoredIndices, AreBroughtIntoRangeWhereTheRaceUsesThem)
{
    const BadIndexCase c = GetParam();
    store->SetInt(c.key, c.stored);
    // Capturing has to begin before BuildRace, since the correction is logged while the race is
    // built.
    engine::LogCapture log;
    Player_Manger& player = BuildRace();
    EXPECT_EQ(gameManager->currentCheckPoint, c.stage);
    EXPECT_EQ(ridersParent->transform().position(), gameManager->checkPointPositions[static_cast<size_t>(c.stage)]);
    EXPECT_EQ(player.characterIndex, c.character);
    EXPECT_TRUE(player.characters[static_cast<size_t>(c.character)]->activeSelf());
    EXPECT_EQ(log.Count(c.key), 1) << "one line names the key";
    // The number is searched as plain text, so another captured line with the same digits, such as
    // a 2, would break this count.
    EXPECT_EQ(log.Count(std::to_string(c.stored)), 1) << "and the value";
    EXPECT_EQ(store->GetInt(c.key), c.stored) << "the store keeps what it held";
    FirstFrameWithoutCountdown();
    Frames(5); // the bar reads checkPoints with the stage every frame
    EXPECT_GE(Bar(), c.stage / 10.0f);
    EXPECT_LE(Bar(), (c.stage + 1) / 10.0f);
}

// The two keys are corrected differently. A stage goes to the nearest end, so 10 becomes 9 and -1
// becomes 0. A bad character index falls back to 0, even for 2, where the nearest valid index
// would be 1.
INSTANTIATE_TEST_SUITE_P(RaceController, StoredIndices,
                         testing::Values(BadIndexCase{"GreenCurrentCheckPoint", 10, 9, 0},
                                         BadIndexCase{"GreenCurrentCheckPoint", -1, 0, 0},
                                         BadIndexCase{"GreenCurrentCheckPoint", 1000000, 9, 0},
                                         BadIndexCase{"ActiveCharaterIndex", 2, 0, 0},
                                         BadIndexCase{"ActiveCharaterIndex", -1, 0, 0},
                                         BadIndexCase{"ActiveCharaterIndex", 1000000, 0, 0}));

} // namespace
