/*
 * Runs tweens from a pool of reusable slots, moving values, transforms and colours along easing
 * curves. The Tween functions take a blank slot through Make, fill in its kind and values and
 * return it for chained setters. Update then counts down the delay, has Begin read the start pose
 * once, and passes the elapsed ratio to Apply. Cancelling only clears the active flag; Update
 * frees such slots at the end of a pass, so a slot does not change hands while the loop runs.
 */
#include "engine/timing/Tween.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {

// Maps a ratio from 0 to 1 to eased progress. Each curve starts at 0 and ends at 1, though OutBack
// goes beyond 1 on its way. InOutQuad at 0.25 gives 2 * 0.0625 = 0.125.
float Eased(Ease e, float t)
{
    switch (e) {
    case Ease::Linear:
        return t;
    case Ease::InQuad:
        return t * t;
    case Ease::OutQuad:
        return -t * (t - 2.0f);
    case Ease::InOutQuad:
        return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::OutCubic: {
        float u = t - 1.0f;
        return u * u * u + 1.0f;
    }
    // At t = 0.5, u is -0.5 and the result about 1.088, already past the end value; the unclamped
    // blends in Apply let this overshoot show.
    case Ease::OutBack: {
        const float s = 1.70158f;
        float u = t - 1.0f;
        return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    }
    return t;
}

TweenManager& Manager() { return Engine::CurrentRef().tweens(); }

} // namespace

// Between calls a slot index is in either freeSlots or activeSlots, not both. The slots are in a
// deque because growing it at the end keeps references valid: Update holds one while callbacks may
// create more tweens.
struct TweenManager::Pool {
    std::deque<TweenDescr> slots;
    std::vector<int> freeSlots;
    std::vector<int> activeSlots;
    std::unordered_map<int, int> slotById;
};

TweenDescr& TweenDescr::SetEase(Ease e)
{
    ease = e;
    return *this;
}
// With 3 half-cycles `loops` becomes 2, so the tween goes out, back and out again. Both 0 and 1
// mean a single run, and a negative number runs without end.
TweenDescr& TweenDescr::SetLoopPingPong(int halfCycles)
{
    // The first run is one of the half-cycles; `loops` counts the turns still to come.
    loops = halfCycles < 0 ? -1 : std::max(halfCycles - 1, 0);
    return *this;
}
TweenDescr& TweenDescr::SetOnUpdate(std::function<void(float)> f)
{
    onUpdate = std::move(f);
    return *this;
}
TweenDescr& TweenDescr::SetOnUpdateVector(std::function<void(const Vector3&)> f)
{
    onUpdateVector = std::move(f);
    return *this;
}
TweenDescr& TweenDescr::SetOnUpdateColor(std::function<void(const engine::Color&)> f)
{
    onUpdateColor = std::move(f);
    return *this;
}
TweenDescr& TweenDescr::SetOnComplete(std::function<void()> f)
{
    onComplete = std::move(f);
    return *this;
}
TweenDescr& TweenDescr::SetIgnoreTimeScale(bool ignore)
{
    unscaled = ignore;
    return *this;
}
TweenDescr& TweenDescr::SetDelay(float seconds)
{
    delay = seconds;
    return *this;
}

TweenManager::TweenManager() : pool(std::make_unique<Pool>()) {}
TweenManager::~TweenManager() = default;

// Makes free slots ahead of time so that later tweens need not grow the pool. It only adds: a
// capacity below the present size removes nothing.
void TweenManager::Reserve(int capacity)
{
    pool->activeSlots.reserve(static_cast<size_t>(capacity));
    pool->freeSlots.reserve(static_cast<size_t>(capacity));
    pool->slotById.reserve(static_cast<size_t>(capacity));
    while (static_cast<int>(pool->slots.size()) < capacity) {
        pool->slots.emplace_back();
        pool->freeSlots.push_back(static_cast<int>(pool->slots.size()) - 1);
    }
}

TweenDescr& TweenManager::Create()
{
    int slot;
    if (!pool->freeSlots.empty()) {
        slot = pool->freeSlots.back();
        pool->freeSlots.pop_back();
    } else {
        pool->slots.emplace_back();
        slot = static_cast<int>(pool->slots.size()) - 1;
    }
    TweenDescr& t = pool->slots[static_cast<size_t>(slot)];
    t = TweenDescr{};
    // A reused slot still gets a new id, so the id of an ended tween does not lead to the slot's
    // next user.
    t.tweenId = nextId++;
    t.active = true;
    pool->activeSlots.push_back(slot);
    pool->slotById[t.tweenId] = slot;
    return t;
}

