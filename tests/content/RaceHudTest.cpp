/*
 * Runs the green planet's race frame by frame and compares the display with the race behind it:
 * the countdown, each screen's buttons, and the gauge over the rider. The fixture's Load has to
 * come first in a test, since it fills the ui and player pointers that the rest reads. Buttons are
 * looked up by object name and clicked from code, so no pointer event is involved. Loading another
 * scene destroys what those pointers refer to, so a test that does so fetches the display again
 * before going on.
 */
#include "ContentFixture.h"

#include "content/Content.h"
#include "content/race/ScreenFollower.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Vignette.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/hud/UI_Manager.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"
#include "platform/WebLinks.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;

class GreenPlanetHud : public ContentFixture {
protected:
    // The opener outlives the fixture unless it is cleared, and the one set in the button test
    // writes to a local vector of that test.
    ~GreenPlanetHud() override { WebLinks::SetOpener(nullptr); }

    // Returns void because the ASSERT macros need that. The order matters: UI_Manager and
    // GameManager get their instances from the loaded scene.
    void Load()
    {
        engine.scenes().SetBuildList(content::RaceBuildList());
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        ui = UI_Manager::instance.get();
        ASSERT_NE(ui, nullptr);
        player = GameManager::instance->player->GetComponent<Player_Manger>();
    }
    // The panel's button whose object is named so.
    engine::Button* ButtonOn(GameObject& panel, const std::string& name)
    {
        // The argument true takes in inactive objects, so buttons on panels that are still hidden
        // are found as well.
        for (engine::Button* b : panel.GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject().name == name)
                return b;
        // Null means no button of that name on this panel. Names repeat between panels (winUI and
        // rewardPallet both have a ClaimButton), so a search has to start from the right one.
        return nullptr;
    }
    // The name of the countdown's first active child, or an empty string when the graphic is
    // hidden or no child is on.
    std::string ShownStep() const
    {
        if (!ui->levelStartCountdown->activeInHierarchy())
            return "";
        const engine::Transform& countdown = ui->levelStartCountdown->transform();
        for (int i = 0; i < countdown.childCount(); ++i)
            if (countdown.GetChild(i)->gameObject().activeSelf())
                return countdown.GetChild(i)->gameObject().name;
        return "";
    }

    UI_Manager* ui = nullptr;
    Player_Manger* player = nullptr;
};

