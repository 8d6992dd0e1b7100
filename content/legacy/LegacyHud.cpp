/*
 * Builds the screen overlay of a glider level in code: one canvas object with a UIManager on it,
 * and the panels, labels and buttons below it. Small helpers make the pieces; BuildLegacyHud
 * places them, hands them to the manager's fields and routes each button's click back to a manager
 * method. Pieces for later moments start inactive until the manager shows them. Creation order
 * matters, since the cover has to lie over the rest. What the level's other objects need goes out
 * in LegacyHudParts.
 */
#include "content/legacy/LegacyHud.h"

#include "content/race/SceneKit.h"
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
#include "game/legacy/UIManager.h"
#include "game/legacy/UIValues.h"

#include <array>
#include <memory>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
namespace Layer = engine::Layer;

namespace {

// Adds no UiRect: the caller must add one, anchored or stretched.
GameObject& UiObject(const std::string& name, engine::Transform* parent)
{
    return Child(name, parent, {}, Layer::UI);
}

// The anchor is a fraction of the parent, {0, 0} at the bottom left and {1, 1} at the top right;
// position and size are in canvas units.
engine::Image& Box(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                   const Color& colour, bool rounded = true)
{
    auto& go = UiObject(name, parent);
    go.AddComponent<engine::UiRect>().SetAnchored(anchor, position, size);
    auto& image = go.AddComponent<engine::Image>();
    image.color = colour;
    image.shape = rounded ? engine::ImageShape::RoundedRectangle : engine::ImageShape::Rectangle;
    image.cornerRadius = 36;
    // Off so that plain boxes don't catch the pointer; LegacyButton turns it on again for its own
    // image.
    image.raycastTarget = false;
    return image;
}

// Stretches over the parent, so the parent's box limits the text. To move or resize a text, change
// the box around it.
engine::Text& Label(const std::string& name, engine::Transform* parent, const std::string& text, float size,
                    const Color& colour = Color::white(), bool bold = true)
{
    auto& go = UiObject(name, parent);
    go.AddComponent<engine::UiRect>().SetStretch();
    auto& label = go.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = size;
    label.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    label.color = colour;
    // Large text alone gets an outline: the level number at 64 has one, the pop-up text at 54 has
    // none.
    label.outlineWidth = size > 60 ? 6.0f : 0.0f;
    label.raycastTarget = false;
    label.bestFit = true; // kept to its box, down to half its size
    label.minFontSize = size * 0.5f;
    return label;
}

GameObject& FullScreen(const std::string& name, engine::Transform* parent, const Color& shade)
{
    auto& go = UiObject(name, parent);
    go.AddComponent<engine::UiRect>().SetStretch();
    auto& image = go.AddComponent<engine::Image>();
    image.color = shade;
    image.raycastTarget = false;
    return go;
}

// Each step shows for one second, and the next comes on at the moment it ends. The strings name
// the objects the clip drives, so the labels in BuildLegacyHud must carry the same names. For "2",
// at index 1, the keys are off at 0, on at 1 and off at 2, while the scale goes from 1.4 at 1 to 1
// at 1.3.
engine::AnimatorControllerPtr CountdownController(const std::array<const char*, 3>& steps)
{
    auto clip = std::make_shared<engine::AnimationClip>("Countdown");
    for (size_t i = 0; i < steps.size(); ++i) {
        float on = static_cast<float>(i);
        // A key at time 0 fixes the opening state: the first label on, the others off until their
        // turn. The first then needs no second key at 0.
        clip->AddActiveKey(steps[i], 0.0f, i == 0);
        if (i > 0)
            clip->AddActiveKey(steps[i], on, true);
        clip->AddActiveKey(steps[i], on + 1.0f, false);
        clip->AddScaleKey(steps[i], on, {1.4f, 1.4f, 1.0f}).AddScaleKey(steps[i], on + 0.3f, {1, 1, 1});
    }
    auto controller = std::make_shared<engine::AnimatorController>("LegacyCountdown");
    controller->AddState("Count", clip, false);
    return controller;
}

} // namespace

// The click listener is left to the caller. The label's size follows the height: 200 gives 84, and
// a long label shrinks from there to fit.
engine::Button& LegacyButton(const std::string& name, engine::Transform* parent, const std::string& label, float anchorX,
                             float anchorY, float width, float height, unsigned colour)
{
    auto& image = Box(name, parent, {anchorX, anchorY}, {0, 0}, {width, height}, Color::FromRGB(colour));
    image.gameObject().GetComponent<engine::UiRect>()->pivot = {0.5f, 0.5f}; // centred on its anchor
    image.raycastTarget = true;
    auto& button = image.gameObject().AddComponent<engine::Button>();
    Label("Label", &image.transform(), label, height * 0.42f);
    return button;
}

