/*
 * Converts between window pixels and canvas units, and keeps the canvas registered with the UI
 * system while it is enabled. Both point conversions rest on one uniform scale and the extent
 * derived from it.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>

namespace engine {

float Canvas::ScaleFactor(int windowW, int windowH) const
{
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0)
        return 1.0f;
    // The smaller ratio lets the whole reference fit: 540×1200 against 1080×1920 gives min(0.5,
    // 0.625) = 0.5, hence a 1080×2400 canvas.
    return std::min(static_cast<float>(windowW) / referenceResolution.x,
                    static_cast<float>(windowH) / referenceResolution.y);
}

Vector2 Canvas::Size(int windowW, int windowH) const
{
    float s = ScaleFactor(windowW, windowH);
    // A window with a zero side scales to 0, which must not reach the divisions below.
    if (s <= 0.0f)
        return referenceResolution;
    // Never below the reference: rounding must not shave a unit off the side that fits exactly.
    return {std::max(referenceResolution.x, static_cast<float>(windowW) / s),
            std::max(referenceResolution.y, static_cast<float>(windowH) / s)};
}

Vector2 Canvas::ScreenToCanvas(Vector2 windowPosition, int windowW, int windowH) const
{
    float s = ScaleFactor(windowW, windowH);
    // Subtracting from the canvas height flips y: pixel row 0 of a 540×1200 window lands at 2400.
    return {windowPosition.x / s, Size(windowW, windowH).y - windowPosition.y / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint, int windowW, int windowH) const
{
    float s = ScaleFactor(windowW, windowH);
    return {canvasPoint.x * s, (Size(windowW, windowH).y - canvasPoint.y) * s};
}

Matrix4x4 Canvas::worldMatrix() const { return transform().localToWorldMatrix(); }

void Canvas::OnEnable()
{
    UiSystem::Of(gameObject().engine()).Register(*this);
}

void Canvas::OnDisable()
{
    // With no UI system to be found, there is nothing to unregister from.
    if (UiSystem* ui = gameObject().engine().GetSystem<UiSystem>())
        ui->Unregister(*this);
}

} // namespace engine
