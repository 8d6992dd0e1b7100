#pragma once
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class Transform;

enum class AnimatedProperty { LocalPosition, LocalRotation, LocalScale, Active };

// Keyframed local transforms of named descendants. A path names a descendant by the names of the
// children on the way down ("Hips/Spine/Head"); the empty path is the root itself. Values between keys
// are interpolated linearly (rotations spherically); before the first key and after the last the end
// key holds. Active curves switch the object on when their value is above one half (no interpolation).
class AnimationClip {
public:
    struct Key {
        float time;
        Vector3 vector;      // positions, scales; x of active curves
        Quaternion rotation; // rotations
    };
    struct Curve {
        std::string path;
        AnimatedProperty property;
        std::vector<Key> keys; // in time order
        // What the curve reads at or before its first key and at or after its last, kept up to date as
        // keys go in: clips spend much of their time there, and one-key curves all of it.
        Vector3 vectorFirst{}, vectorLast{};
        Quaternion rotationFirst{}, rotationLast{};
        std::vector<std::string> names; // the path's parts, last first
    };

    explicit AnimationClip(std::string name = "Clip") : clipName(std::move(name)) {}

    const std::string& name() const { return clipName; }
    // The last key's time, unless set longer.
    float length() const { return std::max(lastKeyTime, explicitLength); }
    void SetLength(float seconds) { explicitLength = seconds; }
    const std::vector<Curve>& curves() const { return curveList; }

    AnimationClip& AddPositionKey(const std::string& path, float time, const Vector3& value);
    AnimationClip& AddRotationKey(const std::string& path, float time, const Quaternion& value);
    AnimationClip& AddEulerKey(const std::string& path, float time, const Vector3& eulerDegrees);
    AnimationClip& AddScaleKey(const std::string& path, float time, const Vector3& value);
    AnimationClip& AddActiveKey(const std::string& path, float time, bool active);

    // The curve's value at a time (clamped to its keys).
    static Vector3 EvaluateVector(const Curve& curve, float time);
    static Quaternion EvaluateRotation(const Curve& curve, float time);

    // Poses the tree under root as the clip stands at that time (clamped to 0..length).
    void Sample(GameObject& root, float time) const;
    // Blends the pose at that time into the tree by weight (0 keeps the tree, 1 is Sample).
    void SampleBlended(GameObject& root, float time, float weight) const;

    // Where each curve of one clip lands under one root: looked up once, and again only for a curve whose
    // object has gone, moved or been renamed since.
    struct Binding {
        const AnimationClip* clip = nullptr;
        const Transform* root = nullptr;
        std::vector<Ref<Transform>> targets;
        // Each rotation curve's last blend: a pose held from frame to frame blends the same rotations again.
        struct Blend {
            Quaternion from, to, out;
            float weight = 0.0f;
            bool done = false;
        };
        std::vector<Blend> blends;
    };
    void SampleBlended(GameObject& root, float time, float weight, Binding& binding) const;

    // The descendant a path names, or null.
    static Transform* Resolve(Transform& root, const std::string& path);

private:
    Curve& CurveFor(const std::string& path, AnimatedProperty property);
    template <class Find, class Mix>
    void Pose(GameObject& root, float time, float weight, Find find, Mix mixRotation) const;
    void Insert(Curve& curve, const Key& key);
    std::string clipName;
    std::vector<Curve> curveList;
    float explicitLength = 0.0f;
    float lastKeyTime = 0.0f; // the latest key of any curve: the animators ask for the length every frame
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

} // namespace engine
