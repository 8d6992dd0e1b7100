#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiFocus.h"
#include "engine/ui/UiMeshBuilder.h"
#include "engine/ui/UiRect.h"

#include <memory>
#include <vector>

namespace engine {

class Button;
class Canvas;
class Engine;
class FontLibrary;
class GameObject;
class Graphic;
struct Rect;

// Where an object of a screen canvas lies on the window.
struct UiPlacement {
    Affine2 toWindow; // from the object's own space (canvas units around its pivot) to window pixels
    Rect rect;        // its rectangle in its own space
    Rect bounds;      // that rectangle's bounds on the window
    Rect visible;     // the part of bounds left in view by the masks it is under (all of it under none)
    bool masked = false;
    Rect mask;        // under masks: the part of the window they leave in view
    int order = 0;    // its place among the objects of the screen canvases in drawing order, from 1
    // The window bounds of a rectangle of the object's own space (a label's lines, say).
    Rect WindowBounds(const Rect& own) const;
};

// The engine's UI: keeps the canvases, turns pointer events into button presses and clicks, tells the
// input system which presses belong to the UI, and builds the draw lists the renderer draws.
// Created on first use by the first canvas (or by whoever asks for it).
class UiSystem final : public EngineSystem {
public:
    UiSystem();
    explicit UiSystem(Engine& engine);
    ~UiSystem() override;

    // The running engine's UI system.
    static UiSystem& Get();
    // The engine's UI system, created on first use.
    static UiSystem& Of(Engine& engine);

    // Every list to draw this frame, in order: world canvases first, then screen canvases by sorting
    // order (ties in the order they were enabled). Also sets the screen size hit testing maps from.
    const std::vector<UiDrawList>& CollectDrawLists(int windowW, int windowH);
    const UiTexture& FontAtlas();

    // The topmost (last drawn) raycast target of the screen canvases under a window pixel, or null.
    Graphic* Raycast(Vector2 windowPosition);
    bool IsPointerOverUi(Vector2 windowPosition) { return Raycast(windowPosition) != nullptr; }
    // The window pixel at the centre of an active object's rectangle on a screen canvas (of its part in
    // view, under a mask); false when the object is not shown on one. Lets a script press a button where
    // a finger would.
    bool ScreenCenter(const GameObject& object, Vector2& windowPosition);
    // A window pixel in an object's own rectangle space (pivot at the origin), with that rectangle; false
    // when the object is not shown on a screen canvas.
    bool LocalPoint(const GameObject& object, Vector2 windowPosition, Vector2& local, Rect& rect);
    // Where an active object of a screen canvas lies on the window; false when it is not shown on one
    // (inactive, folded to a zero scale, or on no screen canvas).
    bool Locate(const GameObject& object, UiPlacement& out);
    // The button the primary pointer went down on and is still held, or null.
    Button* pressedButton() const { return pressed.get(); }
    // The held pointer is over the button it went down on.
    bool pressedOverButton() const { return pressedOver; }

    FontLibrary& fonts();

    // Every label's text is drawn up to this much larger wherever its box leaves room (never smaller
    // than its own size for it): the player's larger-text setting.
    float textScale = 1.0f;

    // The keys' and pads' focus over the buttons.
    UiFocus& focus() { return *focusState; }
    // Every button the keys can reach now: active, enabled, navigable, on a screen canvas, and the
    // topmost thing at its centre (a panel over it hides it). Non-interactable ones count (a locked play
    // button keeps the focus while the planets page); pressing them does nothing.
    std::vector<UiFocus::Target> NavigableButtons();

    // Screen canvases in draw order.
    std::vector<Canvas*> ScreenCanvases();
    std::vector<Canvas*> WorldCanvases();

    void BeginFrame() override;

    // Canvases call these as they are enabled and disabled.
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

private:
    void Prune();
    void PointerDown(Vector2 position);
    void PointerUp(Vector2 position);
    Button* ButtonAt(Vector2 position);
    void DragSlider(Vector2 position);
    // The focus ring around the focused button, in window pixels, for that map of its rectangle.
    void BuildFocusRing(UiDrawList& list, const struct Affine2& toWindow, const Rect& rect);

    Engine& engine;
    std::vector<Ref<Canvas>> canvases;
    std::unique_ptr<FontLibrary> fontLibrary;
    std::unique_ptr<UiFocus> focusState;
    std::vector<UiDrawList> lists; // reused from frame to frame
    size_t listCount = 0;
    Ref<Button> pressed;
    bool pressedOver = false;
    bool pointerDown = false;
};

} // namespace engine