// Reads the start value when the delay is over, not at creation, so a delayed tween sets out from
// wherever the object is by then. Kinds that were handed their start value need nothing here, nor
// does RotateAround, which works in increments.
void TweenManager::Begin(TweenDescr& t)
{
    t.started = true;
    if (!t.object)
        return;
    Transform& tr = t.object->transform();
    switch (t.kind) {
    case TweenDescr::Kind::Scale:
        t.fromV = tr.localScale();
        break;
    case TweenDescr::Kind::MoveLocalX:
        t.from = tr.localPosition().x;
        break;
    case TweenDescr::Kind::Rotate:
        t.fromQ = tr.localRotation();
        break;
    default:
        break;
    }
}

void TweenManager::Apply(TweenDescr& t, float ratio)
{
    float e = Eased(t.ease, ratio);
    // The way back mirrors the eased value, not the time: InQuad at ratio 0.5 gives 1 - 0.25 =
    // 0.75.
    if (t.reversed)
        e = 1.0f - e;
    using K = TweenDescr::Kind;
    switch (t.kind) {
    case K::Value: {
        float v = t.from + (t.to - t.from) * e;
        if (t.onUpdate)
            t.onUpdate(v);
        return;
    }
    case K::Vector: {
        Vector3 v = Vector3::LerpUnclamped(t.fromV, t.toV, e);
        if (t.onUpdateVector)
            t.onUpdateVector(v);
        return;
    }
    case K::Scale:
        t.object->transform().SetLocalScale(Vector3::LerpUnclamped(t.fromV, t.toV, e));
        break;
    case K::MoveLocalX: {
        // The position is read anew each time so that only x is driven; y and z stay free for
        // other code to move.
        Vector3 p = t.object->transform().localPosition();
        p.x = t.from + (t.to - t.from) * e;
        t.object->transform().SetLocalPosition(p);
        break;
    }
    case K::RotateAround: {
        // Applies only the change since the last update, which keeps turns that other code made in
        // between. For a linear 90 degrees, going from ratio 0.4 to 0.6 turns by 54 - 36 = 18.
        float angle = t.to * e;
        float delta = angle - t.lastAngle;
        t.lastAngle = angle;
        Transform& tr = t.object->transform();
        tr.SetLocalRotation(tr.localRotation() * Quaternion::AngleAxis(delta, t.toV));
        break;
    }
    case K::Rotate:
        t.object->transform().SetLocalRotation(Quaternion::SlerpUnclamped(t.fromQ, t.toQ, e));
        break;
    case K::Color: {
        engine::Color c = engine::Color::Lerp(t.fromC, t.toC, e);
        if (t.colorTarget) // null for a plain colour value
            t.colorTarget->SetColor(c);
        if (t.onUpdateColor)
            t.onUpdateColor(c);
        break;
    }
    case K::Alpha: {
        // Reads the current colour each time, so changes others make to red, green and blue
        // survive the fade.
        engine::Color c = t.colorTarget->GetColor();
        c.a = t.from + (t.to - t.from) * e;
        t.colorTarget->SetColor(c);
        break;
    }
    case K::DelayedCall:
        return;
    }
    // Reached by the transform and colour kinds, whose onUpdate gets the eased progress. A Value
    // tween has returned above after passing on the value itself.
    if (t.onUpdate)
        t.onUpdate(e);
}

