#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

namespace engine {
class Canvas;
class Transform;
} // namespace engine

namespace content {

// Keeps a screen-canvas element over a point of the world (a gauge over the rider's head). The element's
// rectangle is anchored at the canvas's bottom-left corner, so its anchored position is a canvas point.
class ScreenFollower final : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> target;
    engine::Vector3 worldOffset{};   // from the target, in world units
    engine::Vector2 canvasOffset{};  // then on the canvas, in canvas units
    engine::Ref<engine::Canvas> canvas;

    void LateUpdate() override;
    // Where the element goes now; false when the point is behind the camera.
    bool CanvasPoint(engine::Vector2& out) const;
};

} // namespace content
