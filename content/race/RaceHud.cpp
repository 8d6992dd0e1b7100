/*
 * Builds the whole race display in code as one canvas object and hands its live parts to the UI
 * manager on the same object. BuildRaceHud creates the canvas and manager first, then runs one
 * builder per element; most builders store the label, image or panel they made in a manager field,
 * through which other code fills or shows it. Elements that come and go are left inactive here.
 * Button callbacks run later and find the manager through its static instance, so that instance
 * has to exist whenever a button fires. The order of the builder calls is also the drawing order.
 */
#include "content/race/RaceHud.h"

#include "content/race/FocusPause.h"
#include "content/race/PauseKey.h"
#include "content/race/HudKit.h"
#include "content/race/ResultScreens.h"
#include "content/race/SceneKit.h"
#include "content/race/ScreenFollower.h"
#include "content/race/WelcomeCard.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/hud/UI_Manager.h"

#include <array>
#include <functional>
#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;
namespace Layer = engine::Layer;
using namespace hudkit;

namespace {

// Looks the manager up at the moment of the click, so the button callbacks capture nothing from
// the build. There is no null check: an instance must exist by then.
UI_Manager& Manager() { return *UI_Manager::instance; }

// Top-left: the round pause button with its two bars; Escape does the same on a desktop.
void BuildPauseButton(Transform* canvas, UI_Manager& manager)
{
    auto& button = Shape("PauseButton", canvas, {0, 1}, {Style::kSideMargin, -Style::kTopMargin},
                         {Style::kTopRow, Style::kTopRow}, Style::kGlass, engine::ImageShape::Circle);
    // The circle itself has to take pointer hits, or the Button on it would get no clicks.
    button.raycastTarget = true;
    auto& pause = button.gameObject().AddComponent<engine::Button>();
    pause.onClick += [] { Manager().Pause(); };
    pause.navigable = false; // Escape, P and the pad's start button pause; the arrows steer

    // Bars 20 wide centred at -17 and 17 leave a gap of 14 between them.
    for (float x : {-17.0f, 17.0f})
        Shape("Bar", &button.transform(), {0.5f, 0.5f}, {x, 0}, {20, 56}, Style::kWhite,
              engine::ImageShape::RoundedRectangle, 6);
    // The manager's gameplayUi list gathers the elements that belong to the ride itself: this
    // button, the coin pill, the progress group and the gauge's holder. Panels, the countdown and
    // the ghost pill stay out of it.
    manager.gameplayUi.emplace_back(&button.gameObject());
    // Sits on the canvas object and not on the button, because PauseKey also has to resume, and
    // must keep updating when the button is inactive.
    canvas->gameObject().AddComponent<PauseKey>().pauseButton = &button.gameObject();
    canvas->gameObject().AddComponent<FocusPause>().pauseButton = &button.gameObject();
}

// Top-right: the coin pill, a gold coin and the count.
void BuildCoinCounter(Transform* canvas, UI_Manager& manager)
{
    // A corner radius of half the height gives the pill fully round ends; keep the two tied if the
    // row height changes.
    auto& pill = Shape("CoinPill", canvas, {1, 1}, {-Style::kSideMargin, -Style::kTopMargin}, {330, Style::kTopRow},
                       Style::kGlass, engine::ImageShape::RoundedRectangle, Style::kTopRow * 0.5f);
    auto& coin = Shape("Coin", &pill.transform(), {0, 0.5f}, {14, 0}, {100, 100}, Style::kGoldDeep,
                       engine::ImageShape::Circle);
    Shape("Face", &coin.transform(), {0.5f, 0.5f}, {0, 3}, {80, 80}, Style::kGold, engine::ImageShape::Circle);
    Label("Mark", &coin.transform(), {0.5f, 0.5f}, {0, 2}, {80, 80}, "C", 54, Style::kGoldDeep,
          engine::TextAlignment::Center, 0);
    // Anchored to the pill's right end and right-aligned, so a longer count grows leftwards,
    // towards the coin.
    manager.coinCounter = &Label("CoinCounter", &pill.transform(), {1, 0.5f}, {-34, 2}, {190, 110}, "0", 68,
                                 Style::kWhite, engine::TextAlignment::Right);
    manager.gameplayUi.emplace_back(&pill.gameObject());
}

// The scene's name over the bar, the bar between the stage badge and the gate, the air time under it.
void BuildProgress(Transform* canvas, UI_Manager& manager)
{
    // One parent for name, bar, badges and air time, so that a single gameplayUi entry covers them
    // all.
    auto& group = UiObject("Progress", canvas);
    RectOf(group).SetAnchored({0.5f, 1}, {0, Style::kBarY}, {Style::kBarWidth + 2 * Style::kBadge, 300});

    manager.levelIndicator = &Label("LevelIndicator", &group.transform(), {0.5f, 0.5f}, {0, 100}, {800, 80}, "", 58);

    // The ink shape is 12 larger than the bar both ways; insetting Back and Fill by 6 on each side
    // leaves an even rim and brings them back to the bar's own size.
    auto& track = Shape("ProgressBar", &group.transform(), {0.5f, 0.5f}, {0, 0},
                        {Style::kBarWidth + 12, Style::kBarHeight + 12}, Style::kInk, engine::ImageShape::RoundedRectangle,
                        (Style::kBarHeight + 12) * 0.5f);
    Stretch("Back", &track.transform(), Style::kTrack, 6).shape = engine::ImageShape::RoundedRectangle;
    auto& fill = Stretch("Fill", &track.transform(), Colours().progressFill, 6);
    fill.shape = engine::ImageShape::RoundedRectangle;
    fill.cornerRadius = Style::kBarHeight * 0.5f;
    // Progress is shown by fillAmount, from 0 to 1, and not by resizing the image, so the fill's
    // rectangle always matches the track.
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    manager.progressbarFill = &fill;

    // Stage badge on the left end, the gate (a flag) on the right.
    const float end = Style::kBarWidth * 0.5f + Style::kBadge * 0.35f;
    // Each badge's centre lies 0.35 of its size beyond the bar's end. Its radius is 0.5, so it
    // still covers the last 0.15 and hides the joint.
    auto& stageRing = Shape("StageBadge", &group.transform(), {0.5f, 0.5f}, {-end, 0}, {Style::kBadge, Style::kBadge},
                            Style::kInk, engine::ImageShape::Circle);
    Shape("Face", &stageRing.transform(), {0.5f, 0.5f}, {0, 0}, {Style::kBadge - 16, Style::kBadge - 16},
          Colours().stageBadge, engine::ImageShape::Circle);
    manager.levelCounter = &Label("LevelCounter", &stageRing.transform(), {0.5f, 0.5f}, {0, 3},
                                  {Style::kBadge, Style::kBadge}, "1", 64);
    auto& gateRing = Shape("GateBadge", &group.transform(), {0.5f, 0.5f}, {end, 0}, {Style::kBadge, Style::kBadge},
                           Style::kInk, engine::ImageShape::Circle);
    Shape("Face", &gateRing.transform(), {0.5f, 0.5f}, {0, 0}, {Style::kBadge - 16, Style::kBadge - 16}, Style::kWhite,
          engine::ImageShape::Circle);
    Shape("Pole", &gateRing.transform(), {0.5f, 0.5f}, {-16, -4}, {8, 64}, Style::kInk, engine::ImageShape::Rectangle);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 3; ++col) {
            // Squares of 12 at a spacing of 12 meet without gaps. An even row plus column is dark:
            // the top row reads dark, white, dark and the lower one white, dark, white.
            const bool dark = (row + col) % 2 == 0;
            Shape("Check", &gateRing.transform(), {0.5f, 0.5f},
                  {-4.0f + 12.0f * static_cast<float>(col), 20.0f - 12.0f * static_cast<float>(row)}, {12, 12},
                  dark ? Style::kInk : Style::kWhite, engine::ImageShape::Rectangle);
        }

