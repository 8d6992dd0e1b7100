/*
 * Builds the display's widgets in layers: UiObject makes an object with a rectangle, Shape,
 * Stretch and Label add something to draw, and the buttons and cards are composed from those.
 * Shapes and stretched images start out ignoring presses, and only a button's face and a panel's
 * dim turn them back on. Colours with a meaning come from one of two fixed sets, picked by the
 * player's setting.
 */
#include "content/race/HudKit.h"

#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/progress/PlayerSettings.h"

namespace content::hudkit {

namespace Layer = engine::Layer;

// The values are matched to HudColours by position, here and in the set below, so reordering the
// struct's fields means reordering both lists.
const HudColours& DesignedColours()
{
    static const HudColours colours{
        Style::kGreen, Style::kRed, Style::kGold, Style::kOrange, {Style::kSlate, Style::kBlue, Style::kGoldDeep},
        Style::kGold,  Color::clear(), Style::kGreen, Style::kGreenDeep,
    };
    return colours;
}

const HudColours& ColourBlindSafeColours()
{
    // Sky blue against vermilion and yellow: the pairs that no common deficiency folds together. The zones
    // climb from navy through blue to yellow, each a step lighter than the one before.
    static const HudColours colours{
        Color::FromRGB(0x56B4E9),
        Color::FromRGB(0xD55E00),
        Color::FromRGB(0xF0E442),
        Color::FromRGB(0xE69F00),
        {Color::FromRGB(0x1B3F7A), Color::FromRGB(0x2C9CDB), Color::FromRGB(0xF5E04A)},
        Color::FromRGB(0xF0E442),
        Color::FromRGB(0x10202E, 0.9f),
        Color::FromRGB(0x56B4E9),
        Color::FromRGB(0x0072B2),
    };
    return colours;
}

// The setting is read on each call, so a change reaches whatever asks for colours afterwards.
const HudColours& Colours()
{
    return PlayerSettings::ColourBlindSafe() ? ColourBlindSafeColours() : DesignedColours();
}

GameObject& UiObject(const std::string& name, Transform* parent)
{
    auto& go = Child(name, parent, {}, Layer::UI);
    go.AddComponent<engine::UiRect>();
    return go;
}

// Expects an object that has a UiRect, as those from UiObject do; the result is dereferenced
// without a test.
engine::UiRect& RectOf(GameObject& go) { return *go.GetComponent<engine::UiRect>(); }

engine::Image& Shape(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& color)
{
    return Shape(name, parent, anchor, position, size, color, engine::ImageShape::RoundedRectangle, 24.0f);
}

engine::Image& Shape(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& color, engine::ImageShape shape, float corner)
{
    auto& go = UiObject(name, parent);
    RectOf(go).SetAnchored(anchor, position, size);
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    image.shape = shape;
    image.cornerRadius = corner;
    image.raycastTarget = false; // the race display never takes a press from the rider
    return image;
}

// The same inset applies on all four sides, and 0 covers the whole parent.
engine::Image& Stretch(const std::string& name, Transform* parent, const Color& color, float inset)
{
    auto& go = UiObject(name, parent);
    RectOf(go).SetStretch(inset, inset, inset, inset);
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = false;
    return image;
}

engine::Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                    const std::string& text, float fontSize, const Color& color,
                    engine::TextAlignment alignment, float outline)
{
    auto& go = UiObject(name, parent);
    RectOf(go).SetAnchored(anchor, position, size);
    auto& label = go.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.fontStyle = engine::FontStyle::Bold;
    label.color = color;
    label.alignment = alignment;
    label.outlineColor = Style::kInk;
    label.outlineWidth = outline;
    // Without wrapping, a long text stays on one line and shrinks to fit. The floor follows the
    // requested size, so a 64 caption goes no lower than 32.
    label.enableWordWrapping = false;
    label.bestFit = true;
    label.minFontSize = fontSize * kLeastTextScale;
    return label;
}

engine::Button& PillButton(const std::string& name, Transform* parent, Vector2 position, const std::string& caption,
                           const Color& face, const Color& lip, std::function<void()> onClick)
{
    return WidePillButton(name, parent, position, Style::kButtonWidth, caption, 64, face, lip, std::move(onClick));
}

engine::Button& WidePillButton(const std::string& name, Transform* parent, Vector2 position, float width,
                               const std::string& caption, float captionSize, const Color& face, const Color& lip,
                               std::function<void()> onClick)
{
    const Vector2 size{width, Style::kButtonHeight};
    // The lip is made before the face so that the face draws over it. Being 10 units lower, it
    // shows only as a strip along the bottom edge. A corner radius of half the height, 136 × 0.5 =
    // 68, makes the ends fully round.
    Shape(name + "Lip", parent, {0.5f, 0.5f}, position + Vector2(0, -10), size, lip, engine::ImageShape::RoundedRectangle,
          Style::kButtonHeight * 0.5f);
    auto& image = Shape(name, parent, {0.5f, 0.5f}, position, size, face, engine::ImageShape::RoundedRectangle,
                        Style::kButtonHeight * 0.5f);
    // Shape switches presses off, so without this line the button would not receive any. The lip
    // stays off, and only the face reacts.
    image.raycastTarget = true;
    auto& button = image.gameObject().AddComponent<engine::Button>();
    button.onClick += std::move(onClick);
    // At the standard width of 640, the side insets set below are 136 × 0.3 = 40.8 each, leaving
    // 558.4 for the caption before it has to shrink.
    auto& text = Label("Caption", &image.transform(), {0.5f, 0.5f}, {0, 4}, size, caption, captionSize, Style::kWhite,
                       engine::TextAlignment::Center, 6);
    // The caption keeps clear of the round ends.
    RectOf(text.gameObject()).SetStretch(Style::kButtonHeight * 0.3f, 0, Style::kButtonHeight * 0.3f, 0);
    return button;
}

// Hands back two things: the card, for attaching the panel's contents, and through root the dim
// that is the parent of it all, so showing or hiding root acts on the whole panel.
engine::Image& PanelCard(const std::string& name, Transform* parent, Vector2 size, GameObject*& root)
{
    auto& dim = Stretch(name, parent, Style::kDim);
    dim.raycastTarget = true;
    root = &dim.gameObject();
    // The edge is made before the card and so lies behind it. It is 16 larger each way, which
    // leaves a rim of 8 on every side, and its corner radius of 56 + 8 = 64 keeps that rim even
    // around the corners.
    Shape("Edge", &dim.transform(), {0.5f, 0.5f}, {0, 0}, size + Vector2(16, 16), Style::kCardEdge,
          engine::ImageShape::RoundedRectangle, 64);
    return Shape("Card", &dim.transform(), {0.5f, 0.5f}, {0, 0}, size, Style::kCard, engine::ImageShape::RoundedRectangle,
                 56);
}

} // namespace content::hudkit
