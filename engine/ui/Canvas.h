#pragma once
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace engine {

class UiRect;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of a UI tree. A screen canvas lays its children out on a reference resolution (1080×1920
// portrait) scaled uniformly to fit the window and centred in it (bars on the sides of a wide window).
// A world canvas sits in the 3D world where its transform puts it: its own UiRect's size is its extent in
// local units around its pivot, and the game turns and scales it like any object.
//
// Canvas units: x right, y up, (0, 0) at the bottom-left of the reference rectangle, as anchors expect.
class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // Screen canvases draw in increasing order, later ones on top.
    int sortingOrder = 0;

    // Window pixels per canvas unit for a window of that size.
    float ScaleFactor(int windowW, int windowH) const;
    // Window pixel of the reference rectangle's top-left corner.
    Vector2 ScreenOffset(int windowW, int windowH) const;
    // A window pixel (y down) as a canvas point (y up), and back.
    Vector2 ScreenToCanvas(Vector2 windowPosition, int windowW, int windowH) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint, int windowW, int windowH) const;
    // World canvases: canvas local units to world.
    Matrix4x4 worldMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
