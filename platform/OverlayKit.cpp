/*
 * Builds overlay screens in code, giving every object the UI layer. Canvas makes the root, and the
 * other builders hang their objects below the transform they are given. Button is a Panel with a
 * press handler and a Label for its caption, so changes to those two reach buttons as well. The
 * builders return references, through which callers can restyle the result.
 */
#include "platform/OverlayKit.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace platform::OverlayKit {

using engine::GameObject;

namespace {

GameObject& UiChild(const std::string& name, engine::Transform& parent)
{
    // The child is created by its parent's engine; Canvas has no parent and takes the current
    // engine.
    GameObject& go = parent.gameObject().engine().CreateGameObject(name, &parent);
    go.layer = engine::Layer::UI;
    return go;
}

} // namespace

GameObject& Canvas(const std::string& name, int sortingOrder)
{
    engine::Engine& e = engine::Engine::CurrentRef();
    GameObject& root = e.CreateGameObject(name);
    root.layer = engine::Layer::UI;
    e.MoveToPersistentScene(root);
    root.AddComponent<engine::Canvas>().sortingOrder = sortingOrder;
    return root;
}

engine::Image& Panel(const std::string& name, engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 offset,
                     engine::Vector2 size, const engine::Color& color)
{
    GameObject& go = UiChild(name, parent);
    go.AddComponent<engine::UiRect>().SetAnchored(anchor, offset, size);
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    // A plain panel lets presses through to what lies behind it; Button and Blocker switch this
    // on.
    image.raycastTarget = false;
    return image;
}

engine::Image& Blocker(engine::Transform& parent, const engine::Color& color)
{
    GameObject& go = UiChild("Blocker", parent);
    go.AddComponent<engine::UiRect>().SetStretch();
    auto& image = go.AddComponent<engine::Image>();
    image.color = color;
    image.raycastTarget = true;
    return image;
}

engine::Text& Label(const std::string& name, engine::Transform& parent, const std::string& text, float fontSize,
                    engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size)
{
    GameObject& go = UiChild(name, parent);
    go.AddComponent<engine::UiRect>().SetAnchored(anchor, offset, size);
    auto& label = go.AddComponent<engine::Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = engine::Color::white();
    // Kept to its box, down to half its size, however long the text or large the lettering.
    label.bestFit = true;
    // A 54 point label shrinks to 27 at the least.
    label.minFontSize = fontSize * 0.5f;
    return label;
}

engine::Button& Button(const std::string& name, engine::Transform& parent, const std::string& caption,
                       engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size, const engine::Color& color,
                       std::function<void()> onClick)
{
    // For a button of 370 by 120 the caption starts at 48 points, in a box 334 wide: 370 less 0.3
    // of the height.
    engine::Image& face = Panel(name, parent, anchor, offset, size, color);
    face.shape = engine::ImageShape::RoundedRectangle;
    // Panel switches presses off, and without them the button could not be clicked.
    face.raycastTarget = true;
    auto& button = face.gameObject().AddComponent<engine::Button>();
    button.onClick.AddListener(std::move(onClick));
    // One line, clear of the rounded ends.
    engine::Text& text = Label("Caption", face.transform(), caption, size.y * 0.4f, {0.5f, 0.5f}, {0, 0},
                               {size.x - size.y * 0.3f, size.y});
    text.fontStyle = engine::FontStyle::Bold;
    // Without wrapping, a long caption has to shrink to fit and cannot break into a second line.
    text.enableWordWrapping = false;
    return button;
}

} // namespace platform::OverlayKit
