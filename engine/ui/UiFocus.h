#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Vector.h"

#include <vector>

namespace engine {

class Button;
class Engine;
class UiSystem;

// Choosing buttons without a finger: the arrow keys and a pad's d-pad move a focus over the buttons on
// screen that a finger could press now, Enter and the pad's south button press the focused one, and a
// ring shows it from the first of those keys until a finger or the mouse presses again.
//
// With nothing focused, a key first picks the button of the highest focusPriority (then the largest,
// then the highest and leftmost); a focused button that goes away hands the focus to one in its place,
// if there is one. Left and Right on a button with onSideways call that instead of moving.
class UiFocus {
public:
    UiFocus(UiSystem& ui, Engine& engine) : ui(ui), engine(engine) {}

    // A button the keys can reach now, with its centre and size in window pixels.
    struct Target {
        Button* button;
        Vector2 centre;
        Vector2 size;
    };

    // Reads this frame's keys and pointer presses; the UI system calls it once a frame.
    void Update();

    Button* focused() const { return current.get(); }
    bool ringShown() const { return ringVisible && current; }
    // There is something on screen for the keys to choose: while there is, they are the interface's.
    bool HasTargets();
    void Focus(Button* button);

    // The keys it reads.
    static bool ConfirmPressed(const class InputSystem& input);

private:
    enum class Move { Up, Down, Left, Right };
    bool Valid(const std::vector<Target>& targets) const;
    // Moves the focus to a button in the lost one's place (true), or else, unless told not to, to the
    // first choice.
    bool Recover(const std::vector<Target>& targets, bool inPlaceOnly);
    void Step(const std::vector<Target>& targets, Move move);

    UiSystem& ui;
    Engine& engine;
    Ref<Button> current;
    Vector2 lastCentre{};
    Vector2 lastSize{};
    bool ringVisible = false;
};

} // namespace engine
