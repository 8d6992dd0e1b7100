// The result screens by keys and pad alone, on the game's own green planet: the fail screen's respawn and
// the gate's pallet are chosen and pressed without a finger.
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/UI_Manager.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <string>

namespace {

using contenttest::ContentFixture;

// Drives the race with keys only and reads the outcome from the focused button. Load must come
// first, as it sets player.
class ResultScreenKeys : public ContentFixture {
protected:
    void Load()
    {
        engine.scenes().SetBuildList(content::RaceBuildList());
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        // Runs past the countdown, so the rider is racing when a test strikes him or passes a
        // gate.
        Frames(4 * 60);
        player = GameManager::instance->player->GetComponent<Player_Manger>();
        ASSERT_TRUE(player->canRun);
    }
    // Counts unscaled time, as a crash slows the game's own clock and would stretch the wait.
    void RealSeconds(double s)
    {
        const double until = engine.clockUnscaledTime() + s;
        while (engine.clockUnscaledTime() < until)
            Frames(1);
    }
    // The prefix "Pad " decides the device. The release has a frame of its own, so the same key
    // twice in a row counts as two presses.
    void Key(const char* name)
    {
        engine.input().SetKey(name, true, std::string(name).starts_with("Pad ") ? engine::InputDevice::Gamepad
                                                                                 : engine::InputDevice::Keyboard);
        Frames(1);
        engine.input().SetKey(name, false);
        Frames(1);
    }
    // Gives "-" when nothing has the focus, so a failed check prints something readable.
    std::string Focused()
    {
        auto* b = engine::UiSystem::Of(engine).focus().focused();
        return b ? b->gameObject().name : "-";
    }
    Player_Manger* player = nullptr;
};

TEST_F(ResultScreenKeys, TheFailScreensRespawnIsTheFirstChoiceAndEnterRespawns)
{
    Load();
    // A Ref empties when its scene goes, which is how the reload is noticed below.
    const engine::Ref<UI_Manager> crashed = UI_Manager::instance;
    player->GotStruchByObstracle();
    RealSeconds(8.2); // the fail screen, and its decline buttons two seconds later
    ASSERT_TRUE(crashed->failUI->activeSelf());
    // The first press only brings up the focus, and it lands on respawn although skip lies above
    // it.
    Key("Pad Down");
    EXPECT_EQ(Focused(), "RespawnButton");
    Key("Up");
    EXPECT_EQ(Focused(), "SkipButton");
    // Two steps from skip: over respawn to replay.
    Key("Down");
    Key("Down");
    EXPECT_EQ(Focused(), "ReplayButton");
    // Back to respawn, so that Return presses that button.
    Key("Up");
    Key("Return");
    Frames(1);
    EXPECT_FALSE(crashed) << "respawned: with no gate passed the race starts again at its stage";
    ASSERT_TRUE(GameManager::instance);
    // The new race counts down again, and its player has to be fetched anew.
    Frames(4 * 60);
    EXPECT_TRUE(GameManager::instance->player->GetComponent<Player_Manger>()->canRun);
}

TEST_F(ResultScreenKeys, ThePalletsClaimAndNoThanksAreReachedAndNoThanksGoesOn)
{
    Load();
    CheckPointHandler* gate = nullptr;
    for (CheckPointHandler* handler : engine.FindObjectsOfType<CheckPointHandler>())
        if (handler->checkPointIndex == 1)
            gate = handler;
    ASSERT_NE(gate, nullptr);
    // Reports the gate as passed without riding there.
    player->ReachedCheckpoint(*gate);
    const engine::Ref<UI_Manager> ui = UI_Manager::instance;
    // The pallet shows within this wait; its no-thanks button needs the further 2.2 s below.
    RealSeconds(3.2);
    ASSERT_TRUE(ui->rewardPallet->activeSelf());
    Key("Down");
    EXPECT_EQ(Focused(), "ClaimButton") << "the only button until no-thanks shows";
    RealSeconds(2.2);
    Key("Down");
    EXPECT_EQ(Focused(), "NoThanksPallet");
    Key("Pad South");
    Frames(2);
    EXPECT_FALSE(ui) << "no thanks: the race goes on from the new stage";
    // The passed gate's index is in the store, so the reloaded race can start from that stage.
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 1);
}

} // namespace