    manager.airTimeIndicator = &Label("AirTimeIndicator", &group.transform(), {0.5f, 0.5f}, {0, -92}, {700, 70},
                                      "Air Time : 0", 50, Style::kGold);
    manager.gameplayUi.emplace_back(&group);
}

// The gauge over the rider: a ring that fills over the first two seconds of a jump, "AIR" inside.
void BuildAirTimeGauge(Transform* canvas, engine::Canvas& canvasComponent, UI_Manager& manager, GameObject& player)
{
    auto& holder = UiObject("AirTimeGaugeHolder", canvas);
    RectOf(holder).SetAnchored({0, 0}, {540, 1100}, {Style::kGaugeSize, Style::kGaugeSize});
    // Set after SetAnchored, which is given the bottom-left corner as its anchor; the position
    // there is only a start value until the follower moves the holder.
    RectOf(holder).pivot = {0.5f, 0.5f}; // the follower places the gauge's centre
    auto& follower = holder.AddComponent<ScreenFollower>();
    follower.target = &player.transform();
    follower.worldOffset = {0, Style::kGaugeAbove, 0};
    follower.canvasOffset = {0, Style::kGaugeSize * 0.5f};
    follower.canvas = &canvasComponent;

    auto& gauge = Shape("AirTimeGauge", &holder.transform(), {0.5f, 0.5f}, {0, 0},
                        {Style::kGaugeSize, Style::kGaugeSize}, Colours().gaugeFill, engine::ImageShape::Circle);
    gauge.type = engine::ImageType::Filled;
    gauge.fillMethod = engine::FillMethod::Radial360;
    gauge.fillOrigin = 2; // from the top, clockwise
    gauge.fillAmount = 0.0f;
    // In the colour-blind-safe set the ring still to fill is dark, so the fill never has to stand out
    // against the world alone.
    gauge.unfilledColor = Colours().gaugeTrack;
    // Covers the middle of the filled disc. Being 34 smaller, it leaves a ring 17 units wide in
    // which the fill is read.
    Shape("Hole", &gauge.transform(), {0.5f, 0.5f}, {0, 0}, {Style::kGaugeSize - 34, Style::kGaugeSize - 34},
          Style::kGlass, engine::ImageShape::Circle);
    Label("Air", &gauge.transform(), {0.5f, 0.5f}, {0, 2}, {Style::kGaugeSize, 60}, "AIR", 40, Style::kWhite,
          engine::TextAlignment::Center, 5);
    gauge.gameObject().SetActive(false); // the rider shows it on take-off

    manager.airTimeCounter = &gauge;
    // The holder is listed, not the gauge: hiding the display and showing the gauge in a jump then
    // use separate active flags and do not overwrite each other.
    manager.gameplayUi.emplace_back(&holder);
}

