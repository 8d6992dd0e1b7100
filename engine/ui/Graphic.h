#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/timing/Tween.h"

namespace engine {

class UiMeshBuilder;
class UiRect;
struct Rect;

// Something drawn on a canvas: an image or a text label. Colour and alpha tweens drive it.
class Graphic : public Component, public IColorTarget {
public:
    Color color = Color::white();
    // Counts for hit testing: a press on it belongs to the UI.
    bool raycastTarget = true;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }
    void SetAlpha(float alpha) { color.a = alpha; }

    // The button tint (pressed, disabled) multiplied into the colour when drawn.
    Color tint = Color::white();
    Color drawColor() const { return color * tint; }

    // Adds the triangles of this graphic for its rectangle (local, pivot-relative canvas units).
    // pixelsPerUnit: window pixels per canvas unit where it will be drawn (for text rasterisation).
    virtual void Build(UiMeshBuilder& out, const Rect& rect, float pixelsPerUnit) = 0;
    // Whether a canvas point inside the rectangle (local units) hits this graphic.
    virtual bool HitTest(const Rect& rect, Vector2 localPoint) const;

    void Awake() override;
};

} // namespace engine
