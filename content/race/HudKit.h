#pragma once
// The race display's look, shared by its panels and the result screens: palette, sizes and builders of
// shapes, labels, pill buttons and dimmed cards on the 1080×1920 canvas.
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/ui/Text.h"

#include <array>
#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Transform;
class UiRect;
enum class ImageShape;
} // namespace engine

namespace content::hudkit {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;

// The display's palette and sizes, in canvas units of the 1080×1920 reference.
namespace Style {
constexpr Color kInk = Color::FromRGB(0x10202E);            // outlines and dark text
constexpr Color kGlass = Color::FromRGB(0x0B1A28, 0.55f);   // translucent backs of the top bar
constexpr Color kDim = Color::FromRGB(0x04080C, 0.62f);     // behind the panels
constexpr Color kCard = Color::FromRGB(0x1B3A57, 0.97f);
constexpr Color kCardEdge = Color::FromRGB(0x6EC6FF);
constexpr Color kWhite = Color::white();
constexpr Color kGold = Color::FromRGB(0xFFC928);
constexpr Color kGoldDeep = Color::FromRGB(0xE59A00);
constexpr Color kGreen = Color::FromRGB(0x55D13B);
constexpr Color kGreenDeep = Color::FromRGB(0x2E9E2A);
constexpr Color kBlue = Color::FromRGB(0x2F8FE8);
constexpr Color kOrange = Color::FromRGB(0xFF8A1F);
constexpr Color kRed = Color::FromRGB(0xE8463A);
constexpr Color kSlate = Color::FromRGB(0x5A6B7D);
constexpr Color kTrack = Color::FromRGB(0x0B1A28, 0.6f);

constexpr float kTopMargin = 56.0f;
constexpr float kSideMargin = 44.0f;
constexpr float kTopRow = 128.0f;      // height of the pause button and the coin pill
constexpr float kBarY = -270.0f;       // progress bar's centre from the top
constexpr float kBarWidth = 700.0f;
constexpr float kBarHeight = 46.0f;
constexpr float kBadge = 120.0f;
constexpr float kGaugeSize = 150.0f;
constexpr float kGaugeAbove = 11.5f;   // world units over the rider's root: on top of its position tag
constexpr float kOutline = 7.0f;
constexpr float kButtonWidth = 640.0f;
constexpr float kButtonHeight = 136.0f;
} // namespace Style

// The display's colours that carry meaning: the status of the countdown and the result screens, the
// multiplier's zones, the air gauge and the progress bar. The colour-blind-safe set keeps every pair apart
// in lightness as well as in hue, so they stay distinct for protanopia, deuteranopia and tritanopia.
struct HudColours {
    Color good;  // cleared, go, faster
    Color bad;   // crashed, slower
    Color warn;  // the last second of the countdown, the finished planet
    Color countdownTwo;
    std::array<Color, 3> zones; // the multiplier's x2, x3 and x5
    Color gaugeFill;
    Color gaugeTrack; // under the gauge's unfilled part; clear lets the world show through
    Color progressFill;
    Color stageBadge;
};
const HudColours& DesignedColours();
const HudColours& ColourBlindSafeColours();
// The set the player's setting picks.
const HudColours& Colours();

GameObject& UiObject(const std::string& name, Transform* parent);
// Labels keep to their boxes: a text longer than its box (a big count, larger text) is drawn smaller, down to
// half its size.
constexpr float kLeastTextScale = 0.5f;
engine::UiRect& RectOf(GameObject& go);
engine::Image& Shape(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& color, engine::ImageShape shape, float corner = 24.0f);
engine::Image& Shape(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& color);
engine::Image& Stretch(const std::string& name, Transform* parent, const Color& color, float inset = 0.0f);
engine::Text& Label(const std::string& name, Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                    const std::string& text, float fontSize, const Color& color = Style::kWhite,
                    engine::TextAlignment alignment = engine::TextAlignment::Center, float outline = Style::kOutline);
// A pill button with a bold caption and a darker lip under it, calling `onClick`.
engine::Button& PillButton(const std::string& name, Transform* parent, Vector2 position, const std::string& caption,
                           const Color& face, const Color& lip, std::function<void()> onClick);
// The same, wider than the others for a longer caption.
engine::Button& WidePillButton(const std::string& name, Transform* parent, Vector2 position, float width,
                               const std::string& caption, float captionSize, const Color& face, const Color& lip,
                               std::function<void()> onClick);
// A dimmed screen with a rounded card in the middle; returns the card. The dim takes every press, so
// nothing behind a panel reacts while it is up.
engine::Image& PanelCard(const std::string& name, Transform* parent, Vector2 size, GameObject*& root);

} // namespace content::hudkit
