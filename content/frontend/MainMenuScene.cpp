/*
 * Builds the menu scene in one pass: first the 3D stage with its camera, light, planet sets and
 * riders, then the canvases and panels, and last the links between them. Widgets get their tap
 * callbacks as they are made, but the managers learn of the widgets only at the end, when all of
 * them exist. Taps go to the menu manager, level selector, navigation, roster pager or chest
 * manager, while a separate component receives the labels and marks. Planets, riders and chests
 * are matched by index across several lists, so these must keep the same order.
 */
#include "content/frontend/MainMenuScene.h"

#include "content/SharedAudio.h"

#include "content/frontend/MenuAutopilot.h"
#include "content/frontend/MenuLabels.h"
#include "content/frontend/MenuShowcase.h"
#include "content/frontend/MenuWidgets.h"
#include "content/frontend/SettingsPanel.h"
#include "content/race/RiderCharacters.h"
#include "content/race/SceneKit.h"
#include "content/world/PlanetLook.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLoader.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Settings.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/ButtonEffects.h"
#include "game/frontend/ButtonUnlocker.h"
#include "game/frontend/DailyRewardsManager.h"
#include "game/frontend/LevelSelector.h"
#include "game/frontend/LevelShowCaseManager.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/frontend/MenuNavigation.h"
#include "game/frontend/PalletChanger.h"
#include "game/frontend/SetCharacterAsAnim.h"
#include "game/frontend/SettingSwitches.h"
#include "game/services/PurchasingManager.h"

#include <fmt/format.h>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = menu_ui;

