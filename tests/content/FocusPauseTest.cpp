/*
 * Checks that losing window focus pauses a race, that regaining it does not resume the race, and
 * that no pause comes when the setting is off or the player has been struck. Each test loads the
 * race scene, runs it to a chosen moment, sends the focus away and back, then looks at the pause
 * panel and the time scale.
 */
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PrefKeys.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

namespace {

using contenttest::ContentFixture;

class FocusPause : public ContentFixture {
protected:
    void Load()
    {
        engine.scenes().SetBuildList(content::RaceBuildList());
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        ui = UI_Manager::instance.get();
        player = GameManager::instance->player->GetComponent<Player_Manger>();
    }
    // The window loses focus for a second of real time and gets it back.
    void AwayAndBack()
    {
        engine.SetApplicationPaused(true);
        Frames(60);
        engine.SetApplicationPaused(false);
        // Frames after the return would show a race that resumed by itself.
        Frames(60);
    }
    // Both signs are needed: the panel could be up while time still runs, or time could stand
    // still with no panel.
    bool Paused() const { return ui->pauseUI->activeSelf() && engine::Time::timeScale() == 0.0f; }

    UI_Manager* ui = nullptr;
    Player_Manger* player = nullptr;
};

TEST_F(FocusPause, LosingFocusDuringTheRacePausesItAndComingBackLeavesThePausePanelUp)
{
    Load();
    Frames(6 * 60);
    ASSERT_TRUE(player->canRun);
    const float z = player->transform().position().z;
    AwayAndBack();
    EXPECT_TRUE(Paused());
    EXPECT_FLOAT_EQ(player->transform().position().z, z) << "nothing rode on while the window was away";
    ui->Resume();
    Frames(30);
    EXPECT_FALSE(ui->pauseUI->activeSelf());
    EXPECT_GT(player->transform().position().z, z);
}

TEST_F(FocusPause, TheCountdownPausesTooAndAPausedRaceStaysAsItWas)
{
    Load();
    Frames(60); // the countdown is running
    AwayAndBack();
    EXPECT_TRUE(Paused());
    AwayAndBack(); // already paused: still paused, once
    EXPECT_TRUE(Paused());
    // One resume has to undo both absences, which shows that the second one added no further
    // pause.
    ui->Resume();
    Frames(4 * 60);
    EXPECT_TRUE(player->canRun) << "the countdown went on after the resume";
}

TEST_F(FocusPause, NothingPausesWithTheSettingOffOrWithNoPauseOffered)
{
    // Set before loading, so the scene starts with the setting off.
    store->SetInt(PrefKeys::PauseOnFocusLoss, 0);
    Load();
    Frames(6 * 60);
    AwayAndBack();
    EXPECT_FALSE(ui->pauseUI->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    store->SetInt(PrefKeys::PauseOnFocusLoss, 1);
    player->GotStruchByObstracle(); // the race display gives way to the fall and the fail screen
    Frames(60);
    AwayAndBack();
    EXPECT_FALSE(ui->pauseUI->activeSelf());
}

} // namespace
