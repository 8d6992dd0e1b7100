#pragma once
#include "engine/core/Component.h"
#include "engine/math/Vector.h"

namespace engine {

// An axis-aligned rectangle in canvas units.
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // Shares some area with the other (touching edges do not count).
    constexpr bool Overlaps(const Rect& o) const { return x < o.xMax() && o.x < xMax() && y < o.yMax() && o.y < yMax(); }
    // The part both cover; empty (zero width or height) when they do not overlap.
    constexpr Rect Intersection(const Rect& o) const
    {
        const float x0 = x > o.x ? x : o.x, y0 = y > o.y ? y : o.y;
        const float x1 = xMax() < o.xMax() ? xMax() : o.xMax(), y1 = yMax() < o.yMax() ? yMax() : o.yMax();
        return {x0, y0, x1 > x0 ? x1 - x0 : 0.0f, y1 > y0 ? y1 - y0 : 0.0f};
    }
    constexpr bool empty() const { return width <= 0.0f || height <= 0.0f; }
    constexpr bool operator==(const Rect&) const = default;
};

// The rectangle of a UI object, anchored to its parent's rectangle.
// The anchors are fractions of the parent rectangle ((0, 0) bottom-left, (1, 1) top-right); the corners
// of this rectangle sit at the anchors plus sizeDelta split around the pivot, moved by anchoredPosition.
// anchoredPosition is the object's local position (x, y), so position tweens move it; the local scale
// and the rotation about z of the object's Transform scale and turn it around its pivot, so scale tweens
// grow and shrink panels. Objects in a canvas without a UiRect stretch over their parent.
class UiRect final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Shorthands for the common layouts.
    // Fixed size at a point of the parent (anchor fraction), pivot at the same fraction.
    void SetAnchored(Vector2 anchor, Vector2 position, Vector2 size);
    // Stretched over the parent, inset by the margins (left, bottom, right, top).
    void SetStretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    // This rectangle in its own space (the pivot at the origin), for a parent of that size.
    Rect LocalRect(Vector2 parentSize) const;
};

} // namespace engine