// 3, 2, 1, GO! inside the three seconds before the start: each step pops in large and settles.
void BuildCountdown(Transform* canvas, UI_Manager& manager)
{
    struct Step {
        const char* text;
        Color color;
    };
    const HudColours& c = Colours();
    const std::array<Step, 4> steps = {{{"3", c.bad}, {"2", c.countdownTwo}, {"1", c.warn}, {"GO!", c.good}}};
    constexpr float kStep = 0.75f;   // seconds each number stays
    constexpr float kGoLength = 1.1f; // GO! stays on past the start a little
    constexpr float kPop = 0.18f;

    auto& countdown = UiObject("Countdown", canvas);
    RectOf(countdown).SetAnchored({0.5f, 0.5f}, {0, 140}, {900, 500});
    auto clip = std::make_shared<engine::AnimationClip>("Countdown");
    for (size_t i = 0; i < steps.size(); ++i) {
        // The steps start at 0, 0.75, 1.5 and 2.25 s. Each number goes off at the very time the
        // next comes on, and GO! runs from 2.25 to 3.35 s, 0.35 s past the three-second mark.
        const float on = kStep * static_cast<float>(i);
        const float off = on + (i + 1 == steps.size() ? kGoLength : kStep);
        auto& text = Label(steps[i].text, &countdown.transform(), {0.5f, 0.5f}, {0, 0}, {900, 500}, steps[i].text,
                           i + 1 == steps.size() ? 250.0f : 330.0f, steps[i].color, engine::TextAlignment::Center, 14);
        text.gameObject().SetActive(false);
        // The clip finds each label by its object name, which is the step's text. Name and path
        // must stay the same, and the texts must differ from one another.
        const std::string path = steps[i].text;
        // Later steps need an explicit off key at time 0, so that replaying the clip hides them
        // until their turn. The first step comes on at 0 itself, where an off key would clash with
        // its on key.
        if (i > 0)
            clip->AddActiveKey(path, 0.0f, false);
        clip->AddActiveKey(path, on, true);
        clip->AddActiveKey(path, off, false);
        // For the "2", on at 0.75 s: scale 1.9 at once, 0.94 at 0.93 s, back to 1 at about 1.04 s,
        // held until 1.38 s, then down to 0.7 at 1.5 s. A shorter kStep must still leave room for
        // the pop before the shrink begins.
        clip->AddScaleKey(path, on, Vector3::one() * 1.9f);
        clip->AddScaleKey(path, on + kPop, Vector3::one() * 0.94f);
        clip->AddScaleKey(path, on + kPop * 1.6f, Vector3::one());
        clip->AddScaleKey(path, off - 0.12f, Vector3::one());
        clip->AddScaleKey(path, off, Vector3::one() * 0.7f);
    }
    auto controller = std::make_shared<engine::AnimatorController>("CountdownController");
    controller->AddState("Count", clip, false);
    countdown.AddComponent<engine::Animator>().SetController(controller);
    // Left inactive with its clip ready; activating this one object through the manager brings up
    // the whole countdown.
    countdown.SetActive(false);
    manager.levelStartCountdown = &countdown;
}

