/*
 * Projects a world point through the main camera onto a canvas each frame and moves its own
 * rectangle there.
 */
#include "content/race/ScreenFollower.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRect.h"

namespace content {

bool ScreenFollower::CanvasPoint(engine::Vector2& out) const
{
    engine::Camera* camera = engine::Camera::main();
    if (!camera || !target || !canvas)
        return false;
    const engine::Vector3 screen = camera->WorldToScreenPoint(target->position() + worldOffset);
    // Points behind the camera can still project to plausible screen coordinates, so depth
    // decides.
    if (screen.z <= 0.0f)
        return false;
    out = canvas->ScreenToCanvas({screen.x, screen.y}, engine::Screen::width(), engine::Screen::height()) + canvasOffset;
    return true;
}

void ScreenFollower::LateUpdate()
{
    engine::Vector2 point;
    // Without a point the element keeps its last position; it is not hidden.
    if (!CanvasPoint(point))
        return;
    if (auto* rect = gameObject().GetComponent<engine::UiRect>())
        rect->SetAnchoredPosition(point);
}

} // namespace content
