/*
 * Builds the overlays that follow a gate, a crash or a finish, and leaves each one inactive on the
 * canvas. The builders hand their objects to the UI_Manager through its fields and lists, and it
 * is through these that the screens can be shown later. Clicks travel back the other way: most
 * buttons call the manager's singleton, while the claim buttons go through a claimer tied to the
 * coin meter on the same card. The manager's button lists are filled by appending, so the order of
 * the builder calls fixes the order of their entries.
 */
#include "content/race/ResultScreens.h"

#include "content/race/HudKit.h"
#include "content/race/MultiplierSweep.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/hud/CoinMeter.h"
#include "game/hud/MultipliedRewardClaimer.h"
#include "game/hud/UI_Manager.h"

#include <array>
#include <string>

namespace content {

using namespace hudkit;

namespace {

// Read at each click, so the button handlers capture nothing. The instance must exist whenever a
// button can be pressed.
UI_Manager& Manager() { return *UI_Manager::instance; }

const std::vector<std::string> kWinQuotes = {
    "Gravity is only a suggestion.",
    "The hill never saw you coming.",
    "Brakes are for people with time to lose.",
    "You flew. The mountain just watched.",
    "Fast is fine. Airborne is better.",
};

const std::vector<std::string> kFailQuotes = {
    "Every champion has kissed the dirt.",
    "The rock won this round. Not the next.",
    "Crashing is just flying with a short landing.",
    "Dust yourself off. The hill is still there.",
    "Falling is part of the ride.",
};

// One row of the challenge table; BuildChallenge turns each into a card of its own.
struct Challenge {
    const char* title;
    const char* line;
    Color color;
};
constexpr std::array<Challenge, 4> kChallenges = {{
    {"AIR KING", "Fly 5 seconds in one jump", Style::kBlue},
    {"COIN HUNTER", "Pick up 30 coins on one planet", Style::kGoldDeep},
    {"CLEAN RUN", "Pass three gates without a crash", Style::kGreenDeep},
    {"FRONT RUNNER", "Lead every bot to the next gate", Style::kOrange},
}};

// At the top of the screen over every result screen, above its card: one challenge card of four is shown
// each time.
void BuildChallenge(Transform* canvas, UI_Manager& manager)
{
    auto& panel = Shape("ZelmoaChallange", canvas, {0.5f, 1}, {0, -Style::kTopMargin}, {960, 300}, Style::kCard,
                        engine::ImageShape::RoundedRectangle, 48);
    Label("Heading", &panel.transform(), {0.5f, 1}, {0, -16}, {900, 64}, "TODAY'S CHALLENGE", 44, Style::kCardEdge);
    // The four cards take the same place in the panel, so they would cover one another if shown
    // together. Each starts inactive and is appended in table order, which makes its index in
    // zelmoaChallangeImages its index in kChallenges.
    for (const Challenge& c : kChallenges) {
        auto& card = Shape(std::string("Challenge ") + c.title, &panel.transform(), {0.5f, 0}, {0, 20}, {920, 190},
                           c.color, engine::ImageShape::RoundedRectangle, 36);
        auto& medal = Shape("Medal", &card.transform(), {0, 0.5f}, {30, 0}, {130, 130}, Style::kGold,
                            engine::ImageShape::Circle);
        Label("Star", &medal.transform(), {0.5f, 0.5f}, {0, -6}, {130, 118}, "*", 100, Style::kGoldDeep,
              engine::TextAlignment::Center, 0);
        Label("Title", &card.transform(), {0, 0.5f}, {190, 38}, {700, 74}, c.title, 54, Style::kWhite,
              engine::TextAlignment::Left);
        Label("Line", &card.transform(), {0, 0.5f}, {190, -38}, {700, 60}, c.line, 38, Style::kWhite,
              engine::TextAlignment::Left, 4);
        card.gameObject().SetActive(false);
        manager.zelmoaChallangeImages.emplace_back(&card.gameObject());
    }
    // Panel and cards are switched separately: a card shows only when both it and this panel are
    // active.
    panel.gameObject().SetActive(false);
    manager.zelmoaChallange = &panel.gameObject();
}

// The coin meter with its multiplier needle, and the claim button under it. Returns the claim button.
engine::Button& BuildMultiplier(Transform* card, bool isAtFinalLevel, float y)
{
    // The y is the meter's centre, measured from the card's centre, and the button hangs 250 below
    // it. The gate screen passes 60, which puts its claim button at -190; the win screen passes
    // 100, which puts it at -150. Each call makes a separate meter, needle and claimer.
    auto& meterObject = UiObject("CoinMeter", card);
    RectOf(meterObject).SetAnchored({0.5f, 0.5f}, {0, y}, {760, 300});
    auto& meter = meterObject.AddComponent<CoinMeter>();
    auto& amount = Label("Amount", &meterObject.transform(), {0.5f, 1}, {0, -16}, {700, 120}, "0", 96, Style::kGold);
    Label("Coins", &meterObject.transform(), {0.5f, 1}, {0, -142}, {700, 50}, "COINS WITH THE MULTIPLIER", 34);
    // The meter writes to this label through the pointer, so the label has to live as long as the
    // meter does.
    meter.coinMultiplier = &amount;

    // The zones, then the needle sweeping over them.
    auto& strip = Shape("Zones", &meterObject.transform(), {0.5f, 0}, {0, 18}, {720, 70}, Style::kInk,
                        engine::ImageShape::RoundedRectangle, 20);
    const auto& z = Colours().zones;
    // The captions and colours mirror around x5 in the middle. These are only the drawn zones; the
    // multiplier itself is not set here, so a change to this list must be matched where the needle
    // is read.
    const std::array<std::pair<const char*, Color>, 5> zones = {
        {{"x2", z[0]}, {"x3", z[1]}, {"x5", z[2]}, {"x3", z[1]}, {"x2", z[0]}}};
    for (size_t i = 0; i < zones.size(); ++i) {
        // Centres run -288, -144, 0, 144, 288. With zones 136 wide that leaves gaps of 8 and a
        // total of 712, just inside the strip's 720.
        const float x = -288.0f + 144.0f * static_cast<float>(i);
        auto& zone = Shape(zones[i].first, &strip.transform(), {0.5f, 0.5f}, {x, 0}, {136, 58}, zones[i].second,
                           engine::ImageShape::RoundedRectangle, 16);
        Label("Caption", &zone.transform(), {0.5f, 0.5f}, {0, 2}, {136, 54}, zones[i].first, 40);
    }
    // A child of the strip, as the zones are, so its x is in the same coordinates as their
    // centres. At 90 high it stands out 10 above and below the 70-high strip.
    auto& needle = Shape("Needle", &strip.transform(), {0.5f, 0.5f}, {0, 0}, {14, 90}, Style::kWhite,
                         engine::ImageShape::RoundedRectangle, 6);
    auto& sweep = meterObject.AddComponent<MultiplierSweep>();
    sweep.meter = &meter;
    sweep.needle = &needle.gameObject();

    // The handler is empty because the claimer can only be added once the button's object exists;
    // the real one is attached to onClick below. This button is not in a hidden group, so it
    // appears together with its card.
    engine::Button& claim = PillButton("ClaimButton", card, {0, y - 250}, "CLAIM  (AD)", Style::kGreen, Style::kGreenDeep,
                                       [] {});
    auto& claimer = claim.gameObject().AddComponent<MultipliedRewardClaimer>();
    claimer.coinMeter = &meter;
    claimer.isAtFinalLevel = isAtFinalLevel;
    // The handler keeps a reference it can test, so a click does nothing once the claimer is gone.
    engine::Ref<MultipliedRewardClaimer> ref = &claimer;
    claim.onClick += [ref] {
        if (ref)
            ref->Claim();
    };
    return claim;
}

// A pill button in a group of its own over the card (face and lip), hidden until the screen shows it.
GameObject& HiddenPill(const std::string& name, Transform* card, Vector2 position, const std::string& caption,
                       const Color& face, const Color& lip, std::function<void()> onClick,
                       float width = Style::kButtonWidth, float captionSize = 64)
{
    // The group is stretched over the whole card, so the position still counts from the card's
    // centre. Switching the group hides face and lip together, which is why callers keep the group
    // and not the button.
    GameObject& group = UiObject(name + "Group", card);
    RectOf(group).SetStretch();
    WidePillButton(name, &group.transform(), position, width, caption, captionSize, face, lip, std::move(onClick));
    group.SetActive(false);
    return group;
}

// A decline button: shown two seconds after its screen opens.
void Decline(const std::string& name, Transform* card, Vector2 position, const std::string& caption,
             std::function<void()> onClick, UI_Manager& manager)
{
    // Stores the hidden group. The delay is not made here: the list only tells the manager what to
    // reveal.
    manager.noThanksButtons.emplace_back(
        &HiddenPill(name, card, position, caption, Style::kSlate, Style::kInk, std::move(onClick)));
}

// The cards' titles and lines, from the card's top edge down.
constexpr float kTitleTop = -56.0f;
constexpr float kLineTop = -180.0f;

void BuildRewardPallet(Transform* canvas, UI_Manager& manager)
{
    GameObject* root = nullptr;
    auto& card = PanelCard("RewardPallet", canvas, {900, 1000}, root);
    Label("Title", &card.transform(), {0.5f, 1}, {0, kTitleTop}, {840, 116}, "GATE CLEARED!", 90, Colours().good);
    Label("Line", &card.transform(), {0.5f, 1}, {0, kLineTop}, {840, 60}, "Your stage and coins are saved", 42);
    // False marks this as a gate and not the planet's end, a flag the claimer keeps for its claim.
    BuildMultiplier(&card.transform(), false, 60);
    Decline("NoThanksPallet", &card.transform(), {0, -380}, "NO THANKS", [] { Manager().RestartLevel(); }, manager);
    root->SetActive(false);
    manager.rewardPallet = root;
}

void BuildFailScreen(Transform* canvas, UI_Manager& manager)
{
    GameObject* root = nullptr;
    auto& card = PanelCard("FailUI", canvas, {900, 1000}, root);
    Label("Title", &card.transform(), {0.5f, 1}, {0, kTitleTop}, {840, 120}, "CRASHED!", 96, Colours().bad);
    // Left empty and inactive; the text comes from the list handed to the manager just below.
    auto& quote = Label("Quote", &card.transform(), {0.5f, 1}, {0, kLineTop - 4}, {820, 110}, "", 40, Style::kWhite,
                        engine::TextAlignment::Center, 4);
    quote.enableWordWrapping = true;
    quote.gameObject().SetActive(false);
    manager.QuateUiOnFail = &quote;
    manager.quatesFail = kFailQuotes;

    // Goes to claimButton and not to the decline list, so it can be revealed on its own terms.
    manager.claimButton.emplace_back(&HiddenPill("SkipButton", &card.transform(), {0, 110}, "SKIP TO NEXT GATE  (AD)",
                                                 Style::kGold, Style::kGoldDeep,
                                                 [] { Manager().SkipCheckPoint(false); }, 800, 52));

    // The focus line below takes the last entry of noThanksButtons, so no other decline button may
    // be added in between. This button shares its place, 80 below the centre, with the last
    // stage's replay button; the two must not be shown together.
    Decline("RespawnButton", &card.transform(), {0, -80}, "RESPAWN", [] { Manager().RespawnButtonPressed(); }, manager);
    // The keys' first stop once it shows: back on the bike, no ad.
    manager.noThanksButtons.back()->GetComponentInChildren<engine::Button>(true)->focusPriority = 10;
    Decline("ReplayButton", &card.transform(), {0, -260}, "REPLAY", [] { Manager().RestartLevel(); }, manager);

    // At the last stage only this shows: there is no gate left to skip to.
    manager.replayBtn = &HiddenPill("LastStageReplayButton", &card.transform(), {0, -80}, "REPLAY", Style::kBlue,
                                    Style::kSlate, [] { Manager().RestartLevelWithAd(); });

    // Hiding the root last covers everything built under it, while the inner groups keep their own
    // inactive state for when the root is shown.
    root->SetActive(false);
    manager.failUI = root;
}

void BuildWinScreen(Transform* canvas, UI_Manager& manager)
{
    GameObject* root = nullptr;
    auto& card = PanelCard("WinUI", canvas, {900, 1100}, root);
    Label("Title", &card.transform(), {0.5f, 1}, {0, kTitleTop}, {840, 116}, "PLANET DONE!", 90, Colours().warn);
    auto& line = Label("Line", &card.transform(), {0.5f, 1}, {0, kLineTop}, {840, 100},
                       "Claim the multiplier\nto open the next planet", 38);
    line.lineSpacing = 0.95f;
    // True tells the claimer that the claim is made at the planet's end.
    BuildMultiplier(&card.transform(), true, 100);
    // Claim at -150, this at -310 and the menu at -466 stack downwards; the card is 1100 high, so
    // its lower edge is at -550.
    Decline("NextPlanetButton", &card.transform(), {0, -310}, "NEXT PLANET", [] { Manager().PlayNextLevel(); }, manager);
    Decline("MenuButton", &card.transform(), {0, -466}, "MAIN MENU", [] { Manager().GoToMainMenu(); }, manager);
    root->SetActive(false);
    manager.winUI = root;
}

} // namespace

void BuildResultScreens(Transform* canvas, UI_Manager& manager)
{
    // On an empty list this order gives noThanksButtons the entries NoThanksPallet, Respawn,
    // Replay, NextPlanet, Menu. Moving a call shifts the indices.
    BuildRewardPallet(canvas, manager);
    BuildFailScreen(canvas, manager);
    BuildWinScreen(canvas, manager);
    // Under the pallet's and the win screen's card.
    auto& quote = Label("QuateUiOnWin", canvas, {0.5f, 0}, {0, 150}, {940, 120}, "", 46, Style::kGold);
    quote.enableWordWrapping = true;
    quote.gameObject().SetActive(false);
    manager.QuateUiOnWin = &quote;
    manager.quatesWin = kWinQuotes;
    BuildChallenge(canvas, manager);
}

} // namespace content
