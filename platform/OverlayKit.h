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

namespace platform {

// Small builders for the services' own screens (ads, permission dialogs), which sit on canvases of their
// own above the game's and outlive its scenes.
namespace OverlayKit {

// A screen canvas kept across scene loads, drawn above everything with a lower order.
engine::GameObject& Canvas(const std::string& name, int sortingOrder);
// A shape at an anchor of its parent (fractions), moved by offset, of that size in canvas units.
engine::Image& Panel(const std::string& name, engine::Transform& parent, engine::Vector2 anchor, engine::Vector2 offset,
                     engine::Vector2 size, const engine::Color& color);
// A panel over the whole parent that takes every press: nothing under it can be touched.
engine::Image& Blocker(engine::Transform& parent, const engine::Color& color);
engine::Text& Label(const std::string& name, engine::Transform& parent, const std::string& text, float fontSize,
                    engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size);
engine::Button& Button(const std::string& name, engine::Transform& parent, const std::string& caption,
                       engine::Vector2 anchor, engine::Vector2 offset, engine::Vector2 size, const engine::Color& color,
                       std::function<void()> onClick);

} // namespace OverlayKit
} // namespace platform
