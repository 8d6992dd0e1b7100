// The coins picked up before a gate, across a run that ends between the gate and its reward pallet: the
// program is stopped by dropping the engine and its store, and started again on the same file.
#include "content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/TempDir.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PrefKeys.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

constexpr double kFrame = 1.0 / 60.0;

class GateCoins : public testing::Test {
protected:
    GateCoins() { engine::Debug::SetConsoleEnabled(false); }
    ~GateCoins() override
    {
        Stop();
        engine::Debug::SetConsoleEnabled(true);
    }

    // A run of the program on the store file, at the given scene of the game's own build list.
    void Launch(int buildIndex)
    {
        Stop();
        store = engine::PrefsStore::Open(dir.File(storeFile));
        game = std::make_unique<engine::Engine>();
        game->SetPrefs(store.get());
        game->GetOrAddSystem<engine::PhysicsWorld>();
        game->scenes().SetBuildList(content::RaceBuildList());
        ASSERT_TRUE(game->scenes().LoadScene(buildIndex));
        Frames(1);
    }
    // The process ends where it stands: nothing more runs, nothing is closed in order.
    void Stop()
    {
        game.reset();
        store.reset();
    }
    void Frames(int n) { game->RunFrames(n, kFrame); }
    void RealSeconds(double s)
    {
        const double until = game->clockUnscaledTime() + s;
        while (game->clockUnscaledTime() < until)
            Frames(1);
    }
    // In the race: past the countdown, five coins picked up, then through the gate into the next stage.
    void RideThroughAGate()
    {
        Frames(4 * 60);
        UI_Manager& ui = *UI_Manager::instance;
        for (int i = 0; i < 5; ++i)
            ui.IncreseCoinCount();
        const int next = GameManager::instance->currentCheckPoint + 1;
        for (CheckPointHandler* gate : game->FindObjectsOfType<CheckPointHandler>())
            if (gate->checkPointIndex == next) {
                GameManager::instance->player->GetComponent<Player_Manger>()->ReachedCheckpoint(*gate);
                return;
            }
        ADD_FAILURE() << "no gate " << next;
    }
    int Stored(const std::string& key, int missing = -1) { return store->GetInt(key, missing); }

    engine::testing::TempDir dir;
    std::string storeFile = "prefs.sqlite";
    std::unique_ptr<engine::PrefsStore> store;
    std::unique_ptr<engine::Engine> game;
};

// Stopped after the gate stored the stage and before its pallet stored the coins: the next run, whichever
// scene it opens first, pays them, and only once.
TEST_F(GateCoins, CoinsOfAStoredGateArePaidOnceByTheNextRun)
{
    for (int firstScene : {content::kMainMenuBuildIndex, 2}) {
        SCOPED_TRACE(firstScene);
        storeFile = "prefs-" + std::to_string(firstScene) + ".sqlite";
        Launch(2);
        store->SetInt(PrefKeys::Coins, 100);
        Launch(2);
        RideThroughAGate();
        RealSeconds(1.0); // the pallet opens 3 s after the gate
        EXPECT_EQ(Stored("GreenCurrentCheckPoint"), 1) << "the stage is stored at the gate";
        EXPECT_EQ(Stored(PrefKeys::Coins), 100) << "the balance waits for the pallet";
        Stop();

        Launch(firstScene);
        EXPECT_EQ(Stored(PrefKeys::Coins), 105);
        Stop();
        Launch(firstScene);
        Launch(2);
        EXPECT_EQ(Stored(PrefKeys::Coins), 105) << "paid once";
        EXPECT_EQ(UI_Manager::instance->coins, 105);
    }
}

// The pallet stores the coins; nothing is owed after it, in this run or the next.
TEST_F(GateCoins, ThePalletsSaveIsTheOnlyPayment)
{
    Launch(2);
    store->SetInt(PrefKeys::Coins, 100);
    Launch(2);
    RideThroughAGate();
    RealSeconds(3.2);
    ASSERT_TRUE(UI_Manager::instance->rewardPallet->activeSelf());
    EXPECT_EQ(Stored(PrefKeys::Coins), 105);
    UI_Manager::instance->RestartLevel();
    Frames(2);
    EXPECT_EQ(UI_Manager::instance->coins, 105);
    Stop();
    Launch(content::kMainMenuBuildIndex);
    EXPECT_EQ(Stored(PrefKeys::Coins), 105);
    store->SetInt(PrefKeys::Coins, 40); // spent in the menu
    Launch(2);
    EXPECT_EQ(Stored(PrefKeys::Coins), 40) << "nothing owed comes back";
}

} // namespace
