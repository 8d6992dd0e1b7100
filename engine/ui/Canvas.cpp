/*
 * Converts between window pixels and canvas units with one uniform scale and a centring offset,
 * and registers the canvas with UiSystem while it is enabled.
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
    // The smaller ratio makes the whole reference fit: 1080×1920 in a 1920×1080 window gives
    // min(1.78, 0.5625) = 0.5625.
    return std::min(static_cast<float>(windowW) / referenceResolution.x,
                    static_cast<float>(windowH) / referenceResolution.y);
}

Vector2 Canvas::ScreenOffset(int windowW, int windowH) const
{
    float s = ScaleFactor(windowW, windowH);
    // Half the leftover on each axis; the same window leaves 656.25 pixels at each side and none
    // above.
    return {(static_cast<float>(windowW) - referenceResolution.x * s) * 0.5f,
            (static_cast<float>(windowH) - referenceResolution.y * s) * 0.5f};
}

Vector2 Canvas::ScreenToCanvas(Vector2 windowPosition, int windowW, int windowH) const
{
    float s = ScaleFactor(windowW, windowH);
    Vector2 off = ScreenOffset(windowW, windowH);
    // The inverse of CanvasToScreen; subtracting from the reference height flips y.
    return {(windowPosition.x - off.x) / s, referenceResolution.y - (windowPosition.y - off.y) / s};
}

Vector2 Canvas::CanvasToScreen(Vector2 canvasPoint, int windowW, int windowH) const
{
    float s = ScaleFactor(windowW, windowH);
    Vector2 off = ScreenOffset(windowW, windowH);
    return {off.x + canvasPoint.x * s, off.y + (referenceResolution.y - canvasPoint.y) * s};
}

Matrix4x4 Canvas::worldMatrix() const { return transform().localToWorldMatrix(); }

void Canvas::OnEnable()
{
    UiSystem::Of(gameObject().engine()).Register(*this);
}

void Canvas::OnDisable()
{
    // Looked up with a null check, so disabling also works when the system is absent.
    if (UiSystem* ui = gameObject().engine().GetSystem<UiSystem>())
        ui->Unregister(*this);
}

} // namespace engine