// The returned pointers own nothing and hold only while the HUD lives. The click listeners capture
// the manager by reference, which works because it sits on the HUD's root and the buttons hang
// under that same root.
LegacyHudParts BuildLegacyHud(const std::string& levelName)
{
    LegacyHudParts parts;
    auto& hud = GameObject::Create("LegacyHud");
    hud.layer = Layer::UI;
    hud.AddComponent<engine::Canvas>().sortingOrder = 5;
    auto& manager = hud.AddComponent<UIManager>();
    parts.manager = &manager;
    auto values = std::make_shared<UIValues>();
    values->fadeTime = 0.35f;
    manager.values = values;
    engine::Transform* root = &hud.transform();

    // Always on screen: coins, the level, the level count.
    auto& coinBox = Box("CoinBox", root, {0.0f, 1.0f}, {40, -40}, {300, 110}, Color(0, 0, 0, 0.35f));
    // Pivot on the box's own top left corner, so {40, -40} is the gap between it and the screen's
    // corner. The other two top boxes use their top middle and top right.
    coinBox.gameObject().GetComponent<engine::UiRect>()->pivot = {0, 1};
    // The icon at the box's left end, the count after it: five digits fit before the box ends.
    auto& coinIcon = Box("CoinIcon", &coinBox.transform(), {0.0f, 0.5f}, {14, 0}, {64, 64}, Color::FromRGB(0xFFC107));
    coinIcon.shape = engine::ImageShape::Circle;
    auto& coinTextObject = UiObject("CoinText", &coinBox.transform());
    // The icon is 64 wide and placed 14 in, so it ends at 78 at the latest; text starting at 92
    // stays clear of it.
    coinTextObject.AddComponent<engine::UiRect>().SetStretch(92, 0, 4, 0);
    auto& coinText = coinTextObject.AddComponent<engine::Text>();
    coinText.text = "0";
    coinText.fontSize = 56;
    coinText.fontStyle = engine::FontStyle::Bold;
    coinText.alignment = engine::TextAlignment::Left;
    coinText.raycastTarget = false;
    manager.coinText = &coinText;

    auto& levelBox = Box("LevelBox", root, {0.5f, 1.0f}, {0, -40}, {380, 110}, Color(0, 0, 0, 0.35f));
    levelBox.gameObject().GetComponent<engine::UiRect>()->pivot = {0.5f, 1};
    manager.levelNoText = &Label("LevelNoText", &levelBox.transform(), "LEVEL 1", 64);

    auto& countBox = Box("CountBox", root, {1.0f, 1.0f}, {-40, -40}, {260, 80}, Color(0, 0, 0, 0.25f));
    countBox.gameObject().GetComponent<engine::UiRect>()->pivot = {1, 1};
    parts.levelCountText = &Label("LevelCountText", &countBox.transform(), "Level 0", 40, Color(1, 1, 1, 0.9f), false);

    // The steering ring, shown once play begins.
    auto& joystick = Box("Joystick", root, {0.5f, 0.16f}, {0, 0}, {300, 300}, Color(1, 1, 1, 0.18f));
    joystick.shape = engine::ImageShape::Circle;
    auto& knob = Box("Knob", &joystick.transform(), {0.5f, 0.5f}, {0, 0}, {120, 120}, Color(1, 1, 1, 0.4f));
    knob.shape = engine::ImageShape::Circle;
    joystick.gameObject().SetActive(false);
    manager.joystick = &joystick.gameObject();

    // The start panel: the level's name, the characters, the start button.
    auto& startPanel = FullScreen("StartPanel", root, Color(0.05f, 0.08f, 0.15f, 0.45f));
    engine::Transform* start = &startPanel.transform();
    auto& title = Box("Title", start, {0.5f, 0.72f}, {0, 0}, {900, 220}, Color(0, 0, 0, 0.35f));
    Label("Name", &title.transform(), levelName, 96);
    auto& tips = Box("Tips", start, {0.5f, 0.58f}, {0, 0}, {900, 150}, Color(0, 0, 0, 0.25f));
    Label("Text", &tips.transform(), "Hold to push and glide\nDrag to steer round the rocks", 44, Color::white(), false);
    auto& pick = Box("Characters", start, {0.5f, 0.42f}, {0, 0}, {900, 200}, Color(0, 0, 0, 0.25f));
    constexpr std::array<unsigned, 3> shirts = {0x42A5F5, 0xEF5350, 0x66BB6A};
    for (int i = 0; i < 3; ++i) {
        // Anchors at 0.2, 0.5 and 0.8 of the 900 wide box put the centres at 180, 450 and 720.
        // Buttons 220 wide then leave 50 between them and 70 at the ends.
        auto& b = LegacyButton("Character" + std::to_string(i + 1), &pick.transform(), std::to_string(i + 1),
                               0.2f + 0.3f * static_cast<float>(i), 0.5f, 220, 150, shirts[static_cast<size_t>(i)]);
        // The index is captured by value, since the loop is over when a click comes. Characters
        // count from 1.
        b.onClick.AddListener([&manager, i] { manager.CharacterButton(i + 1); });
    }
    auto& go = LegacyButton("StartButton", start, "TAP TO GLIDE", 0.5f, 0.24f, 700, 200, 0xFF9800);
    go.onClick.AddListener([&manager] { manager.StartButton(); });
    parts.startButton = &go;
    manager.startPanel = &startPanel;

    // The countdown.
    constexpr std::array<const char*, 3> steps = {"3", "2", "1"};
    auto& countdown = UiObject("CountDown", root);
    countdown.AddComponent<engine::UiRect>().SetAnchored({0.5f, 0.6f}, {0, 0}, {600, 400});
    // The three labels lie on top of each other and start inactive, so nothing shows until the
    // clip switches them on in turn.
    for (const char* step : steps) {
        auto& label = Label(step, &countdown.transform(), step, 260, Color::FromRGB(0xFFEB3B));
        label.outlineWidth = 12;
        label.gameObject().SetActive(false);
    }
    countdown.AddComponent<engine::Animator>().SetController(CountdownController(steps));
    countdown.SetActive(false);
    manager.countDown = &countdown;

    // The pop-up every third level.
    auto& popUp = FullScreen("PopUpPanel", root, Color(0, 0, 0, 0.55f));
    popUp.GetComponent<engine::Image>()->raycastTarget = true; // the start panel under it waits for its answer
    auto& card = Box("Card", &popUp.transform(), {0.5f, 0.55f}, {0, 0}, {880, 620}, Color::FromRGB(0x283593));
    Label("Text", &card.transform(), "Three more down!\nFaster rivals, narrower runs.\nGlide long over the gaps.", 54);
    auto& carryOn = LegacyButton("ContinueButton", &popUp.transform(), "CONTINUE", 0.5f, 0.32f, 560, 170, 0x43A047);
    carryOn.onClick.AddListener([&manager] { manager.ContinueButtonClicked(); });
    parts.continueButton = &carryOn;
    popUp.SetActive(false);
    manager.popUpPanel = &popUp;

    // Win and fail screens.
    auto& complete = Box("LevelComplete", root, {0.5f, 0.6f}, {0, 0}, {900, 420}, Color::FromRGB(0x2E7D32));
    Label("Text", &complete.transform(), "LEVEL COMPLETE!", 96, Color::FromRGB(0xFFF59D));
    complete.gameObject().SetActive(false);
    manager.levelComplete = complete.gameObject().GetComponent<engine::UiRect>();
    auto& next = LegacyButton("NextButton", root, "NEXT", 0.5f, 0.36f, 560, 180, 0xFF9800);
    next.onClick.AddListener([&manager] { manager.NextButton(); });
    next.gameObject().SetActive(false);
    manager.nextButton = next.gameObject().GetComponent<engine::UiRect>();

    auto& fail = Box("LevelFail", root, {0.5f, 0.6f}, {0, 0}, {900, 420}, Color::FromRGB(0xB71C1C));
    Label("Text", &fail.transform(), "WIPED OUT!", 110, Color::white());
    fail.gameObject().SetActive(false);
    manager.levelFail = fail.gameObject().GetComponent<engine::UiRect>();
    // Same place and size as NEXT, so the two would cover each other if both were active.
    auto& redo = LegacyButton("RedoButton", root, "REDO", 0.5f, 0.36f, 560, 180, 0x1E88E5);
    redo.onClick.AddListener([&manager] { manager.RestartButton(); });
    redo.gameObject().SetActive(false);
    manager.redoButton = redo.gameObject().GetComponent<engine::UiRect>();

    // The cover over everything, clear until a scene change fades it in.
    auto& cover = FullScreen("BG", root, Color(0.02f, 0.02f, 0.05f, 0.0f));
    // FullScreen leaves raycastTarget off, so this topmost image doesn't take presses meant for
    // the buttons under it.
    manager.BG = cover.GetComponent<engine::Image>();
    return parts;
}

} // namespace content
