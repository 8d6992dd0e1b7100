#include "engine/ui/UiFocus.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool AnyDown(const InputSystem& in, const char* key, const char* padButton)
{
    return in.GetKeyDown(key) || in.GetKeyDown(padButton);
}

// Reading order for ties: higher on screen first, then further left.
bool Before(const UiFocus::Target& a, const UiFocus::Target& b)
{
    if (a.centre.y != b.centre.y)
        return a.centre.y < b.centre.y;
    return a.centre.x < b.centre.x;
}

} // namespace

bool UiFocus::ConfirmPressed(const InputSystem& in)
{
    return in.GetKeyDown("Return") || in.GetKeyDown("Keypad Enter") || in.GetKeyDown("Pad South");
}

bool UiFocus::HasTargets() { return !ui.NavigableButtons().empty(); }

void UiFocus::Focus(Button* button)
{
    current = button;
    if (!button)
        return;
    for (const Target& t : ui.NavigableButtons())
        if (t.button == button) {
            lastCentre = t.centre;
            lastSize = t.size;
        }
}

bool UiFocus::Valid(const std::vector<Target>& targets) const
{
    Button* b = current.get();
    return b && std::any_of(targets.begin(), targets.end(), [b](const Target& t) { return t.button == b; });
}

bool UiFocus::Recover(const std::vector<Target>& targets, bool inPlaceOnly)
{
    if (targets.empty()) {
        current = nullptr;
        return false;
    }
    // A button of about its size shown where the focused one was (the other face of a switch, say)
    // takes its place.
    if (lastSize.x > 0.0f && lastSize.y > 0.0f) {
        const float near = 0.25f * std::min(lastSize.x, lastSize.y);
        for (const Target& t : targets)
            if (Vector2::Distance(t.centre, lastCentre) <= near && t.size.x >= 0.5f * lastSize.x &&
                t.size.x <= 2.0f * lastSize.x && t.size.y >= 0.5f * lastSize.y && t.size.y <= 2.0f * lastSize.y) {
                current = t.button;
                lastCentre = t.centre;
                lastSize = t.size;
                return true;
            }
    }
    if (inPlaceOnly)
        return false;
    const Target* best = &targets.front();
    for (const Target& t : targets) {
        const int p = t.button->focusPriority, q = best->button->focusPriority;
        const float area = t.size.x * t.size.y, bestArea = best->size.x * best->size.y;
        if (p != q ? p > q : (area != bestArea ? area > bestArea : Before(t, *best)))
            best = &t;
    }
    current = best->button;
    lastCentre = best->centre;
    lastSize = best->size;
    return false;
}

void UiFocus::Step(const std::vector<Target>& targets, Move move)
{
    const bool vertical = move == Move::Up || move == Move::Down;
    const float sign = (move == Move::Up || move == Move::Left) ? -1.0f : 1.0f;
    // Along the move and across it, for a point and for a half size.
    auto along = [&](Vector2 v) { return (vertical ? v.y : v.x) * sign; };
    auto across = [&](Vector2 v) { return vertical ? v.x : v.y; };
    const float halfAlong = 0.5f * (vertical ? lastSize.y : lastSize.x);
    const float halfAcross = 0.5f * (vertical ? lastSize.x : lastSize.y);

    // Ahead of the focused button, those that overlap its row or column (its beam) first; among them the
    // nearest edge to edge, then the one most in line. Outside the beam, near and straight ahead wins.
    const Target* best = nullptr;
    bool bestInBeam = false;
    float bestGap = 0.0f, bestOff = 0.0f;
    for (const Target& t : targets) {
        if (t.button == current.get())
            continue;
        const Vector2 v = t.centre - lastCentre;
        if (along(v) <= 1.0f)
            continue;
        const float tAlong = 0.5f * (vertical ? t.size.y : t.size.x);
        const float tAcross = 0.5f * (vertical ? t.size.x : t.size.y);
        const float off = std::fabs(across(v));
        const bool inBeam = off < halfAcross + tAcross;
        float gap = std::max(0.0f, along(v) - halfAlong - tAlong);
        if (!inBeam) {
            if (off > 2.0f * along(v))
                continue; // too far aside to be this way
            gap = along(v) + 2.0f * off;
        }
        const bool better = !best || (inBeam != bestInBeam ? inBeam
                                                           : (gap != bestGap ? gap < bestGap : off < bestOff));
        if (better) {
            best = &t;
            bestInBeam = inBeam;
            bestGap = gap;
            bestOff = off;
        }
    }
    if (best) {
        current = best->button;
        lastCentre = best->centre;
        lastSize = best->size;
    }
}

void UiFocus::Update()
{
    InputSystem& in = engine.input();
    for (const PointerEvent& e : in.frameEvents())
        if (e.type == PointerEvent::Type::Down && e.source == PointerEvent::Source::Touch) {
            // A finger chooses for itself: the ring goes, and the next key starts afresh.
            ringVisible = false;
            current = nullptr;
            lastSize = {};
        }

    // The focused button went (a switch showing its other face): the ring follows to one in its place.
    if (ringVisible && current && !current->isActiveAndEnabled())
        Recover(ui.NavigableButtons(), true);

    const bool up = AnyDown(in, "Up", "Pad Up"), down = AnyDown(in, "Down", "Pad Down");
    const bool left = AnyDown(in, "Left", "Pad Left"), right = AnyDown(in, "Right", "Pad Right");
    const bool confirm = ConfirmPressed(in);
    if (!up && !down && !left && !right && !confirm)
        return;
    const std::vector<Target> targets = ui.NavigableButtons();
    if (targets.empty())
        return; // nothing to choose: the keys belong to the game
    bool wasValid = Valid(targets);
    if (!wasValid)
        wasValid = Recover(targets, false); // one in its place carries on as it
    wasValid = wasValid && ringVisible;
    ringVisible = true;
    Button* b = current.get();
    if (!b)
        return;
    if (left || right) {
        if (b->onSideways) {
            b->onSideways(left ? -1 : 1);
            return;
        }
        if (wasValid)
            Step(targets, left ? Move::Left : Move::Right);
        return;
    }
    if (up || down) {
        if (wasValid)
            Step(targets, up ? Move::Up : Move::Down);
        return;
    }
    b->Click();
}

} // namespace engine
