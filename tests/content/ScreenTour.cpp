/*
 * Builds the table of screens that the gallery and the shape tests walk. Each entry pairs a scene
 * with a function that drives the running game to one screen, and lists the pieces that must stay
 * apart or keep to an edge. A caller writes the entry's store values, sets the build list and
 * loads the scene before it calls open, because the steps reach the game through objects of the
 * loaded scene. Time moves on only through RunSeconds, so each step is followed by enough frames
 * for its result to show.
 */
#include "ScreenTour.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/frontend/LevelSelector.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/MenuNavigation.h"
#include "game/frontend/PalletChanger.h"
#include "game/hud/UI_Manager.h"
#include "game/legacy/UIManager.h"
#include "game/services/AdService.h"
#include "platform/LocalAdsNetwork.h"
#include "platform/Services.h"

namespace contenttest {

namespace {

// Dereferences the search result directly, so the menu scene must be loaded first.
MenuNavigation& Navigation(engine::Engine& e) { return *e.FindObjectOfType<MenuNavigation>(); }
UI_Manager& Hud() { return *UI_Manager::instance; }

// The race display a moment into the ride, the air-time gauge up as in a flight.
void Riding(engine::Engine& e)
{
    // Long enough to be past the countdown, which its own entry looks at after one second.
    RunSeconds(e, 5.0);
    Hud().airTimeCounter->gameObject().SetActive(true);
    // The gauge is filled by hand, since no flight is under way; the few frames after it let the
    // display take the values up.
    Hud().UpdateAirTime(1.2f, 3.0f);
    RunSeconds(e, 0.1);
}

// A rewarded ad over the race, as the multiplier's claim shows one.
void RewardedAd(engine::Engine& e, double watched)
{
    RunSeconds(e, 4.0);
    // With any other ad network the cast gives null, the loop below ends at once and no ad is
    // asked for.
    auto* ads = dynamic_cast<platform::LocalAdsNetwork*>(&platform::Services::Of(e).ads());
    // A request may not bring up an ad at once, so it is repeated every 0.1 seconds until the
    // overlay reports one, for at most 600 tries or 60 seconds of game time. The check comes
    // before each request, so none is made over an ad already showing.
    for (int i = 0; i < 600 && ads && !ads->showingAd(); ++i) {
        AdService::instance->ShowRewardedAd();
        RunSeconds(e, 0.1);
    }
    // Counted from when the ad was seen showing, not from the start of the race.
    RunSeconds(e, watched);
}

// The shape test skips a pair when either piece is not shown, so one list serves every result
// screen, whichever of the three pieces it has.
const std::vector<std::pair<std::string, std::string>> kResultApart = {
    {"ZelmoaChallange", "Edge"}, {"ZelmoaChallange", "QuateUiOnWin"}, {"Edge", "QuateUiOnWin"}};
const std::vector<std::pair<std::string, std::string>> kTopBarApart = {
    {"PauseButton", "CoinPill"}, {"PauseButton", "Progress"}, {"CoinPill", "Progress"}};

// Distances are canvas units, which the shape test scales by the smaller of width/1080 and
// height/1920. At 540x960 the scale is 0.5, so 60 units allow 30 pixels, plus one for rounding.
const std::vector<Pin> kMenuPins = {{"CoinPanel", Edge::Top, 60},       {"CoinPanel", Edge::Left, 50},
                                    {"SettingsButton", Edge::Top, 60},  {"SettingsButton", Edge::Right, 50},
                                    {"PreviousPlanet", Edge::Left, 50}, {"NextPlanet", Edge::Right, 50},
                                    {"RosterButton", Edge::Bottom, 130}, {"RewardsButton", Edge::Bottom, 130}};
const std::vector<Pin> kRacePins = {{"PauseButton", Edge::Top, 60},
                                    {"PauseButton", Edge::Left, 50},
                                    {"CoinPill", Edge::Top, 60},
                                    {"CoinPill", Edge::Right, 50}};
const std::vector<Pin> kResultPins = {{"ZelmoaChallange", Edge::Top, 60}, {"QuateUiOnWin", Edge::Bottom, 160}};
// Unlike a pair, a pin whose object is not shown fails the test, so the crash screens pin only the
// piece at the top.
const std::vector<Pin> kFailPins = {{"ZelmoaChallange", Edge::Top, 60}};
const std::vector<Pin> kGliderPins = {{"CoinBox", Edge::Top, 50},  {"CoinBox", Edge::Left, 50},
                                      {"CountBox", Edge::Top, 50}, {"CountBox", Edge::Right, 50},
                                      {"Strip", Edge::Bottom, 1}};

// The glider game shows its banner at the first start of its display in a run of the program.
void GliderStart(engine::Engine& e)
{
    // The flag is static and outlives each engine, so it is set again for every glider screen,
    // before the frames run.
    UIManager::onlyOnce = true;
    RunSeconds(e, 1.0);
}

std::vector<TourScreen> BuildTour()
{
    std::vector<TourScreen> tour;
    // Entries are filled by position, in the order of TourScreen's fields. Names must stay
    // distinct even without spaces and hyphens, as they become test names and picture names.
    auto add = [&tour](TourScreen s) { tour.push_back(std::move(s)); };

    // The race game.
    add({"notification question", false, 0, {}, [](engine::Engine& e) { RunSeconds(e, 0.5); }, {}, {}});
    add({"menu", false, 1, {}, [](engine::Engine& e) { RunSeconds(e, 1.0); },
         {{"CoinPanel", "GeneralSettingPanel"}, {"CoinPanel", "PlanetTitle"}, {"PlanetTitle", "PlanetNumber"}},
         kMenuPins});
    add({"menu locked planet", false, 1, {},
         [](engine::Engine& e) {
             RunSeconds(e, 0.5);
             LevelSelector::instance->ShowNextLevel();
             RunSeconds(e, 0.5);
         },
         {{"PlanetLockedBG", "PlayButton"}, {"PlanetNumber", "PlanetLockedBG"}},
         kMenuPins});
    add({"menu settings", false, 1, {},
         [](engine::Engine& e) {
             RunSeconds(e, 0.5);
             Navigation(e).menu->SettingButtonPressed();
             RunSeconds(e, 1.0);
         },
         {},
         {}});
    add({"menu riders", false, 1, {{"Coins", 1200}},
         [](engine::Engine& e) {
             RunSeconds(e, 0.5);
             Navigation(e).OpenRoster();
             RunSeconds(e, 1.0);
         },
         {{"RiderName", "CloseRoster"}, {"CharacterSelectLock", "Sheet"}},
         {{"CloseRoster", Edge::Top, 60}, {"CloseRoster", Edge::Right, 50}}});
    add({"menu riders page 2", false, 1, {},
         [](engine::Engine& e) {
             RunSeconds(e, 0.5);
             Navigation(e).OpenRoster();
             RunSeconds(e, 0.2);
             Navigation(e).menu->palletChanger->OnButtonPressed();
             Navigation(e).menu->SetActiveCharater(7);
             RunSeconds(e, 1.0);
         },
         {{"RiderName", "CloseRoster"}, {"CharacterSelectLock", "Sheet"}},
         {{"CloseRoster", Edge::Top, 60}, {"CloseRoster", Edge::Right, 50}}});
    add({"menu chests", false, 1, {},
         [](engine::Engine& e) {
             RunSeconds(e, 0.5);
             Navigation(e).OpenChests();
             RunSeconds(e, 1.0);
         },
         {},
         {}});
    add({"menu quit question", false, 1, {},
         [](engine::Engine& e) {
             RunSeconds(e, 0.5);
             Navigation(e).AskQuit();
             RunSeconds(e, 0.2);
         },
         {},
         {}});
    add({"race countdown", false, 2, {}, [](engine::Engine& e) { RunSeconds(e, 1.0); },
         {{"WelcomeUI", "Countdown"}, {"WelcomeUI", "Progress"}},
         {{"WelcomeUI", Edge::Bottom, 240}}});
    add({"race", false, 2, {}, Riding, kTopBarApart, kRacePins});
    add({"race paused", false, 2, {},
         [](engine::Engine& e) {
             RunSeconds(e, 4.5);
             Hud().Pause();
             RunSeconds(e, 0.2);
         },
         {},
         {}});
    add({"race how to ride", false, 2, {},
         [](engine::Engine& e) {
             RunSeconds(e, 4.5);
             Hud().Pause();
             Hud().ShowTutorial();
             RunSeconds(e, 0.2);
         },
         {},
         {}});
    // The result panels are raised by direct calls, so these screens do not wait for the ride to
    // reach a gate or a crash.
    add({"gate reward", false, 2, {},
         [](engine::Engine& e) {
             RunSeconds(e, 4.5);
             Hud().EnableRewardPallet();
             RunSeconds(e, 2.5);
         },
         kResultApart,
         kResultPins});
    add({"crash", false, 2, {},
         [](engine::Engine& e) {
             RunSeconds(e, 4.5);
             Hud().EnableFailUI();
             RunSeconds(e, 2.5);
         },
         kResultApart,
         kFailPins});
    // Stages count from 0, so 9 is the last of ten.
    add({"crash at the last stage", false, 2, {{"GreenCurrentCheckPoint", 9}},
         [](engine::Engine& e) {
             RunSeconds(e, 4.5);
             Hud().EnableFailUI();
             RunSeconds(e, 2.5);
         },
         kResultApart,
         kFailPins});
    add({"planet won", false, 2, {},
         [](engine::Engine& e) {
             RunSeconds(e, 4.5);
             Hud().EnableWinUI();
             RunSeconds(e, 2.5);
         },
         kResultApart,
         kResultPins});
    // The path is needed because the race display has a Countdown too, and a bare name would match
    // whichever is found first.
    add({"rewarded ad", false, 2, {}, [](engine::Engine& e) { RewardedAd(e, 1.0); }, {},
         {{"AdOverlay/Countdown", Edge::Top, 60}, {"AdOverlay/Countdown", Edge::Right, 50}}});
    add({"rewarded ad watched", false, 2, {}, [](engine::Engine& e) { RewardedAd(e, 6.0); }, {},
         {{"CloseButton", Edge::Top, 60}, {"CloseButton", Edge::Right, 50}}});

    // The glider game.
    add({"glider loader", true, 0, {}, [](engine::Engine& e) { RunSeconds(e, 1.0); }, {}, {}});
    add({"glider start", true, 1, {}, GliderStart, {{"CoinBox", "LevelBox"}, {"LevelBox", "CountBox"}}, kGliderPins});
    add({"glider ride", true, 1, {},
         [](engine::Engine& e) {
             GliderStart(e);
             UIManager::instance->StartButton();
             RunSeconds(e, 4.0);
         },
         {{"CoinBox", "LevelBox"}, {"LevelBox", "CountBox"}, {"Joystick", "Strip"}},
         kGliderPins});
    add({"glider pop-up", true, 1, {{"LevelNumber", 4}}, GliderStart, {}, kGliderPins});
    add({"glider won", true, 1, {},
         [](engine::Engine& e) {
             GliderStart(e);
             UIManager::instance->StartButton();
             RunSeconds(e, 4.0);
             UIManager::instance->TurnOnUISuccess();
             RunSeconds(e, 0.5);
         },
         {{"LevelComplete", "NextButton"}},
         kGliderPins});
    add({"glider failed", true, 1, {},
         [](engine::Engine& e) {
             GliderStart(e);
             UIManager::instance->StartButton();
             RunSeconds(e, 4.0);
             UIManager::instance->TurnOnUIFail();
             RunSeconds(e, 0.5);
         },
         {{"LevelFail", "RedoButton"}},
         kGliderPins});
    return tour;
}

} // namespace

void RunSeconds(engine::Engine& engine, double seconds)
{
    // Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole
    // number does not lose one: 0.1 seconds gives 6 frames and 4.5 gives 270.
    const int frames = static_cast<int>(seconds * 60.0 + 0.5);
    engine.RunFrames(frames, 1.0 / 60.0);
}

const std::vector<TourScreen>& TourScreens()
{
    // Built on the first call and kept, so references and indices into it hold for the whole run;
    // the shape tests pick their screen by index.
    static const std::vector<TourScreen> tour = BuildTour();
    return tour;
}

} // namespace contenttest
