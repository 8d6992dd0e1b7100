#pragma once
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

namespace engine {

class UiRect;

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };

// The root of a UI tree. A screen canvas covers the whole window: its reference resolution (1080×1920
// portrait) is scaled uniformly to fit inside the window, and the canvas reaches past it along the side the
// window has to spare, so that what is anchored to an edge or a corner sits at the window's edge or corner
// on any shape. A 9:20 phone gives a canvas of 1080×2400 units, a 3:4 tablet 1440×1920, a 16:9 landscape
// window 3413×1920; what is anchored to the middle stays in the middle at the same size.
// A world canvas sits in the 3D world where its transform puts it: its own UiRect's size is its extent in
// local units around its pivot, and the game turns and scales it like any object.
//
// Canvas units: x right, y up, (0, 0) at the bottom-left corner of the window, as anchors expect.
class Canvas final : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    Vector2 referenceResolution{1080.0f, 1920.0f};
    // Screen canvases draw in increasing order, later ones on top.
    int sortingOrder = 0;

    // Window pixels per canvas unit for a window of that size.
    float ScaleFactor(int windowW, int windowH) const;
    // The canvas's extent in its units on a window of that size: the reference resolution, grown along
    // the window's spare side.
    Vector2 Size(int windowW, int windowH) const;
    // A window pixel (y down) as a canvas point (y up), and back.
    Vector2 ScreenToCanvas(Vector2 windowPosition, int windowW, int windowH) const;
    Vector2 CanvasToScreen(Vector2 canvasPoint, int windowW, int windowH) const;
    // World canvases: canvas local units to world.
    Matrix4x4 worldMatrix() const;

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
