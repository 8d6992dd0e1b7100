#pragma once
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/input/InputAction.h"
#include "engine/input/PointerEvent.h"

namespace engine {

// What the player last used: a finger or the mouse, the keyboard or a game pad.
enum class InputDevice { Pointer, Keyboard, Gamepad };

// The primary pointer, input actions, named axes and keys. A backend or a script queues raw events;
// once at the start of every frame ProcessFrame applies them in order, sets this frame's edges and
// runs the action callbacks. Main thread only.
//
// One pointer: a Down while the pointer is already down is ignored, and so is an Up while it is up.
// A Down for which pointerOverUi says true belongs to the UI: that whole press (its moves and its
// Up included) sets no edge, moves nothing the game sees and fires no action. The UI reads it from
// frameEvents().
//
// The pointer has two sources, a real finger (or mouse) and the finger the keys and pads move; the last
// used wins: a Down from the other source ends the press in progress (as an Up where it was), and that
// press's later moves and its Up are ignored. A virtual Down never lands on UI.
class InputSystem {
public:
    InputSystem() = default;
    InputSystem(const InputSystem&) = delete;
    InputSystem& operator=(const InputSystem&) = delete;

    // Takes effect at the next ProcessFrame. Events queued from an action callback wait a frame.
    void QueueEvent(const PointerEvent& e);
    // unscaledTime: real seconds, non-decreasing from frame to frame.
    void ProcessFrame(double unscaledTime);
    // The unscaled time given to the last ProcessFrame.
    double frameTime() const { return now; }

    // The raw pointer events applied this frame, in order, the ignored and the UI's ones included.
    const std::vector<PointerEvent>& frameEvents() const { return appliedEvents; }

    // Returns true when a Down at that position lands on UI. Asked once per Down, during ProcessFrame.
    std::function<bool(Vector2)> pointerOverUi;

    // Primary pointer as the game sees it. A Down and an Up inside one frame give both edges.
    bool pointerPressedThisFrame() const { return pressedEdge; }
    bool pointerHeld() const { return state == PointerState::Game; }
    bool pointerReleasedThisFrame() const { return releasedEdge; }
    // Where the pointer was last reported, whoever owns the press (hover moves included).
    Vector2 pointerPosition() const { return rawPosition; }
    // The game press's movement during this frame; zero when nothing moved or nothing is held.
    Vector2 pointerDelta() const { return frameDelta; }
    // The pointer is down on UI.
    bool pointerDownOnUi() const { return state == PointerState::Ui; }
    // Who holds the press in progress, or made the last one.
    PointerEvent::Source pointerSource() const { return owner; }
    // The press in progress counts as held for hold actions.
    bool pointerHolding() const { return state == PointerState::Game && holding; }

    // The device the player used last: a pointer Down, a key pressed down, or NoteDevice. Keyboard until
    // anything is used.
    InputDevice lastDevice() const { return lastUsed; }
    // The device was used this frame; takes effect at the next ProcessFrame (a pad's stick, say).
    void NoteDevice(InputDevice device);

    // Names are keys: creating an existing name returns that action (the type must match).
    InputAction& CreateAction(const std::string& name, InputActionType type);
    InputAction* FindAction(std::string_view name);
    // Destroys the action; safe from inside a callback (it is freed after the frame's dispatch).
    // Returns false when the action is not this system's.
    bool RemoveAction(InputAction& action);
    bool RemoveAction(std::string_view name);
    int actionCount() const;

    // Named axes ("Horizontal", "Vertical"), set by the backend from keys; unknown axes read 0.
    void SetAxis(const std::string& name, float value);
    float GetAxis(std::string_view name) const;

    // Keys by name ("Escape"; a pad's buttons as "Pad South" and so on). Changes take effect at the next
    // ProcessFrame; a press and release inside one frame give both GetKeyDown and GetKeyUp for it.
    void SetKey(const std::string& name, bool down, InputDevice device = InputDevice::Keyboard);
    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;

private:
    friend class InputAction;
    enum class PointerState { Up, Game, Ui };

    void CancelOnDisable(InputAction& action);

    void ApplyKeys();
    void Apply(const PointerEvent& e);
    void ApplyDown(const PointerEvent& e);
    void ApplyHold(bool hold);
    void MoveGamePointer(Vector2 position);
    void ApplyUp(Vector2 position);
    void AdvanceHolds();
    void EndIdleDeltas();
    void PurgeRemoved();
    template <class F>
    void ForEachAction(F&& f);

    std::vector<PointerEvent> queue;
    std::vector<PointerEvent> appliedEvents;
    std::vector<std::unique_ptr<InputAction>> actions;
    bool dispatching = false;
    bool anyRemoved = false;
    double now = 0.0;

    PointerState state = PointerState::Up;
    bool pressedEdge = false;
    bool releasedEdge = false;
    Vector2 rawPosition{};
    Vector2 gamePosition{};
    Vector2 frameDelta{};
    PointerEvent::Source owner = PointerEvent::Source::Touch;
    bool holding = false;
    InputDevice lastUsed = InputDevice::Keyboard;
    std::vector<InputDevice> devicesUsed;

    std::map<std::string, float, std::less<>> axes;
    struct KeyChange {
        std::string name;
        bool down;
        InputDevice device;
    };
    std::vector<KeyChange> keyQueue;
    std::set<std::string, std::less<>> keysHeld;
    std::set<std::string, std::less<>> keysDownThisFrame;
    std::set<std::string, std::less<>> keysUpThisFrame;
};

} // namespace engine
