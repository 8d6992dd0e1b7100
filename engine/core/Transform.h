#pragma once
#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <atomic>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

// Position, rotation and scale of a game object within its parent's space.
class Transform final : public Component {
public:
    Vector3 localPosition() const { return localPos; }
    Quaternion localRotation() const { return localRot; }
    Vector3 localScale() const { return localScl; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    Vector3 localEulerAngles() const { return localRot.eulerAngles(); }
    void SetLocalEulerAngles(const Vector3& e) { SetLocalRotation(Quaternion::Euler(e)); }

    Vector3 position() const;
    Quaternion rotation() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& e) { SetRotation(Quaternion::Euler(e)); }
    Vector3 lossyScale() const;

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    // Turns the object so that its forward (or up) axis points along the direction.
    void SetForward(const Vector3& direction);
    void SetUp(const Vector3& direction);

    Transform* parent() const { return parentTransform; }
    Transform& root();
    // With worldPositionStays the world pose is kept; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const;
    Transform* Find(std::string_view childName) const;
    int GetSiblingIndex() const;
    bool IsChildOf(const Transform& other) const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const;
    Vector3 TransformVector(const Vector3& v) const;

    void Translate(const Vector3& delta, Space relativeTo = Space::Self);
    void Rotate(const Vector3& eulers, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldPosition, const Vector3& worldUp = Vector3::up());

    // Grows whenever this transform or one above it moves: the physics layer uses it to spot moves made by code.
    std::uint64_t hierarchyVersion() const
    {
        std::uint64_t v = 0;
        for (const Transform* t = this; t; t = t->parentTransform)
            v += t->version;
        return v;
    }

    // Grows whenever this transform or one below it moves: a whole tree that kept still is passed over
    // by checking its root alone.
    std::uint64_t subtreeVersion() const { return movesBelow; }
    // Grows whenever any transform anywhere changes parent: a remembered root may no longer be one's root.
    static std::uint64_t reparentings() { return reparentCount.load(std::memory_order_relaxed); }

private:
    friend class GameObject;
    friend class Engine;
    // Every move takes the next tick of one clock shared by all transforms, so a world pose worked out at
    // tick n still holds while no transform on the way up carries a later one.
    void Touch()
    {
        version = ++moveClock;
        for (Transform* t = this; t; t = t->parentTransform)
            ++t->movesBelow;
    }
    bool UnmovedSince(std::uint64_t tick) const
    {
        for (const Transform* t = this; t; t = t->parentTransform)
            if (t->version > tick)
                return false;
        return true;
    }
    static inline std::uint64_t moveClock = 0;
    static void Reparented() { reparentCount.fetch_add(1, std::memory_order_relaxed); }

    Vector3 localPos{};
    Quaternion localRot{};
    Vector3 localScl{1, 1, 1};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
    std::uint64_t version = 0;
    // The world position and rotation as last worked out, and the tick they were worked out at (0: never).
    mutable Vector3 worldPos{};
    mutable Quaternion worldRot{};
    mutable std::uint64_t worldPosTick = 0;
    mutable std::uint64_t worldRotTick = 0;
    std::uint64_t movesBelow = 0;
    static inline std::atomic<std::uint64_t> reparentCount{0};
};

} // namespace engine