// Between the progress bar and the rider at a gate: how the ride compares with the ghost's, on a
// glass pill so that it reads over any ground. Its racer shows it.
void BuildGhostDifference(Transform* canvas)
{
    // Nothing is stored in the manager for this pill. The name constant shared through the header
    // is how other code can find it, so the object has to carry exactly that name.
    auto& pill = Shape(kGhostDifferenceName, canvas, {0.5f, 1}, {0, Style::kBarY - 420}, {600, 170}, Style::kGlass,
                       engine::ImageShape::RoundedRectangle, 85);
    Label("Difference", &pill.transform(), {0.5f, 0.5f}, {0, 4}, {600, 170}, "", 120, Style::kWhite,
          engine::TextAlignment::Center, 10);
    pill.gameObject().SetActive(false);
}

// Under the top bar while the countdown runs: a greeting and the two moves.
void BuildWelcome(Transform* canvas, UI_Manager& manager)
{
    // Anchored to the middle of the canvas's bottom edge and raised by 230. The title is placed
    // from the card's top and the two lines from its bottom, so a change of card height alters
    // only the space between them.
    auto& card = Shape("WelcomeUI", canvas, {0.5f, 0}, {0, 230}, {900, 300}, Style::kGlass,
                       engine::ImageShape::RoundedRectangle, 48);
    Label("Title", &card.transform(), {0.5f, 1}, {0, -28}, {860, 90}, "READY, RIDER?", 66, Style::kGold);
    Label("Steer", &card.transform(), {0.5f, 0}, {0, 104}, {860, 64}, "Hold and drag to steer", 46);
    Label("Dive", &card.transform(), {0.5f, 0}, {0, 36}, {860, 64}, "Hold in the air to dive", 46);
    card.gameObject().SetActive(false);
    manager.welcomeUI = &card.gameObject();
}