namespace {

const Color kCard = Color(0.07f, 0.09f, 0.16f, 0.88f);
const Color kGreen = Color::FromRGB(0x43C04B);
const Color kBlue = Color::FromRGB(0x2D8CF0);
const Color kOrange = Color::FromRGB(0xFF9F1C);
const Color kGold = Color::FromRGB(0xFFC83D);
const Color kRed = Color::FromRGB(0xE5484D);

// Where the showcase camera stands and where the riders stand in the world and in front of the menu.
const Vector3 kCameraPosition{0, 10, -31};
const Vector3 kCameraLook{0, 4.5f, -4};
const Vector3 kWorldRiderSpot{0, 2.05f, -8};
// This spot is 16 units from the camera along z, against 23 for the world spot, and 6.55 higher,
// so a rider moved here looks larger and stands above the roster sheet.
const Vector3 kUiRiderSpot{0, 8.6f, -15};

// What the 3D stage hands to the menu code. It owns none of the objects: the pointers serve the
// wiring during the build, and the riders are Refs because the menu manager takes over that list.
struct Showcase {
    LevelShowCaseManager* manager;
    GameObject* characterParent;
    GameObject* worldSpot;
    GameObject* uiSpot;
    std::vector<engine::Ref<GameObject>> characters;
    GameObject* confetti;
    engine::AudioListener* listener;
};

// Every planet set and rider is made here and left inactive, so none of them shows until a manager
// turns one on.
Showcase BuildShowcase()
{
    auto& render = engine::RenderSettings::Get();
    // The render settings are shared beyond this scene, so Reset clears what an earlier one left.
    // It must come before the fog and sun are set, or it would undo them.
    render.Reset();
    render.fog = true;
    render.fogStartDistance = 60.0f;
    render.fogEndDistance = 420.0f;

    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    auto& light = sun.AddComponent<engine::Light>();
    light.color = Color(1.0f, 0.96f, 0.9f);
    render.sun = &light;

    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition(kCameraPosition);
    cameraObject.transform().LookAt(kCameraLook);
    auto& camera = cameraObject.AddComponent<engine::Camera>();
    camera.fieldOfView = 52.0f;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 800.0f;
    auto& listener = cameraObject.AddComponent<engine::AudioListener>();
    auto& music = cameraObject.AddComponent<engine::AudioSource>();
    music.loop = true;
    music.volume = 0.3f;
    auto& musicLoader = cameraObject.AddComponent<engine::ClipLoader>();
    musicLoader.source = &music;
    // The clip is a shared future, so the menu is built without waiting for the music to be
    // synthesised; the loader holds both the future and the source it is meant for.
    musicLoader.clip = AmbientMusicClip();

    auto& showcaseObject = GameObject::Create("LevelShowCase");
    auto& manager = showcaseObject.AddComponent<LevelShowCaseManager>();
    // Each pass adds one entry to sets, fogColors, ambientColor and skyboxMaterials, so index i
    // means the same planet in all four. The planet comes from kMenuPlanets, which has ten
    // entries, so kShowcasePlanets must not exceed 10.
    for (int i = 0; i < kShowcasePlanets; ++i) {
        const LevelType type = kMenuPlanets[static_cast<size_t>(i)];
        const PlanetLook& race = LookOf(type); // the sky, fog and light the planet's race has
        const ShowcasePlanet& planet = ShowcasePlanets()[static_cast<size_t>(i)];
        auto& set = MeshObject(fmt::format("Set{}", i), PlanetSetMesh(planet, type, i), &showcaseObject.transform());
        set.SetActive(false);
        manager.sets.emplace_back(&set);
        manager.fogColors.push_back(race.fog);
        manager.ambientColor.push_back(race.ambient);
        auto sky = engine::SkyMaterial::Create(race.skyTop, race.skyHorizon, race.skyBottom);
        sky->exponent = race.skyExponent;
        manager.skyboxMaterials.push_back(sky);
    }

    auto& worldSpot = GameObject::Create("WorldCharaterPos");
    worldSpot.transform().SetPosition(kWorldRiderSpot);
    worldSpot.transform().SetEulerAngles({0, 180, 0});
    auto& uiSpot = GameObject::Create("UiCharaterPos");
    uiSpot.transform().SetPosition(kUiRiderSpot);
    uiSpot.transform().SetEulerAngles({-8, 200, 0});
    // The parent starts at the world spot with the same turn, so the riders begin in the planet
    // view. The menu gets the parent and both spots, and moving the parent moves every rider with
    // it.
    auto& parent = GameObject::Create("CharacterParent");
    parent.transform().SetPosition(kWorldRiderSpot);
    parent.transform().SetEulerAngles({0, 180, 0});
    std::vector<engine::Ref<GameObject>> characters;
    for (int i = 0; i < kCharacterCount; ++i) {
        auto& model = BuildCharacterModel(i, &parent.transform());
        // The pose is applied once while the model is still active, and its clip and time must be
        // set before that. List position i is the rider's number, the same one the roster buttons
        // pass to SetActiveCharater.
        auto& pose = model.AddComponent<SetCharacterAsAnim>();
        pose.clip = ShowcasePose();
        pose.time = 0.4f;
        pose.Get();
        pose.SetPoseAtTime();
        model.SetActive(false);
        characters.emplace_back(&model);
    }
    // Hangs on the parent, so the burst follows the riders between the two spots. It must not play
    // on awake, or it would go off as the menu opens.
    auto& confetti = Child("CharacterConfetti", &parent.transform(), {0, 7, 0});
    auto& burst = engine::ParticlePresets::Confetti(confetti);
    burst.playOnAwake = false;
    return {&manager, &parent, &worldSpot, &uiSpot, characters, &confetti, &listener};
}

// Draws a coin from two discs and a dollar sign, all scaled from one size: 94 gives an inner disc
// of 65.8 and a sign of 47. None of the parts catches taps, so a coin laid on a button leaves the
// button its whole area. The sign's text is returned.
engine::Text& Coin(engine::Transform* parent, Vector2 anchor, Vector2 position, float size)
{
    auto& coin = ui::Node("Coin", parent, anchor, position, {size, size}).AddComponent<engine::Image>();
    coin.shape = engine::ImageShape::Circle;
    coin.color = kGold;
    coin.raycastTarget = false;
    auto& inner = ui::Node("Inner", &coin.transform(), {0.5f, 0.5f}, {0, 0}, {size * 0.7f, size * 0.7f}).AddComponent<engine::Image>();
    inner.shape = engine::ImageShape::Circle;
    inner.color = Color::FromRGB(0xF4A300);
    inner.raycastTarget = false;
    auto& mark = ui::Label("Mark", &coin.transform(), {0.5f, 0.5f}, {0, 0}, {size, size}, "$", size * 0.5f, Color::FromRGB(0xFFF3C4));
    mark.raycastTarget = false;
    return mark;
}

} // namespace

