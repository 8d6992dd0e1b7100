#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

enum class ImageShape { Rectangle, RoundedRectangle, Circle };
enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

// A flat shape in its rectangle: a rectangle, a rounded rectangle or a circle (an ellipse in a
// non-square rectangle), optionally only partly filled.
class Image final : public Graphic {
public:
    ImageShape shape = ImageShape::Rectangle;
    float cornerRadius = 24.0f; // canvas units, rounded rectangles
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.0f; // 0..1, used when type is Filled
    // Filled only: the whole shape in this colour under the fill, so the part not yet filled shows as a
    // track. Clear (the default) draws nothing there.
    Color unfilledColor = Color::clear();

    void Build(UiMeshBuilder& out, const Rect& rect, float pixelsPerUnit) override;
    bool HitTest(const Rect& rect, Vector2 localPoint) const override;
};

} // namespace engine