TEST_F(GreenPlanetHud, TheCountdownReadsThreeTwoOneGoWithinTheThreeSecondsBeforeTheStart)
{
    Load();
    std::vector<std::string> read;
    std::vector<double> shownAt;
    double startedAt = -1.0;
    // Runs a second past the expected start at 3.5 s, so that the end of the animation can be
    // checked too.
    while (engine.clockTime() < 4.5) {
        Frames(1);
        const std::string step = ShownStep();
        // Only a change of step is recorded: the frames 3, 3, nothing, 2 give "3" and "2". Empty
        // frames are skipped.
        if (!step.empty() && (read.empty() || read.back() != step)) {
            read.push_back(step);
            shownAt.push_back(engine.clockTime());
        }
        // Keeps the first frame on which the player can run. If that never comes, -1 stays and the
        // check below fails.
        if (startedAt < 0.0 && player->canRun)
            startedAt = engine.clockTime();
    }
    ASSERT_EQ(read, (std::vector<std::string>{"3", "2", "1", "GO!"}));
    // The clock is read once a frame, so the time found can be late by up to one frame; 0.02 s
    // leaves room for that.
    EXPECT_NEAR(startedAt, 3.5, 0.02);
    // Three seconds before the start at 3.5 s is 0.5 s. The 1e-6 absorbs rounding in the summed
    // frame times.
    EXPECT_GE(shownAt.front(), 0.5 - 1e-6);
    EXPECT_LT(shownAt.back(), startedAt) << "GO! is up before the riders set off";
    for (size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_GT(shownAt[i] - shownAt[i - 1], 0.5) << "each number stays long enough to read";
    EXPECT_EQ(ShownStep(), "") << "the graphic's animation ends by itself";
}

TEST_F(GreenPlanetHud, EveryPartOfTheDisplayIsWiredAndTheButtonsReachTheirOperations)
{
    Load();
    Frames(2);
    for (const auto& field : {ui->coinCounter, ui->levelCounter, ui->levelIndicator, ui->airTimeIndicator})
        ASSERT_TRUE(field);
    EXPECT_EQ(ui->levelIndicator->text, "GreenPlanet");
    EXPECT_EQ(ui->levelCounter->text, "1");
    EXPECT_EQ(ui->coinCounter->text, "0");
    ASSERT_TRUE(ui->airTimeCounter);
    ASSERT_TRUE(ui->progressbarFill);
    // A progress bar needs the Filled type, which draws only a fraction of the image.
    EXPECT_EQ(ui->progressbarFill->type, engine::ImageType::Filled);
    ASSERT_TRUE(ui->pauseUI && ui->welcomeUI && ui->tutorial && ui->failUI && ui->winUI);
    EXPECT_TRUE(ui->welcomeUI->activeSelf()) << "the welcome card shows while the countdown runs";
    // Goes past the start at 3.5 s, after which the welcome card must be gone.
    Frames(4 * 60);
    EXPECT_FALSE(ui->welcomeUI->activeSelf());

    // Pause from the button on the display, the how-to card and back from the panel.
    engine::Button* pause = nullptr;
    // Keeps the last button met, so this relies on pause being the last active one among the
    // gameplay parts.
    for (const auto& part : ui->gameplayUi)
        for (engine::Button* b : part->GetComponentsInChildren<engine::Button>())
            pause = b;
    ASSERT_NE(pause, nullptr);
    // No frame is stepped from this click until the win screen, so each panel and time scale
    // change must happen within the click itself.
    pause->Click();
    EXPECT_TRUE(ui->pauseUI->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ButtonOn(*ui->pauseUI, "TutorialButton")->Click();
    EXPECT_TRUE(ui->tutorial->activeSelf());
    ButtonOn(*ui->tutorial, "GotItButton")->Click();
    EXPECT_FALSE(ui->tutorial->activeSelf());
    std::vector<std::string> opened;
    // Takes the place of the browser: it notes the address and reports success. Comparing the
    // whole vector below also proves that one click opens one page.
    WebLinks::SetOpener([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    ButtonOn(*ui->pauseUI, "RateUsButton")->Click();
    EXPECT_EQ(opened, std::vector<std::string>{ui->rateUsURLPlayStore});
    ButtonOn(*ui->pauseUI, "ResumeButton")->Click();
    EXPECT_FALSE(ui->pauseUI->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_TRUE(pause->gameObject().activeInHierarchy());

    // The result screens: skip, respawn and replay after a crash; at the finish the multiplier, the next
    // planet and the menu, then the race again.
    for (const char* name : {"SkipButton", "RespawnButton", "ReplayButton", "LastStageReplayButton"})
        ASSERT_NE(ButtonOn(*ui->failUI, name), nullptr) << name;
    for (const char* name : {"ClaimButton", "NextPlanetButton", "MenuButton"})
        ASSERT_NE(ButtonOn(*ui->winUI, name), nullptr) << name;
    ASSERT_NE(ButtonOn(*ui->rewardPallet, "ClaimButton"), nullptr);
    ASSERT_NE(ButtonOn(*ui->rewardPallet, "NoThanksPallet"), nullptr);
    // Called directly, which spares the test a ride to the finish.
    ui->EnableWinUI();
    Frames(2 * 60 + 5); // the decline buttons come 2 s later
    const engine::Ref<UI_Manager> first = UI_Manager::instance; // empties when its scene goes
    ButtonOn(*ui->winUI, "MenuButton")->Click();
    // The click asks for the menu scene; these frames let the change take place. From here on the
    // old ui pointer must not be used.
    Frames(3);
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 1) << "the menu button opens the main menu";
    EXPECT_FALSE(first) << "the race's display went with its scene";
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    Frames(3);
    ASSERT_NE(UI_Manager::instance.get(), nullptr);
    EXPECT_FALSE(first) << "the scene was loaded afresh";
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 2);
    EXPECT_FALSE(UI_Manager::instance->winUI->activeSelf());

    // Escape pauses and resumes like the two buttons.
    ui = UI_Manager::instance.get();
    // The new race has its own countdown, so it too must be run past its start before Escape is
    // tried.
    Frames(5 * 60);
    for (bool paused : {true, false}) {
        // Press and release get a frame each, so the second pass is a new key press. Frames go on
        // being stepped at time scale 0, which is how the resuming press gets read.
        engine.input().SetKey("Escape", true);
        Frames(1);
        engine.input().SetKey("Escape", false);
        Frames(1);
        EXPECT_EQ(ui->pauseUI->activeSelf(), paused);
        EXPECT_EQ(engine::Time::timeScale(), paused ? 0.0f : 1.0f);
    }

    // The second Escape has closed the panel, so it is switched on by hand to reach its quit
    // button.
    UI_Manager::instance->pauseUI->SetActive(true);
    ButtonOn(*UI_Manager::instance->pauseUI, "QuitButton")->Click();
    EXPECT_TRUE(engine.quitting());
}

TEST_F(GreenPlanetHud, TheGaugeRidesOverTheRidersHeadAndTheCameraStartsOnTheFollowView)
{
    Load();
    Frames(5 * 60);
    ASSERT_TRUE(player->canRun);
    ASSERT_NE(CameraManager::instance.get(), nullptr);
    EXPECT_TRUE(CameraManager::instance->mainFollowCam->isLive());
    EXPECT_NE(CameraManager::instance->vignette, nullptr);
    EXPECT_FALSE(CameraManager::instance->vignette->active);

    // Switched on by hand, so the check doesn't need a rider in the air. The two frames after it
    // let the gauge be placed.
    ui->airTimeCounter->gameObject().SetActive(true);
    Frames(2);
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    // Screen points are compared in pixels with y growing downwards, so a smaller y is higher up.
    const engine::Vector3 rider = camera->WorldToScreenPoint(player->transform().position());
    // The counter's parent carries the position, in canvas units; CanvasToScreen turns it into the
    // pixels the rider's point is in.
    auto* canvas = ui->gameObject().GetComponent<engine::Canvas>();
    const engine::Vector2 centre = canvas->CanvasToScreen(
        ui->airTimeCounter->transform().parent()->gameObject().GetComponent<engine::UiRect>()->anchoredPosition(),
        engine::Screen::width(), engine::Screen::height());
    const float height = static_cast<float>(engine::Screen::height());
    // On a screen 1000 pixels wide the gauge may be 30 pixels off to either side.
    EXPECT_NEAR(centre.x, rider.x, 0.03f * static_cast<float>(engine::Screen::width()));
    EXPECT_LT(centre.y, rider.y) << "above the rider";
    EXPECT_GT(centre.y, rider.y - 0.3f * height) << "and close over it";
}

} // namespace