// Builds from the 3D stage outwards and wires last. The callbacks capture components through
// references, which stay valid after this function returns for as long as the component lives.
// Loop values such as k and i, and the tab's page, are captured by copy, so each button keeps its
// own number.
void BuildMainMenu(engine::Scene&, const RaceOptions& options, const MenuTuning& tuning)
{
    Showcase showcase = BuildShowcase();
    engine::Settings& settings = engine::Engine::CurrentRef().settings();
    MenuLinks links;

    GameObject::Create("PurchasingManager").AddComponent<PurchasingManager>();

    // The selector's object outlives the menu with its fade; the menu's own UI stays behind.
    auto& keeper = GameObject::Create("MenuManager");
    keeper.layer = engine::Layer::UI;
    keeper.AddComponent<engine::Canvas>().sortingOrder = 100;
    auto& menu = keeper.AddComponent<Main_Menu_Ui_Manager>();
    auto& selector = keeper.AddComponent<LevelSelector>();
    auto& fade = ui::Stretched("FadeBG", &keeper.transform()).AddComponent<engine::Image>();
    fade.color = Color(0, 0, 0, 0);
    // The fade fills the screen, so it starts clear and switched off and leaves the menu's taps
    // alone until the selector needs it.
    fade.gameObject().SetActive(false);

    auto& canvasObject = GameObject::Create("MenuCanvas");
    canvasObject.layer = engine::Layer::UI;
    canvasObject.AddComponent<engine::Canvas>();
    engine::Transform* root = &canvasObject.transform();

    // Stands outside the canvas, so hiding a panel doesn't switch off the component that has to
    // bring it back.
    auto& navigationObject = GameObject::Create("MenuNavigation");
    auto& navigation = navigationObject.AddComponent<MenuNavigation>();
    auto& labels = navigationObject.AddComponent<MenuLabels>();

    // Coins and the 10-coin ad, top left.
    auto& coinPanel = ui::Node("CoinPanel", root, {0, 1}, {40, -50}, {640, 120});
    auto& coinBack = ui::Panel("Back", &coinPanel.transform(), {0, 0.5f}, {0, 0}, {380, 110}, kCard, 55);
    coinBack.raycastTarget = false;
    Coin(&coinBack.transform(), {0, 0.5f}, {8, 0}, 94);
    auto& counter = ui::Label("CoinCounter", &coinBack.transform(), {0, 0.5f}, {120, 0}, {240, 100}, "0", 58);
    counter.alignment = engine::TextAlignment::Left;
    auto& ad = ui::Button("Get10Coins", &coinPanel.transform(), {0, 0.5f}, {400, 0}, {230, 110}, kOrange, "+10 AD", 42,
                          [&menu] { menu.Get10Coins(); });
    ad.gameObject().AddComponent<ButtonEffects>().scale = tuning.playPulse;

    // Planet selection: title, arrows, the lock, play.
    auto& levelPanel = ui::Stretched("LevelSelectPanel", root);
    engine::Transform* lp = &levelPanel.transform();
    auto& title = ui::Label("PlanetTitle", lp, {0.5f, 0.84f}, {0, 0}, {1000, 130}, "", 104);
    title.outlineWidth = 8;
    title.outlineColor = Color(0.05f, 0.08f, 0.15f, 0.85f);
    // Shares the title's anchor with y at -118. Since y grows upwards, this is 118 below the
    // title, and the two keep together at any screen height.
    auto& number = ui::Label("PlanetNumber", lp, {0.5f, 0.84f}, {0, -118}, {600, 60}, "", 42, Color(1, 1, 1, 0.9f));
    number.outlineWidth = 4;
    number.outlineColor = Color(0, 0, 0, 0.5f);
    ui::RoundButton("PreviousPlanet", lp, {0, 0.52f}, {40, 0}, 150, kCard, "\u25C0", 70, [&selector] { selector.ShowPreviousLevel(); });
    ui::RoundButton("NextPlanet", lp, {1, 0.52f}, {-40, 0}, 150, kCard, "\u25B6", 70, [&selector] { selector.ShowNextLevel(); });
    auto& locked = ui::Panel("PlanetLockedBG", lp, {0.5f, 0.34f}, {0, 0}, {760, 170}, Color(0.05f, 0.05f, 0.1f, 0.82f), 40);
    locked.raycastTarget = false;
    ui::Label("Locked", &locked.transform(), {0.5f, 1}, {0, -20}, {700, 76}, "\u2715 LOCKED", 64, kRed).raycastTarget = false;
    auto& hint = ui::Label("Hint", &locked.transform(), {0.5f, 0}, {0, 22}, {700, 50}, "", 36, Color(1, 1, 1, 0.85f), false);
    hint.raycastTarget = false;
    auto& play = ui::Button("PlayButton", lp, {0.5f, 0.2f}, {0, 0}, {600, 200}, kGreen, "PLAY", 110,
                            [&selector] { selector.PlayLevel(); });
    play.gameObject().AddComponent<ButtonEffects>().scale = tuning.playPulse;
    // The keys' first stop; Left and Right on it page the planets.
    play.focusPriority = 10;
    play.onSideways = [&selector](int step) {
        if (step < 0)
            selector.ShowPreviousLevel();
        else
            selector.ShowNextLevel();
    };
    // The bottom row keeps to the bottom edge.
    ui::Button("RosterButton", lp, {0.5f, 0}, {-250, 115}, {440, 150}, kBlue, "RIDERS", 60,
               [&navigation] { navigation.OpenRoster(); });
    auto& chestButton = ui::Button("RewardsButton", lp, {0.5f, 0}, {250, 115}, {440, 150}, kOrange, "REWARDS", 60,
                                   [&navigation] { navigation.OpenChests(); });
    auto& badge = ui::Node("Badge", &chestButton.transform(), {1, 1}, {10, 10}, {70, 70}).AddComponent<engine::Image>();
    badge.shape = engine::ImageShape::Circle;
    badge.color = kRed;
    badge.raycastTarget = false;
    ui::Label("Mark", &badge.transform(), {0.5f, 0.5f}, {0, 0}, {70, 70}, "!", 50).raycastTarget = false;

    // Settings, top right: the gear and the panel that grows below it, over the planet's title.
    auto& settingPanel = BuildSettingsPanel(root, menu, navigationObject.AddComponent<SettingSwitches>());

    // The roster: a sheet over the lower part, the rider standing above it.
    auto& roster = ui::Stretched("RosterPanel", root);
    engine::Transform* rp = &roster.transform();
    auto& sheet = ui::Panel("Sheet", rp, {0.5f, 0}, {0, -40}, {1080, 1010}, kCard, 60);
    sheet.gameObject().AddComponent<engine::RectMask>(); // the page out of view stays out of sight beside it
    engine::Transform* sp = &sheet.transform();
    auto& name = ui::Label("RiderName", rp, {0.5f, 0.9f}, {0, 0}, {900, 120}, "", 96);
    name.outlineWidth = 8;
    name.outlineColor = Color(0.05f, 0.08f, 0.15f, 0.85f);
    ui::RoundButton("CloseRoster", rp, {1, 1}, {-40, -50}, 120, kRed, "\u2715", 64, [&navigation] { navigation.CloseRoster(); });
    auto& lock = ui::Panel("CharacterSelectLock", rp, {0.5f, 0.54f}, {0, 0}, {420, 110}, Color(0.05f, 0.05f, 0.1f, 0.8f), 40);
    lock.raycastTarget = false;
    ui::Label("Locked", &lock.transform(), {0.5f, 0.5f}, {0, 0}, {400, 100}, "\u2715 LOCKED", 56, kRed).raycastTarget = false;

    auto& changer = sheet.gameObject().AddComponent<PalletChanger>();
    // The second page is placed at this same offset below, so the pager and the layout agree on
    // where a page out of view stands.
    changer.xPos = tuning.pageOffset;
    // Makes a page tab and returns the gold bar under it, which the pager gets as its mark.
    // OnButtonPressed takes no page number, so the tab first checks that its own page isn't the
    // open one: with onPalletNo at 1, the first tab calls the pager and the second does nothing.
    auto tab = [&](const char* tabName, float x, const char* caption, int page) -> GameObject& {
        auto& b = ui::Button(tabName, sp, {0.5f, 1}, {x, -40}, {300, 96}, Color(1, 1, 1, 0.12f), caption, 40,
                             [&changer, page] {
                                 if (changer.onPalletNo != page)
                                     changer.OnButtonPressed();
                             });
        auto& highlight = ui::Panel("Highlight", &b.transform(), {0.5f, 0}, {0, 0}, {260, 10}, kGold, 0);
        highlight.raycastTarget = false;
        return highlight.gameObject();
    };
    changer.selectImage1 = &tab("Page1Tab", -170, "RIDERS 1", 0);
    changer.selectImage2 = &tab("Page2Tab", 170, "RIDERS 2", 1);
    changer.selectImage2->SetActive(false);
    // Both lists are filled by rider number, not by appending. The loops below write indices 0 to
    // 10, so kCharacterCount must be at least 11.
    std::vector<engine::Ref<GameObject>> locks(kCharacterCount), chosenMarks(kCharacterCount);
    for (int page = 0; page < 2; ++page) {
        auto& pallet = ui::Node(page == 0 ? "Pallet1" : "Pallet2", sp, {0.5f, 1}, {page == 0 ? 0.0f : tuning.pageOffset, -170},
                                {1000, 420});
        (page == 0 ? changer.pallet1 : changer.pallet2) = &pallet;
        // Riders 0-5 fill the first page and 6-10 the second. Main_Menu_Ui_Manager::PageOf gives
        // other code the page of a rider, so a change to this split must be made there too.
        const int first = page == 0 ? 0 : 6, last = page == 0 ? 5 : 10;
        for (int k = first; k <= last; ++k) {
            const int slot = k - first;
            // Three to a row at x -330, 0 and 330, the second row 210 lower. Rider 10 is slot 4 of
            // its page: 4 % 3 = 1 gives x 0, and a slot of 3 or more gives y -210.
            const float x = -330.0f + 330.0f * static_cast<float>(slot % 3);
            const float y = slot < 3 ? 0.0f : -210.0f;
            const CharacterLook& look = CharacterLooks()[static_cast<size_t>(k)];
            auto& b = ui::RoundButton(fmt::format("Character{}", k), &pallet.transform(), {0.5f, 1}, {x, y}, 180,
                                      look.shirt, "", 30, [&menu, k] { menu.SetActiveCharater(k); });
            auto& face = ui::Node("Face", &b.transform(), {0.5f, 0.5f}, {0, 14}, {80, 80}).AddComponent<engine::Image>();
            face.shape = engine::ImageShape::Circle;
            face.color = look.skin;
            face.raycastTarget = false;
            auto& tag = ui::Label("Name", &b.transform(), {0.5f, 0}, {0, 10}, {180, 40}, look.name, 28);
            tag.outlineWidth = 3;
            tag.raycastTarget = false;
            // The lock darkens the button but lets taps through, so a locked rider can still be
            // tapped and SetActiveCharater is called for it as for the others.
            auto& l = ui::Panel("Lock", &b.transform(), {0.5f, 0.5f}, {0, 0}, {180, 180}, Color(0, 0, 0, 0.55f), 90);
            l.raycastTarget = false;
            ui::Label("Mark", &l.transform(), {0.5f, 0.5f}, {0, 10}, {180, 80}, "\u2715", 64, Color(1, 1, 1, 0.9f)).raycastTarget = false;
            locks[static_cast<size_t>(k)] = &l.gameObject();
            auto& ring = ui::Panel("Chosen", &b.transform(), {1, 1}, {4, 4}, {56, 56}, kGreen, 28);
            ring.raycastTarget = false;
            ui::Label("Tick", &ring.transform(), {0.5f, 0.5f}, {0, 0}, {56, 56}, "\u2714", 36).raycastTarget = false;
            chosenMarks[static_cast<size_t>(k)] = &ring.gameObject();
        }
    }
    // The button's own caption is empty because two labels lie on it in the same place. The menu
    // manager holds both, so it can show SELECT or SELECTED by switching between them. The buy
    // button below has the same place and size.
    auto& select = ui::Button("SelectButton", sp, {0.5f, 0}, {0, 130}, {560, 160}, kGreen, "", 60,
                              [&menu] { menu.UpdateSelectedCharater(); });
    auto& selectText = ui::Label("CharSelectText", &select.transform(), {0.5f, 0.5f}, {0, 4}, {560, 160}, "SELECT", 64);
    selectText.raycastTarget = false;
    auto& selectedText = ui::Label("CharSelectedText", &select.transform(), {0.5f, 0.5f}, {0, 4}, {560, 160}, "\u2714 SELECTED", 60);
    selectedText.raycastTarget = false;
    auto& buy = ui::Button("BuyButton", sp, {0.5f, 0}, {0, 130}, {560, 160}, kOrange, "", 60, [&menu] { menu.RandomUnlockCharater(); });
    // One of the two stands in the sheet; Left and Right on it page the riders.
    for (engine::Button* b : {&select, &buy}) {
        b->focusPriority = 10;
        b->onSideways = [&navigation](int step) { navigation.PageCharacter(step); };
    }
    auto& price = ui::Label("Price", &buy.transform(), {0.5f, 0.5f}, {30, 4}, {500, 160}, "", 60);
    price.raycastTarget = false;
    Coin(&buy.transform(), {0, 0.5f}, {40, 0}, 80);
    roster.SetActive(false);

    // The chests: a card of six over a dimmed menu, hidden at scale 0.
    auto& chestPanel = ui::Stretched("ChestPanel", root);
    auto& dim = chestPanel.AddComponent<engine::Image>();
    dim.color = Color(0, 0, 0, 0.55f);
    auto& card = ui::Panel("Card", &chestPanel.transform(), {0.5f, 0.5f}, {0, 0}, {960, 1240}, kCard, 60);
    ui::Label("Title", &card.transform(), {0.5f, 1}, {0, -40}, {900, 100}, "DAILY REWARDS", 72, kGold).outlineWidth = 6;
    ui::Label("Info", &card.transform(), {0.5f, 1}, {0, -140}, {900, 60}, "A chest opens when its time runs out", 36,
              Color(1, 1, 1, 0.8f), false);
    ui::RoundButton("CloseChests", &card.transform(), {1, 1}, {30, 30}, 110, kRed, "\u2715", 60,
                    [&navigation] { navigation.CloseChests(); });
    auto& chestObject = GameObject::Create("DailyRewards");
    auto& chests = chestObject.AddComponent<DailyRewardsManager>();
    chests.palletParent = &chestPanel;
    chests.main_Menu_Ui_Manager = &menu;
    // The same tuning amounts are copied here and printed on the chests below, so what a chest
    // shows and what the manager holds agree. At least six are needed, one for each slot.
    chests.rewardAmounts.assign(tuning.rewardAmounts.begin(), tuning.rewardAmounts.end());
    std::vector<engine::Ref<GameObject>> claimed;
    // The index ties a chest together: its buttonIndex, its unlock time, the number passed to
    // GiveReward and its places in unlockers and claimed are all i. Only the caption counts from
    // 1. Chest 4 lands at x -300 + 300 * (4 % 3) = 0 and y -680, the middle of the lower row.
    for (int i = 0; i < 6; ++i) {
        const float x = -300.0f + 300.0f * static_cast<float>(i % 3);
        const float y = i < 3 ? -260.0f : -680.0f;
        auto& slot = ui::Node(fmt::format("Chest{}", i), &card.transform(), {0.5f, 1}, {x, y}, {270, 400});
        auto& unlocker = slot.AddComponent<ButtonUnlocker>();
        unlocker.buttonIndex = i;
        unlocker.chestUnlockTime = tuning.chestUnlockTime[static_cast<size_t>(i)];
        // Starts disabled, so a chest doesn't begin its work merely by being built; the rewards
        // manager receives all six unlockers in order.
        unlocker.enabled = false;
        auto& button = ui::Button("ChestButton", &slot.transform(), {0.5f, 1}, {0, 0}, {250, 290}, kOrange, "", 40,
                                  [&chests, i] { chests.GiveReward(i); });
        ui::Label("Day", &button.transform(), {0.5f, 1}, {0, -16}, {250, 50}, fmt::format("CHEST {}", i + 1), 34).raycastTarget = false;
        auto& lid = ui::Panel("Lid", &button.transform(), {0.5f, 0.5f}, {0, 10}, {170, 110}, Color::FromRGB(0x8D5524), 18);
        lid.raycastTarget = false;
        ui::Panel("Band", &lid.transform(), {0.5f, 0.5f}, {0, 0}, {170, 22}, kGold, 0).raycastTarget = false;
        Coin(&button.transform(), {0.5f, 0}, {-50, 24}, 54);
        ui::Label("Amount", &button.transform(), {0.5f, 0}, {25, 24}, {120, 54},
                  std::to_string(tuning.rewardAmounts[static_cast<size_t>(i)]), 44).raycastTarget = false;
        auto& countdown = ui::Label("Countdown", &slot.transform(), {0.5f, 0}, {0, 20}, {270, 60}, "", 34);
        countdown.raycastTarget = false;
        unlocker.unlockTimeCounter = &countdown;
        auto& done = ui::Panel("Claimed", &slot.transform(), {0.5f, 1}, {0, 0}, {250, 290}, Color(0.1f, 0.6f, 0.2f, 0.75f), 75);
        done.raycastTarget = false;
        ui::Label("Tick", &done.transform(), {0.5f, 0.5f}, {0, 0}, {250, 100}, "\u2714", 100).raycastTarget = false;
        claimed.emplace_back(&done.gameObject());
        chests.unlockers.emplace_back(&unlocker);
    }
    // Closed by scale and not by SetActive, unlike the roster, so the panel and the slots under it
    // stay active objects while out of sight. Showing it means bringing the scale back, not
    // switching it on.
    chestPanel.transform().SetLocalScale({0, 0, 0});

    // Leaving the game asks first.
    auto& quit = ui::Stretched("QuitDialog", root);
    quit.AddComponent<engine::Image>().color = Color(0, 0, 0, 0.6f);
    auto& quitCard = ui::Panel("Card", &quit.transform(), {0.5f, 0.5f}, {0, 0}, {820, 460}, kCard, 50);
    ui::Label("Question", &quitCard.transform(), {0.5f, 1}, {0, -60}, {780, 100}, "Leave the game?", 70);
    ui::Button("Stay", &quitCard.transform(), {0.5f, 0}, {-190, 60}, {320, 140}, kGreen, "STAY", 56,
               [&navigation] { navigation.CancelQuit(); });
    // Escape asks, Enter confirms.
    ui::Button("Quit", &quitCard.transform(), {0.5f, 0}, {190, 60}, {320, 140}, kRed, "QUIT", 56,
               [&navigation] { navigation.Quit(); })
        .focusPriority = 10;
    quit.SetActive(false);

    // The menu's fields.
    menu.localAudioListener = showcase.listener;
    menu.coinCounter = &counter;
    menu.planetLockedBG = &locked.gameObject();
    menu.playButton = &play;
    menu.privacyPolURL = settings.GetString("links.privacyPolicy", links.privacyPolURL);
    menu.termsAndConditionURL = settings.GetString("links.termsAndConditions", links.termsAndConditionURL);
    // The rating link falls back to the terms link, which must therefore be resolved first. With
    // neither key in the settings it ends up as links.termsAndConditionURL.
    menu.rateUsURL = settings.GetString("links.rateUs", menu.termsAndConditionURL);
    menu.showCaseCharaters = showcase.characters;
    menu.selectButton = &select.gameObject();
    menu.buyButton = &buy.gameObject();
    menu.characterSelectLock = &lock.gameObject();
    menu.charSelectText = &selectText;
    menu.charSelectedText = &selectedText;
    menu.characterConfetti = showcase.confetti;
    menu.palletChanger = &changer;
    menu.requiredCoinsForCharater = tuning.requiredCoinsForCharater;
    menu.characterParent = showcase.characterParent;
    menu.worldCharaterPos = showcase.worldSpot;
    menu.uiCharaterPos = showcase.uiSpot;

    selector.levelSelectPanel = &levelPanel;
    selector.generalSettingPanel = &settingPanel;
    selector.coinPanel = &coinPanel;
    // The fade hangs on the selector's own object and goes with it. The panels and the showcase
    // belong to the menu scene, so the selector can't count on them once another scene has
    // replaced it.
    selector.fadeBG = &fade;
    selector.levelShowCaseManager = showcase.manager;

    navigation.menu = &menu;
    navigation.selector = &selector;
    navigation.chests = &chests;
    navigation.rosterPanel = &roster;
    navigation.quitDialog = &quit;
    // The coin panel isn't in this list, so whatever navigation does to the main panels leaves the
    // coins alone.
    navigation.mainPanels = {&levelPanel, &settingPanel};

    labels.menu = &menu;
    labels.chests = &chests;
    labels.planetTitle = &title;
    labels.planetNumber = &number;
    labels.lockHint = &hint;
    labels.riderName = &name;
    labels.priceLabel = &price;
    // The roster lists are indexed by rider, 0 to 10, and chestClaimed by chest, 0 to 5.
    labels.rosterLocks = locks;
    labels.rosterChosen = chosenMarks;
    labels.chestClaimed = claimed;
    labels.chestBadge = &badge.gameObject();

    // The autopilot finds widgets by object name, such as NextPlanet, Page2Tab or Character7, so
    // renaming one above stops it from finding that widget.
    if (options.autopilot)
        GameObject::Create("MenuAutopilot").AddComponent<MenuAutopilot>();
}

} // namespace content
