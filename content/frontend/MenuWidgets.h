#pragma once
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <functional>
#include <string>

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
} // namespace engine

namespace content {

// Small builders for the menu's UI: every node sits on the UI layer with its own rectangle.
namespace menu_ui {

// A node of that size at an anchor of its parent (pivot at the same fraction), moved by position.
engine::GameObject& Node(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                         engine::Vector2 position, engine::Vector2 size);
// A node stretched over its parent.
engine::GameObject& Stretched(const std::string& name, engine::Transform* parent);
engine::Image& Panel(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                     engine::Vector2 position, engine::Vector2 size, const engine::Color& color, float radius = 36.0f);
engine::Text& Label(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                    engine::Vector2 position, engine::Vector2 size, const std::string& text, float fontSize,
                    const engine::Color& color = engine::Color::white(), bool bold = true);
// A rounded button with a centred caption, the child named "Caption".
engine::Button& Button(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                       engine::Vector2 position, engine::Vector2 size, const engine::Color& color,
                       const std::string& caption, float fontSize, std::function<void()> onClick);
// A round button with a symbol.
engine::Button& RoundButton(const std::string& name, engine::Transform* parent, engine::Vector2 anchor,
                            engine::Vector2 position, float diameter, const engine::Color& color,
                            const std::string& symbol, float fontSize, std::function<void()> onClick);

} // namespace menu_ui
} // namespace content
