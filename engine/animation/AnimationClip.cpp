/*
 * Stores keyframed curves and writes their values at a given time into a tree of transforms. The
 * key-adding calls all end in CurveFor and Insert, which keep the keys in time order and the
 * cached end values current. Both SampleBlended overloads run the same Pose loop and differ only
 * in how a curve finds its target and mixes rotations: one works everything out afresh, the other
 * reuses what the caller's Binding remembers.
 */
#include "engine/animation/AnimationClip.h"

#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace engine {

// Keeps one curve per path and property. The reference holds only until another curve is added,
// because push_back may move the whole list.
AnimationClip::Curve& AnimationClip::CurveFor(const std::string& path, AnimatedProperty property)
{
    for (Curve& c : curveList)
        if (c.path == path && c.property == property)
            return c;
    Curve c;
    c.path = path;
    c.property = property;
    // Cuts the path from its end, so "Hips/Spine/Head" gives Head, Spine, Hips, the order in which
    // StandsAt climbs the parents. The empty path gives no names and so stands for the root.
    for (std::string_view rest = path; !path.empty();) {
        const size_t slash = rest.rfind('/');
        if (slash == std::string_view::npos) {
            c.names.emplace_back(rest);
            break;
        }
        c.names.emplace_back(rest.substr(slash + 1));
        rest = rest.substr(0, slash);
    }
    curveList.push_back(std::move(c));
    return curveList.back();
}

void AnimationClip::Insert(Curve& curve, const Key& key)
{
    // Finds the first key not earlier than the new one. A key at the same time is replaced, not
    // doubled, so the times in a curve stay strictly rising, which the searches in Between count
    // on.
    auto it = std::lower_bound(curve.keys.begin(), curve.keys.end(), key.time,
                               [](const Key& k, float t) { return k.time < t; });
    if (it != curve.keys.end() && it->time == key.time)
        *it = key;
    else
        curve.keys.insert(it, key);
    const Key& first = curve.keys.front();
    const Key& last = curve.keys.back();
    lastKeyTime = std::max(lastKeyTime, last.time);
    // The end values pass through the same Lerp and Slerp as values between keys, so whatever
    // those do to a lone key is already in the cached result. This must be redone after each
    // insertion, since a new key may become the first or the last.
    curve.vectorFirst = Vector3::Lerp(first.vector, first.vector, 0.0f);
    curve.vectorLast = Vector3::Lerp(last.vector, last.vector, 0.0f);
    curve.rotationFirst = Quaternion::Slerp(first.rotation, first.rotation, 0.0f);
    curve.rotationLast = Quaternion::Slerp(last.rotation, last.rotation, 0.0f);
}

AnimationClip& AnimationClip::AddPositionKey(const std::string& path, float time, const Vector3& value)
{
    Insert(CurveFor(path, AnimatedProperty::LocalPosition), {time, value, Quaternion::identity()});
    return *this;
}

AnimationClip& AnimationClip::AddRotationKey(const std::string& path, float time, const Quaternion& value)
{
    Insert(CurveFor(path, AnimatedProperty::LocalRotation), {time, Vector3::zero(), value});
    return *this;
}

AnimationClip& AnimationClip::AddEulerKey(const std::string& path, float time, const Vector3& eulerDegrees)
{
    return AddRotationKey(path, time, Quaternion::Euler(eulerDegrees));
}

AnimationClip& AnimationClip::AddScaleKey(const std::string& path, float time, const Vector3& value)
{
    Insert(CurveFor(path, AnimatedProperty::LocalScale), {time, value, Quaternion::identity()});
    return *this;
}

AnimationClip& AnimationClip::AddActiveKey(const std::string& path, float time, bool active)
{
    Insert(CurveFor(path, AnimatedProperty::Active), {time, Vector3(active ? 1.0f : 0.0f, 0, 0), Quaternion::identity()});
    return *this;
}

namespace {

// The keys around a time and the fraction between them; before the first key and after the last, the value
// the curve holds there.
template <class T, class F>
T Between(const std::vector<AnimationClip::Key>& keys, float time, const T& first, const T& last, F&& mix)
{
    // Needs at least one key; both callers test for an empty curve first.
    if (time <= keys.front().time || keys.size() == 1)
        return first;
    if (time >= keys.back().time)
        return last;
    // The two returns above leave a time strictly inside the keys, so hi is neither the first key
    // nor the end, and lo is valid. With keys at 1 and 3, time 1.5 gives the fraction 0.25.
    auto hi = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationClip::Key& k) { return t < k.time; });
    auto lo = hi - 1;
    float span = hi->time - lo->time;
    float f = span > 0 ? (time - lo->time) / span : 0.0f;
    return mix(*lo, *hi, f);
}

} // namespace

Vector3 AnimationClip::EvaluateVector(const Curve& curve, float time)
{
    if (curve.keys.empty())
        return Vector3::zero();
    if (curve.property == AnimatedProperty::Active) {
        // Steps: the last key at or before the time.
        const Key* k = &curve.keys.front();
        // Starting from the first key makes its value hold before its time too. With keys at 0 and
        // 2, time 1.9 still reads the key at 0.
        for (const Key& key : curve.keys)
            if (key.time <= time)
                k = &key;
        return k->vector;
    }
    return Between(curve.keys, time, curve.vectorFirst, curve.vectorLast,
                   [](const Key& a, const Key& b, float f) { return Vector3::Lerp(a.vector, b.vector, f); });
}