void TweenManager::Update(double scaledDelta, double unscaledDelta, int frame)
{
    auto& active = pool->activeSlots;
    // Tweens created by callbacks in this pass lie past this count and are first handled by the
    // next update.
    size_t count = active.size();
    bool anyEnded = false;
    for (size_t i = 0; i < count; ++i) {
        TweenDescr& t = pool->slots[static_cast<size_t>(active[i])];
        if (!t.active) {
            anyEnded = true;
            continue;
        }
        // Tested ahead of Begin and Apply, which follow the object pointer without asking whether
        // the object still lives. hasTarget marks the tweens that depend on a token, so those made
        // without an owner pass.
        if (t.hasTarget && !(t.target && t.target->alive)) {
            t.active = false; // the target is gone: end without a word
            anyEnded = true;
            continue;
        }
        // A tween made during this frame takes none of its time: it only shows where it starts.
        const bool newborn = t.bornFrame == frame;
        if (newborn && t.delay > 0.0)
            continue;
        double dt = newborn ? 0.0 : (t.unscaled ? unscaledDelta : scaledDelta);
        if (t.delay > 0.0) {
            // With 0.02 s of delay left and a frame of 0.05 s, the delay falls to -0.03 and the
            // tween starts with 0.03 s already passed. A remainder within timerSlack counts as
            // over.
            t.delay -= dt;
            if (t.delay > timerSlack)
                continue;
            dt = std::max(-t.delay, 0.0); // what is left of this frame after the delay
            t.delay = 0.0;
        }
        if (!t.started)
            Begin(t);
        t.passed += dt;
        // The ratio stays exactly 1 at the end, within timerSlack of it, or when the duration is
        // zero or less, so the last Apply lands on the end value.
        float ratio = 1.0f;
        if (t.duration > 0.0 && t.passed + timerSlack < t.duration)
            ratio = static_cast<float>(t.passed / t.duration);
        Apply(t, ratio);
        if (!t.active) { // cancelled from its own callback
            anyEnded = true;
            continue;
        }
        if (ratio < 1.0f)
            continue;
        if (t.loops != 0) {
            t.reversed = !t.reversed;
            // Time past the end goes into the next leg: with duration 1.0 and 1.1 passed, the way
            // back starts at 0.1. The fmod keeps this below one duration, and an update makes at
            // most one turn.
            t.passed = t.duration > 0.0 ? std::fmod(std::max(t.passed - t.duration, 0.0), t.duration) : 0.0;
            t.lastAngle = t.reversed ? t.to : 0.0f; // where a turn-about tween's leg ended
            if (t.loops > 0)
                --t.loops;
            continue;
        }
        // Cleared before the completion call, so inside that call IsRunning already answers false
        // for this tween.
        t.active = false;
        anyEnded = true;
        // The slot may be reused by a tween the completion call creates: move the call out first.
        auto complete = std::move(t.onComplete);
        if (complete)
            complete();
    }
    // A tween cancelled by a later one's callback, after the loop went past it, may not be noticed
    // here; the inactive test of the next update finds it.
    if (!anyEnded)
        return;
    auto it = std::remove_if(active.begin(), active.end(), [&](int slot) {
        TweenDescr& t = pool->slots[static_cast<size_t>(slot)];
        if (t.active)
            return false;
        pool->slotById.erase(t.tweenId);
        pool->freeSlots.push_back(slot);
        // The blank descriptor lets go of the callbacks, with all they captured, and of the life
        // token.
        t = TweenDescr{};
        return true;
    });
    active.erase(it, active.end());
}

// A cancelled or finished tween keeps its map entry until Update frees the slot, so finding the id
// is not enough and the active flag decides.
bool TweenManager::IsRunning(int id) const
{
    auto it = pool->slotById.find(id);
    return it != pool->slotById.end() && pool->slots[static_cast<size_t>(it->second)].active &&
           pool->slots[static_cast<size_t>(it->second)].tweenId == id;
}

bool TweenManager::IsRunning(const GameObject& object) const
{
    for (int slot : pool->activeSlots) {
        const TweenDescr& t = pool->slots[static_cast<size_t>(slot)];
        if (t.active && t.object == &object)
            return true;
    }
    return false;
}

void TweenManager::Cancel(int id)
{
    auto it = pool->slotById.find(id);
    if (it != pool->slotById.end()) {
        TweenDescr& t = pool->slots[static_cast<size_t>(it->second)];
        if (t.tweenId == id)
            t.active = false;
    }
}

// Matches the object pointer, which Tween::Color and Tween::Alpha leave null. Those tweens are not
// reached from here, but their ids do reach them.
void TweenManager::Cancel(const GameObject& object)
{
    for (int slot : pool->activeSlots) {
        TweenDescr& t = pool->slots[static_cast<size_t>(slot)];
        if (t.object == &object)
            t.active = false;
    }
}

void TweenManager::CancelAll()
{
    for (int slot : pool->activeSlots)
        pool->slots[static_cast<size_t>(slot)].active = false;
}

