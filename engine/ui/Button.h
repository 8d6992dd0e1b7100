#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

#include <functional>

namespace engine {

class Graphic;

// A clickable UI object. A click is a press and a release of the primary pointer over the same button:
// a release elsewhere clicks nothing. The button's target graphic (its own image unless set) takes
// the hits and shows the state by a tint multiplied into its colour. A non-interactable button still
// blocks presses but never clicks.
class Button final : public Component {
public:
    Event<> onClick;
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    // Keys and pads (UiFocus): while the button has the focus, Left and Right call this with -1 or +1
    // instead of moving the focus (a slider steps, a pager pages).
    std::function<void(int)> onSideways;
    // Reachable by the keys; off for a button that has a key of its own (the race's pause button).
    bool navigable = true;
    // Where the focus goes when nothing has it yet: the highest on screen wins.
    int focusPriority = 0;

    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    bool isPressed() const;
    // Applies the state's tint to the target graphic; the UI system calls it as the state changes.
    void RefreshTint();
    // Fires onClick when the button can be clicked (active, enabled, interactable).
    void Click();

    void Awake() override;
    void OnDisable() override;
};

} // namespace engine
