/*
 * Turns queued pointer events and key changes into action callbacks and per-frame key state.
 * QueueEvent and SetKey only collect; ProcessFrame applies the keys, then the pointer events in
 * arrival order, then the hold timers and idle deltas. A press belongs to the source that began it
 * until that source lifts or another one presses. Callbacks may remove actions, so removal during
 * dispatch only sets a flag, and PurgeRemoved frees the action once dispatch is over.
 */
#include "engine/input/InputSystem.h"

#include "engine/core/Time.h"

#include <algorithm>
#include <stdexcept>

namespace engine {

namespace {

constexpr Vector2 pressedValue{1.0f, 0.0f};

} // namespace

void InputSystem::QueueEvent(const PointerEvent& e)
{
    queue.push_back(e);
}

template <class F>
void InputSystem::ForEachAction(F&& f)
{
    // By index: a callback may create actions (appended, addresses stable) or remove them (flagged).
    for (size_t i = 0; i < actions.size(); ++i) {
        // Refers to the action itself, not to the vector slot, which may move when a callback
        // creates an action. The size is read anew on each round, so such a new action is visited
        // in this same pass.
        InputAction& action = *actions[i];
        if (!action.removed && action.isEnabled)
            f(action);
    }
}

void InputSystem::ProcessFrame(double unscaledTime)
{
    if (dispatching)
        return; // called again from a callback: the frame is already being processed
    dispatching = true;
    now = unscaledTime;
    pressedEdge = false;
    releasedEdge = false;
    frameDelta = Vector2::zero();
    appliedEvents.clear();
    for (auto& action : actions)
        action->movedThisFrame = false;

    ApplyKeys();

    std::vector<PointerEvent> batch;
    // Events queued by a callback land in the emptied queue and wait for the next frame, so the
    // loop below never walks a vector that is growing.
    batch.swap(queue);
    for (const PointerEvent& e : batch) {
        appliedEvents.push_back(e);
        Apply(e);
    }
    // NoteDevice adds entries between frames and ApplyKeys reads them, so the list is emptied
    // after use and not at the start of the frame.
    devicesUsed.clear();
    // Runs after the events, so a hold whose time is up in the frame of its release is canceled
    // and not performed.
    AdvanceHolds();
    EndIdleDeltas();

    dispatching = false;
    PurgeRemoved();
}

void InputSystem::Apply(const PointerEvent& e)
{
    const bool virtualEvent = e.source == PointerEvent::Source::Virtual;
    if (state != PointerState::Up && e.source != owner) {
        if (e.type != PointerEvent::Type::Down)
            return; // the press this belonged to was taken over
        // A Down from another source first ends the running press. Lifting at the last known
        // position makes the delta zero, so actions hear a cancel but no move.
        ApplyUp(state == PointerState::Game ? gamePosition : rawPosition);
    }
    switch (e.type) {
    case PointerEvent::Type::Down: ApplyDown(e); break;
    case PointerEvent::Type::Move:
        if (state == PointerState::Game) {
            if (virtualEvent)
                ApplyHold(e.hold);
            MoveGamePointer(e.position);
        } else if (!virtualEvent) {
            // Hovering, or dragging a press that began over the UI, changes only the raw position;
            // no action hears of it.
            rawPosition = e.position;
        }
        break;
    case PointerEvent::Type::Up: ApplyUp(e.position); break;
    }
}

void InputSystem::ApplyDown(const PointerEvent& e)
{
    // Ignores a second Down from the source that is already pressing; for any other source Apply
    // has just lifted the old press.
    if (state != PointerState::Up)
        return;
    const Vector2 position = e.position;
    const bool virtualEvent = e.source == PointerEvent::Source::Virtual;
    owner = e.source;
    rawPosition = position;
    if (!virtualEvent) {
        devicesUsed.push_back(InputDevice::Pointer);
        lastUsed = InputDevice::Pointer;
    }
    // Decided once, at Down: a press that begins over the UI stays there until it ends, wherever
    // it moves. Virtual presses skip the test and go to the game.
    if (!virtualEvent && pointerOverUi && pointerOverUi(position)) {
        state = PointerState::Ui;
        return;
    }
    state = PointerState::Game;
    holding = !virtualEvent || e.hold;
    pressedEdge = true;
    gamePosition = position;
    ForEachAction([&](InputAction& action) {
        switch (action.type) {
        case InputActionType::Press:
            action.Fire(InputActionPhase::Started, pressedValue, now);
            // The started handler may have disabled the action, which cancels it. The phase test
            // also catches one that was disabled and enabled again, as that left it Waiting.
            if (action.isEnabled && action.currentPhase == InputActionPhase::Started)
                action.Fire(InputActionPhase::Performed, pressedValue, now);
            break;
        case InputActionType::Hold:
            if (!holding)
                break;
            action.holdStartTime = now;
            action.Fire(InputActionPhase::Started, pressedValue, now);
            break;
        case InputActionType::Position: action.Fire(InputActionPhase::Performed, position, now); break;
        case InputActionType::Delta: break;
        }
    });
}

void InputSystem::ApplyHold(bool hold)
{
    if (hold == holding)
        return;
    holding = hold;
    ForEachAction([&](InputAction& action) {
        if (action.type != InputActionType::Hold)
            return;
        if (hold) {
            // The hold time counts from this switch, not from the Down.
            action.holdStartTime = now;
            action.Fire(InputActionPhase::Started, pressedValue, now);
        } else if (action.inProgress()) {
            action.Fire(InputActionPhase::Canceled, Vector2::zero(), now);
        }
    });
}

void InputSystem::MoveGamePointer(Vector2 position)
{
    rawPosition = position;
    Vector2 delta = position - gamePosition;
    if (delta == Vector2::zero())
        return;
    gamePosition = position;
    // Moves within a frame add up here, while Delta actions hear each step: going from (0, 0) by
    // (3, 0) to (3, 4) they get (3, 0) and (0, 4), and frameDelta ends as (3, 4).
    frameDelta += delta;
    ForEachAction([&](InputAction& action) {
        if (action.type == InputActionType::Position) {
            action.Fire(InputActionPhase::Performed, position, now);
        } else if (action.type == InputActionType::Delta) {
            action.movedThisFrame = true;
            action.Fire(InputActionPhase::Performed, delta, now);
        }
    });
}

void InputSystem::ApplyUp(Vector2 position)
{
    if (state == PointerState::Up)
        return;
    if (state == PointerState::Ui) {
        rawPosition = position;
        state = PointerState::Up;
        return;
    }
    // The lift may be reported somewhere the last move was not.
    MoveGamePointer(position);
    state = PointerState::Up;
    holding = false;
    releasedEdge = true;
    ForEachAction([&](InputAction& action) {
        // Position actions keep their last value, and Delta actions are left to EndIdleDeltas, so
        // the final movement is not canceled in the frame that reported it.
        if ((action.type == InputActionType::Press || action.type == InputActionType::Hold) && action.inProgress())
            action.Fire(InputActionPhase::Canceled, Vector2::zero(), now);
    });
}

void InputSystem::CancelOnDisable(InputAction& action)
{
    // Counts as dispatch so that a handler removing actions does not free the one being canceled.
    bool outer = dispatching;
    dispatching = true;
    // Between frames, now is still the time of the last processed frame.
    action.Fire(InputActionPhase::Canceled, Vector2::zero(), now);
    // Restored, not cleared: when Disable is called from a callback, an outer loop is still
    // walking the actions, and purging here would shift them under it.
    dispatching = outer;
    if (!outer)
        PurgeRemoved();
}

void InputSystem::AdvanceHolds()
{
    if (state != PointerState::Game || !holding)
        return;
    ForEachAction([&](InputAction& action) {
        // Requiring Started makes a hold perform once per press. With holdTime 0.4 and a start at
        // 10.0 it is due from about 10.39999, thanks to the slack.
        if (action.type == InputActionType::Hold && action.currentPhase == InputActionPhase::Started &&
            now - action.holdStartTime + timerSlack >= static_cast<double>(action.holdTime))
            action.Fire(InputActionPhase::Performed, pressedValue, now);
    });
}

void InputSystem::EndIdleDeltas()
{
    ForEachAction([&](InputAction& action) {
        // A pointer that moves in one frame and rests in the next is canceled in the second; Fire
        // then sets the action to Waiting, so further idle frames send nothing.
        if (action.type == InputActionType::Delta && action.inProgress() && !action.movedThisFrame)
            action.Fire(InputActionPhase::Canceled, Vector2::zero(), now);
    });
}

InputAction& InputSystem::CreateAction(const std::string& name, InputActionType type)
{
    // An action flagged as removed is not found, so its name can be taken again even before it is
    // freed.
    if (InputAction* existing = FindAction(name)) {
        if (existing->type != type)
            throw std::invalid_argument("input action '" + name + "' already exists with another type");
        return *existing;
    }
    // std::make_unique cannot reach the private constructor, but this class can as a friend.
    // Holding pointers keeps addresses valid while the vector grows.
    actions.push_back(std::unique_ptr<InputAction>(new InputAction(*this, name, type)));
    return *actions.back();
}

InputAction* InputSystem::FindAction(std::string_view name)
{
    for (auto& action : actions)
        if (!action->removed && action->name == name)
            return action.get();
    return nullptr;
}

// Returns false for an action that is not in this system's list or is already flagged. Removal
// sends no canceled callback, even in the middle of a press.
bool InputSystem::RemoveAction(InputAction& action)
{
    auto it = std::find_if(actions.begin(), actions.end(), [&](const auto& a) { return a.get() == &action; });
    if (it == actions.end() || (*it)->removed)
        return false;
    if (dispatching) {
        (*it)->removed = true;
        anyRemoved = true;
    } else {
        actions.erase(it);
    }
    return true;
}

bool InputSystem::RemoveAction(std::string_view name)
{
    InputAction* action = FindAction(name);
    return action && RemoveAction(*action);
}

int InputSystem::actionCount() const
{
    return static_cast<int>(std::count_if(actions.begin(), actions.end(), [](const auto& a) { return !a->removed; }));
}

void InputSystem::PurgeRemoved()
{
    if (!anyRemoved)
        return;
    anyRemoved = false;
    actions.erase(std::remove_if(actions.begin(), actions.end(), [](const auto& a) { return a->removed; }),
                  actions.end());
}

void InputSystem::SetAxis(const std::string& name, float value)
{
    axes[name] = value;
}

float InputSystem::GetAxis(std::string_view name) const
{
    auto it = axes.find(name);
    // An axis that was never set reads as 0.
    return it == axes.end() ? 0.0f : it->second;
}

void InputSystem::SetKey(const std::string& name, bool down, InputDevice device)
{
    keyQueue.push_back({name, down, device});
}

void InputSystem::NoteDevice(InputDevice device)
{
    devicesUsed.push_back(device);
}

void InputSystem::ApplyKeys()
{
    keysDownThisFrame.clear();
    keysUpThisFrame.clear();
    for (const KeyChange& k : keyQueue) {
        // insert reports true only for a key not yet held, so repeated downs give one GetKeyDown.
        // A key pressed and released between two frames gives both GetKeyDown and GetKeyUp, while
        // GetKey stays false.
        if (k.down && keysHeld.insert(k.name).second) {
            keysDownThisFrame.insert(k.name);
            devicesUsed.push_back(k.device);
        } else if (!k.down && keysHeld.erase(k.name) > 0) {
            keysUpThisFrame.insert(k.name);
        }
    }
    keyQueue.clear();
    if (!devicesUsed.empty())
        lastUsed = devicesUsed.back();
}

bool InputSystem::GetKey(std::string_view name) const
{
    return keysHeld.contains(name);
}

bool InputSystem::GetKeyDown(std::string_view name) const
{
    return keysDownThisFrame.contains(name);
}

bool InputSystem::GetKeyUp(std::string_view name) const
{
    return keysUpThisFrame.contains(name);
}

} // namespace engine