// The how-to-play card, opened from the pause panel.
void BuildTutorial(Transform* canvas, UI_Manager& manager)
{
    GameObject* root = nullptr;
    // PanelCard sets root to the panel's outermost object and returns the card that takes the
    // contents. Showing and hiding go through root, so that the whole panel switches together.
    auto& card = PanelCard("Tutorial", canvas, {900, 1120}, root);
    Label("Title", &card.transform(), {0.5f, 1}, {0, -100}, {860, 110}, "HOW TO RIDE", 88, Style::kGold);
    struct Row {
        const char* head;
        const char* line;
    };
    const std::array<Row, 4> rows = {{{"STEER", "Hold and drag left or right"},
                                      {"DIVE", "Hold in the air after a second"},
                                      {"FLY", "Jumps over 2 s flip you and boost"},
                                      {"GATES", "Pass a gate to save your stage"}}};
    for (size_t i = 0; i < rows.size(); ++i) {
        const float y = 205.0f - 145.0f * static_cast<float>(i);
        // Boxes that touch but do not overlap: grown text stays apart too.
        Label("Head", &card.transform(), {0.5f, 0.5f}, {0, y + 34}, {800, 64}, rows[i].head, 54, Style::kCardEdge);
        Label("Line", &card.transform(), {0.5f, 0.5f}, {0, y - 28}, {860, 52}, rows[i].line, 42, Style::kWhite,
              engine::TextAlignment::Center, 4);
    }
    PillButton("GotItButton", &card.transform(), {0, -420}, "GOT IT", Style::kGreen, Style::kGreenDeep,
               [] { Manager().DisableTutorial(); });
    root->SetActive(false);
    manager.tutorial = root;
}

// The panel's active state also serves as the paused test: PauseKey reads pauseUI to decide
// between pausing and resuming. The four buttons are evenly spaced, 180 units from centre to
// centre.
void BuildPausePanel(Transform* canvas, UI_Manager& manager)
{
    GameObject* root = nullptr;
    auto& card = PanelCard("PauseUI", canvas, {820, 1160}, root);
    Label("Title", &card.transform(), {0.5f, 1}, {0, -100}, {760, 124}, "PAUSED", 100, Style::kWhite);
    // The raised focus priority favours RESUME as the button that keys or a pad land on when the
    // panel opens.
    PillButton("ResumeButton", &card.transform(), {0, 170}, "RESUME", Style::kGreen, Style::kGreenDeep,
               [] { Manager().Resume(); })
        .focusPriority = 10;
    PillButton("TutorialButton", &card.transform(), {0, -10}, "HOW TO RIDE", Style::kBlue, Style::kSlate,
               [] { Manager().ShowTutorial(); });
    PillButton("RateUsButton", &card.transform(), {0, -190}, "RATE US", Style::kOrange, Style::kGoldDeep,
               [] { Manager().RederectToRateUs(); });
    PillButton("QuitButton", &card.transform(), {0, -370}, "QUIT", Style::kRed, Style::kSlate, [] { Manager().Quit(); });
    root->SetActive(false);
    manager.pauseUI = root;
}

} // namespace

// Call once per scene with the rider's object, whose transform the air-time gauge follows. The
// returned manager is a component of the new display object and lives as long as that object does.
UI_Manager& BuildRaceHud(GameObject& player)
{
    auto& hud = GameObject::Create("RaceHud");
    hud.layer = Layer::UI;
    auto& canvas = hud.AddComponent<engine::Canvas>();
    auto& manager = hud.AddComponent<UI_Manager>();
    Transform* root = &hud.transform();

    // Drawn in this order: the display, then the countdown, then the panels over it.
    BuildAirTimeGauge(root, canvas, manager, player);
    // A builder added here draws over those before it, so new ride display belongs above the
    // panels' calls.
    BuildProgress(root, manager);
    BuildPauseButton(root, manager);
    BuildCoinCounter(root, manager);
    BuildWelcome(root, manager);
    BuildCountdown(root, manager);
    BuildGhostDifference(root);
    BuildPausePanel(root, manager);
    BuildTutorial(root, manager); // opened from the pause panel, so over it
    BuildResultScreens(root, manager);
    // Added last, when the manager's fields, welcomeUI among them, have been filled in.
    hud.AddComponent<WelcomeCard>();
    return manager;
}

} // namespace content