Quaternion AnimationClip::EvaluateRotation(const Curve& curve, float time)
{
    if (curve.keys.empty())
        return Quaternion::identity();
    return Between(curve.keys, time, curve.rotationFirst, curve.rotationLast,
                   [](const Key& a, const Key& b, float f) { return Quaternion::Slerp(a.rotation, b.rotation, f); });
}

Transform* AnimationClip::Resolve(Transform& root, const std::string& path)
{
    if (path.empty())
        return &root;
    return root.Find(path);
}

void AnimationClip::Sample(GameObject& root, float time) const { SampleBlended(root, time, 1.0f); }

namespace {

// Whether t stands at the path under root: its name is the path's last part, its parent's the one before, ...
bool StandsAt(const Transform* t, const Transform& root, const std::vector<std::string>& namesLastFirst)
{
    for (const std::string& name : namesLastFirst) {
        if (!t || t->gameObject().name != name)
            return false;
        t = t->parent();
    }
    // For "Hips/Spine" the climb passes Spine, then Hips, and must then have arrived at root
    // itself. An object of the right name under another parent fails.
    return t == &root;
}

// Compares bits because == would take 0.0 and -0.0 as equal and a NaN as different from itself.
bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

bool SameBits(const Quaternion& a, const Quaternion& b)
{
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z) && SameBits(a.w, b.w);
}

} // namespace

void AnimationClip::SampleBlended(GameObject& root, float time, float weight) const
{
    Pose(
        root, time, weight, [&](size_t, const Curve& c) { return Resolve(root.transform(), c.path); },
        [](size_t, const Quaternion& from, const Quaternion& to, float w) { return Quaternion::Slerp(from, to, w); });
}

void AnimationClip::SampleBlended(GameObject& root, float time, float weight, Binding& binding) const
{
    Transform& top = root.transform();
    // Targets and blends are indexed like curveList, so another clip, another root or a new curve
    // makes the stored entries useless and both lists start over.
    if (binding.clip != this || binding.root != &top || binding.targets.size() != curveList.size()) {
        binding.clip = this;
        binding.root = &top;
        binding.targets.assign(curveList.size(), Ref<Transform>());
        binding.blends.assign(curveList.size(), Binding::Blend{});
    }
    Pose(
        root, time, weight,
        [&](size_t i, const Curve& c) {
            Transform* t = binding.targets[i].get();
            // A path that found nothing leaves a null target, which fails this check too, so it is
            // looked up again at each sample and works as soon as the object appears.
            if (!StandsAt(t, top, c.names)) {
                t = Resolve(top, c.path);
                binding.targets[i] = t;
            }
            return t;
        },
        [&](size_t i, const Quaternion& from, const Quaternion& to, float w) {
            // The same three inputs, bit for bit, make the same rotation: no need to slerp again.
            Binding::Blend& b = binding.blends[i];
            // The done flag keeps a fresh entry from matching before its out has been computed.
            if (!b.done || !SameBits(b.weight, w) || !SameBits(b.from, from) || !SameBits(b.to, to)) {
                b.from = from;
                b.to = to;
                b.weight = w;
                b.out = Quaternion::Slerp(from, to, w);
                b.done = true;
            }
            return b.out;
        });
}

template <class Find, class Mix>
void AnimationClip::Pose(GameObject& root, float time, float weight, Find find, Mix mixRotation) const
{
    (void)root;
    // The length cannot fall below zero, since lastKeyTime starts there and only grows, so the
    // range given to clamp is valid.
    time = std::clamp(time, 0.0f, length());
    weight = std::clamp(weight, 0.0f, 1.0f);
    if (weight <= 0.0f)
        return;
    for (size_t i = 0; i < curveList.size(); ++i) {
        const Curve& c = curveList[i];
        if (c.keys.empty())
            continue;
        Transform* t = find(i, c);
        // A curve whose object is not in this tree is skipped; the other curves still apply.
        if (!t)
            continue;
        switch (c.property) {
        case AnimatedProperty::LocalPosition:
            // Blends from what the tree holds now, so the result depends on what was posed before.
            // A position of 2 with a curve value of 4 and weight 0.25 becomes 2.5.
            t->SetLocalPosition(Vector3::Lerp(t->localPosition(), EvaluateVector(c, time), weight));
            break;
        case AnimatedProperty::LocalScale:
            t->SetLocalScale(Vector3::Lerp(t->localScale(), EvaluateVector(c, time), weight));
            break;
        case AnimatedProperty::LocalRotation:
            t->SetLocalRotation(mixRotation(i, t->localRotation(), EvaluateRotation(c, time), weight));
            break;
        case AnimatedProperty::Active:
            // On and off cannot be mixed, so the clip decides only from half weight up: at 0.4 the
            // object stays as it is, at 0.5 it follows the curve.
            if (weight >= 0.5f) {
                bool on = EvaluateVector(c, time).x > 0.5f;
                // Calls SetActive only on a real change, as switching an object may add or remove
                // animators while the system is walking its list.
                if (t->gameObject().activeSelf() != on)
                    t->gameObject().SetActive(on);
            }
            break;
        }
    }
}

} // namespace engine