int TweenManager::runningCount() const
{
    int n = 0;
    for (int slot : pool->activeSlots)
        if (pool->slots[static_cast<size_t>(slot)].active)
            ++n;
    return n;
}

// The package's entry points, on the running engine's manager.

TweenDescr& Tween::Make(int kind, GameObject* object, float time)
{
    Engine& engine = Engine::CurrentRef();
    TweenDescr& t = engine.tweens().Create();
    // Made outside a frame, a tween keeps bornFrame at -1, and its first update gives it the full
    // time step.
    if (engine.inFrame())
        t.bornFrame = engine.frameCount();
    t.kind = static_cast<TweenDescr::Kind>(kind);
    t.duration = time;
    if (object) {
        t.object = object;
        t.target = object->lifeToken();
        t.hasTarget = true;
    }
    return t;
}

TweenDescr& Tween::Value(float from, float to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Value), nullptr, time);
    t.from = from;
    t.to = to;
    return t;
}

TweenDescr& Tween::Value(GameObject& owner, float from, float to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Value), &owner, time);
    t.from = from;
    t.to = to;
    return t;
}

TweenDescr& Tween::Value(GameObject& owner, const Vector3& from, const Vector3& to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Vector), &owner, time);
    t.fromV = from;
    t.toV = to;
    return t;
}

TweenDescr& Tween::Value(GameObject& owner, const engine::Color& from, const engine::Color& to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Color), &owner, time);
    t.fromC = from;
    t.toC = to;
    return t;
}

TweenDescr& Tween::Scale(GameObject& object, const Vector3& to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Scale), &object, time);
    t.toV = to;
    return t;
}

TweenDescr& Tween::MoveLocalX(GameObject& object, float to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::MoveLocalX), &object, time);
    t.to = to;
    return t;
}

TweenDescr& Tween::RotateAround(GameObject& object, const Vector3& axis, float degrees, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::RotateAround), &object, time);
    // The vector end value serves as the axis here, while `to` holds the whole angle.
    t.toV = axis;
    t.to = degrees;
    return t;
}

TweenDescr& Tween::Rotate(GameObject& object, const Vector3& toEuler, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Rotate), &object, time);
    // The angles become one end orientation to blend toward, whereas RotateAround counts degrees
    // and can turn through more than a full circle.
    t.toQ = Quaternion::Euler(toEuler);
    return t;
}

TweenDescr& Tween::Color(Object& owner, IColorTarget& target, const engine::Color& to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Color), nullptr, time);
    t.target = owner.lifeToken();
    t.hasTarget = true;
    t.colorTarget = &target;
    // The start colour is read at creation, unlike the transform kinds: a colour set during a
    // delay is overwritten when the tween begins.
    t.fromC = target.GetColor();
    t.toC = to;
    return t;
}

TweenDescr& Tween::Alpha(Object& owner, IColorTarget& target, float to, float time)
{
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::Alpha), nullptr, time);
    t.target = owner.lifeToken();
    t.hasTarget = true;
    t.colorTarget = &target;
    t.from = target.GetColor().a;
    t.to = to;
    return t;
}

TweenDescr& Tween::DelayedCall(float delay, std::function<void()> call)
{
    // The wait is the tween's duration, so SetDelay adds to it. Apply does nothing for this kind,
    // and the call runs as the completion, which also means that cancelling drops it.
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::DelayedCall), nullptr, delay);
    t.onComplete = std::move(call);
    return t;
}

TweenDescr& Tween::DelayedCall(GameObject& owner, float delay, std::function<void()> call)
{
    // Tied to the owner: if the owner goes before the time is up, the call is dropped without
    // running.
    TweenDescr& t = Make(static_cast<int>(TweenDescr::Kind::DelayedCall), &owner, delay);
    t.onComplete = std::move(call);
    return t;
}

bool Tween::IsTweening(int id) { return Manager().IsRunning(id); }
bool Tween::IsTweening(const GameObject& object) { return Manager().IsRunning(object); }
void Tween::Cancel(int id) { Manager().Cancel(id); }
void Tween::Cancel(const GameObject& object) { Manager().Cancel(object); }
void Tween::CancelAll() { Manager().CancelAll(); }
void Tween::Init(int capacity) { Manager().Reserve(capacity); }

} // namespace engine
