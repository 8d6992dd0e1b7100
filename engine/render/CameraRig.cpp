/*
 * Holds the registered virtual cameras, brains and shake impulses, and runs the camera step of
 * each frame. AfterLateUpdate refreshes activation stamps, updates the virtual cameras, drops
 * spent impulses, picks one winner and hands it with the summed shake to each brain. That order
 * matters, because the brains read the states and the choice made just before.
 */
#include "engine/render/CameraRig.h"

#include "engine/core/Engine.h"
#include "engine/math/Mathf.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

namespace engine {

CameraRig& CameraRig::Get() { return Engine::CurrentRef().GetOrAddSystem<CameraRig>(); }

void CameraRig::Add(VirtualCamera& v)
{
    // Adding a camera again makes no second entry but still gives it a newer stamp, so it wins
    // ties from then on.
    if (std::find(cams.begin(), cams.end(), &v) == cams.end())
        cams.push_back(&v);
    v.lastPriority = v.priority;
    v.activationStamp = ++stamp;
}

void CameraRig::Remove(VirtualCamera& v) { cams.erase(std::remove(cams.begin(), cams.end(), &v), cams.end()); }

void CameraRig::Add(CameraBrain& b)
{
    if (std::find(brains.begin(), brains.end(), &b) == brains.end())
        brains.push_back(&b);
}

void CameraRig::Remove(CameraBrain& b) { brains.erase(std::remove(brains.begin(), brains.end(), &b), brains.end()); }

VirtualCamera* CameraRig::HighestPriority() const
{
    VirtualCamera* best = nullptr;
    // Equal priorities go to the newest stamp: priorities 10, 10 and 5 with stamps 1, 4 and 6 pick
    // the second camera. With no cameras the result is null.
    for (VirtualCamera* v : cams)
        if (!best || v->priority > best->priority ||
            (v->priority == best->priority && v->activationStamp > best->activationStamp))
            best = v;
    return best;
}

void CameraRig::AddImpulse(float force, float amplitude, float rotationAmplitude, float frequency, float duration)
{
    Engine& e = Engine::CurrentRef();
    // Both clocks are recorded because each brain may follow either one. The minimum duration
    // keeps the division in ShakeAt defined.
    Impulse i{e.clockTime(), e.clockUnscaledTime(), force, amplitude, rotationAmplitude, frequency,
              std::max(duration, 1e-3f), {}};
    for (float& p : i.phase) {
        // One xorshift step per phase; the remainder below gives 0 to 6.282 radians, about a full
        // turn, so that impulses don't all swing alike.
        noiseState ^= noiseState << 13;
        noiseState ^= noiseState >> 17;
        noiseState ^= noiseState << 5;
        p = static_cast<float>(noiseState % 6283u) / 1000.0f;
    }
    impulses.push_back(i);
}

bool CameraRig::ShakeAt(double time, bool unscaled, Vector3& position, Vector3& euler) const
{
    position = {};
    euler = {};
    bool any = false;
    for (const Impulse& i : impulses) {
        double age = time - (unscaled ? i.startUnscaled : i.start);
        if (age < 0.0 || age >= i.duration)
            continue;
        any = true;
        float a = static_cast<float>(age);
        float fade = 1.0f - a / i.duration;
        // The squared fade dies away smoothly: halfway through, force 2 is down to 0.5.
        float env = fade * fade * i.force;
        float w = 2.0f * Mathf::PI * i.frequency * a;
        // Three incommensurate waves per axis family so the shake never looks like a clean wobble.
        position += Vector3{std::sin(w + i.phase[0]), std::sin(w * 1.31f + i.phase[1]),
                            0.5f * std::sin(w * 0.77f + i.phase[2])} *
                    (i.amplitude * env);
        euler += Vector3{std::sin(w * 1.13f + i.phase[3]), std::sin(w * 0.89f + i.phase[4]),
                         std::sin(w * 1.57f + i.phase[5])} *
                 (i.rotationAmplitude * env);
    }
    return any;
}

void CameraRig::AfterLateUpdate()
{
    Engine& e = Engine::CurrentRef();
    // The virtual cameras are shared by all brains, so the first brain's clock drives them;
    // without a brain it is scaled time.
    bool unscaled = !brains.empty() && brains.front()->ignoreTimeScale;
    float dt = unscaled ? e.unscaledDeltaTime() : e.deltaTime();

    // Priority is compared here each frame to catch changes. A changed camera counts as newly
    // activated, which must happen before HighestPriority compares stamps.
    for (VirtualCamera* v : cams)
        if (v->priority != v->lastPriority) {
            v->lastPriority = v->priority;
            v->activationStamp = ++stamp;
        }
    for (VirtualCamera* v : cams)
        v->UpdateState(dt);

    double now = e.clockTime(), nowReal = e.clockUnscaledTime();
    impulses.erase(std::remove_if(impulses.begin(), impulses.end(),
                                  [&](const Impulse& i) {
                                      // An impulse goes only once it has run out on both clocks.
                                      // While scaled time stands still, one that is over in real
                                      // time must stay for brains on the scaled clock.
                                      return now - i.start >= i.duration && nowReal - i.startUnscaled >= i.duration;
                                  }),
                   impulses.end());

    VirtualCamera* best = HighestPriority();
    for (CameraBrain* b : brains) {
        Vector3 shakePos, shakeEuler;
        // The result can be ignored, since ShakeAt zeroes both outputs when no impulse is running.
        ShakeAt(b->ignoreTimeScale ? nowReal : now, b->ignoreTimeScale, shakePos, shakeEuler);
        b->UpdateCamera(best, b->ignoreTimeScale ? e.unscaledDeltaTime() : e.deltaTime(), shakePos, shakeEuler);
    }
}

} // namespace engine
