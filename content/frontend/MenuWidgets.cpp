/*
 * Builds the menu's UI objects in code, each as a child of the given parent on the UI layer.
 * Everything with a fixed rectangle goes through Node; an image or text is added on top of that,
 * and the two button builders add a caption and the click handler to an image. The builders return
 * a reference to the new object or component, so a caller can go on changing it or use its
 * transform as the next parent.
 */
#include "content/frontend/MenuWidgets.h"

#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace content::menu_ui {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

GameObject& Node(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size)
{
    auto& go = Child(name, parent, {}, engine::Layer::UI);
    go.AddComponent<engine::UiRect>().SetAnchored(anchor, position, size);
    return go;
}

GameObject& Stretched(const std::string& name, engine::Transform* parent)
{
    auto& go = Child(name, parent, {}, engine::Layer::UI);
    go.AddComponent<engine::UiRect>().SetStretch();
    return go;
}

engine::Image& Panel(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                     const Color& color, float radius)
{
    auto& image = Node(name, parent, anchor, position, size).AddComponent<engine::Image>();
    image.color = color;
    // A radius of zero or less leaves the image in its default shape.
    if (radius > 0.0f) {
        image.shape = engine::ImageShape::RoundedRectangle;
        image.cornerRadius = radius;
    }
    return image;
}

engine::Text& Label(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                    const std::string& text, float fontSize, const Color& color, bool bold)
{
    auto& label = Node(name, parent, anchor, position, size).AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    // With wrapping off, a text that is too long can't break into a second line, so it has to
    // shrink to fit.
    label.enableWordWrapping = false;
    // Kept to its box, down to half its size: long planet and rider names, larger lettering.
    label.bestFit = true;
    label.minFontSize = fontSize * 0.5f;
    return label;
}

engine::Button& Button(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position, Vector2 size,
                       const Color& color, const std::string& caption, float fontSize, std::function<void()> onClick)
{
    // A darker base that takes the presses, the face raised above it.
    const float radius = std::min(size.x, size.y) * 0.3f;
    const Color base(color.r * 0.62f, color.g * 0.62f, color.b * 0.62f, color.a);
    auto& image = Panel(name, parent, anchor, position, size, base, radius);
    // Hung from the top edge and 12 units shorter, so the base shows as a 12-unit lip below the
    // face: a 100-high button has an 88-high face.
    auto& face = Panel("Face", &image.transform(), {0.5f, 1.0f}, {0, 0}, {size.x, size.y - 12.0f}, color, radius);
    // Presses have to reach the base, where the Button component sits.
    face.raycastTarget = false;
    // Raised by 6, half of the lip, which centres the caption on the face and not on the base.
    auto& label = Label("Caption", &image.transform(), {0.5f, 0.5f}, {0, 6}, size, caption, fontSize);
    label.outlineWidth = fontSize * 0.06f;
    label.outlineColor = Color(0, 0, 0, 0.45f);
    auto& button = image.gameObject().AddComponent<engine::Button>();
    button.targetGraphic = &face;
    button.onClick += std::move(onClick);
    return button;
}

engine::Button& RoundButton(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 position,
                            float diameter, const Color& color, const std::string& symbol, float fontSize,
                            std::function<void()> onClick)
{
    auto& image = Node(name, parent, anchor, position, {diameter, diameter}).AddComponent<engine::Image>();
    image.shape = engine::ImageShape::Circle;
    image.color = color;
    auto& label = Label("Symbol", &image.transform(), {0.5f, 0.5f}, {0, 0}, {diameter, diameter}, symbol, fontSize);
    // A fixed width, where Button scales its outline with the font size.
    label.outlineWidth = 3.0f;
    label.outlineColor = Color(0, 0, 0, 0.4f);
    auto& button = image.gameObject().AddComponent<engine::Button>();
    button.onClick += std::move(onClick);
    return button;
}

} // namespace content::menu_ui
