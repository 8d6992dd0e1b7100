/*
 * Stores each pose relative to the parent and works out world values by walking up the parent
 * chain. World setters convert back into the parent's space before storing. Changes end in Touch,
 * which stamps the transform with a new tick; position() and rotation() compare those stamps with
 * the tick of their remembered result to decide whether to work it out again. SetParent keeps the
 * parent pointer and the child lists in step.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <algorithm>

namespace engine {

namespace {

// An axis scaled to zero gives 0 instead of infinity or NaN: (4, 3, 2) by (2, 0, 1) is (2, 0, 2).
Vector3 SafeDivide(const Vector3& v, const Vector3& s)
{
    return {s.x != 0.0f ? v.x / s.x : 0.0f, s.y != 0.0f ? v.y / s.y : 0.0f, s.z != 0.0f ? v.z / s.z : 0.0f};
}

} // namespace

void Transform::SetLocalPosition(const Vector3& p)
{
    localPos = p;
    Touch();
}

void Transform::SetLocalRotation(const Quaternion& q)
{
    // Normalizing keeps rounding from building up when rotations are multiplied onto each other
    // again and again.
    localRot = q.normalized();
    Touch();
}

void Transform::SetLocalScale(const Vector3& s)
{
    localScl = s;
    Touch();
}

Vector3 Transform::TransformPoint(const Vector3& p) const
{
    // Up the chain one space at a time, as a loop: positions are asked for millions of times a run.
    Vector3 q = p;
    // Scale comes first, then rotation, then the offset: with localPos (1, 0, 0), scale 2 and no
    // rotation, (1, 1, 1) becomes (3, 2, 2).
    for (const Transform* t = this; t; t = t->parentTransform)
        q = t->localPos + t->localRot * Vector3::Scale(t->localScl, q);
    return q;
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const
{
    // The outermost parent is undone first, then each level takes off its offset, rotation and
    // scale, the reverse of TransformPoint.
    Vector3 inParent = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
    return SafeDivide(Quaternion::Inverse(localRot) * (inParent - localPos), localScl);
}

Vector3 Transform::position() const
{
    if (!parentTransform)
        return localPos;
    // A result remembered at tick 7 is dropped once this transform or an ancestor carries 8 or
    // more. Moves elsewhere raise the clock but not the stamps on this chain, so they cost nothing
    // here.
    if (worldPosTick == 0 || !UnmovedSince(worldPosTick)) {
        worldPos = parentTransform->TransformPoint(localPos);
        worldPosTick = moveClock;
    }
    return worldPos;
}

Quaternion Transform::rotation() const
{
    if (!parentTransform)
        return localRot;
    if (worldRotTick == 0 || !UnmovedSince(worldRotTick)) {
        worldRot = parentTransform->rotation() * localRot;
        worldRotTick = moveClock;
    }
    return worldRot;
}

Vector3 Transform::lossyScale() const
{
    // Scales are multiplied axis by axis without regard to rotation, so under a turned parent with
    // uneven scale this is only an approximation.
    return parentTransform ? Vector3::Scale(parentTransform->lossyScale(), localScl) : localScl;
}

void Transform::SetPosition(const Vector3& p)
{
    localPos = parentTransform ? parentTransform->InverseTransformPoint(p) : p;
    Touch();
}

void Transform::SetRotation(const Quaternion& q)
{
    // World rotation is parent times local, so the parent's inverse goes on the left.
    localRot = (parentTransform ? Quaternion::Inverse(parentTransform->rotation()) * q : q).normalized();
    Touch();
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q)
{
    SetPosition(p);
    SetRotation(q);
}

void Transform::SetForward(const Vector3& direction) { SetRotation(Quaternion::LookRotation(direction, Vector3::up())); }

void Transform::SetUp(const Vector3& direction) { SetRotation(Quaternion::FromToRotation(Vector3::up(), direction)); }

Transform& Transform::root()
{
    Transform* t = this;
    while (t->parentTransform)
        t = t->parentTransform;
    return *t;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays)
{
    if (newParent == parentTransform)
        return;
    // No cycles: a transform cannot go below itself.
    for (Transform* t = newParent; t; t = t->parentTransform)
        if (t == this)
            return;
    // The world pose must be read before the link changes, since afterwards the chain leads
    // through the new parent. These locals hide the cached members of the same name.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    GameObject& self = gameObject();
    Scene* oldScene = self.scene();
    if (parentTransform) {
        auto& siblings = parentTransform->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parentTransform = newParent;
    Reparented();
    if (newParent)
        newParent->children.push_back(this);
    else
        self.ownerScene = oldScene; // a new root stays in the scene it was in
    // Under an unrotated parent at x = 10 with scale 2, a child at world x = 14 and world scale 1
    // gets local x 2 and local scale 0.5.
    if (worldPositionStays) {
        localPos = newParent ? newParent->InverseTransformPoint(worldPos) : worldPos;
        localRot = (newParent ? Quaternion::Inverse(newParent->rotation()) * worldRot : worldRot).normalized();
        localScl = newParent ? SafeDivide(worldScale, newParent->lossyScale()) : worldScale;
    }
    // Needed even when the local values stay, because the new chain gives another world pose. The
    // link is already made, so the new ancestors count this move.
    Touch();
    self.RefreshHierarchyActive();
    for (auto& c : self.components)
        c->OnTransformParentChanged();
}

Transform* Transform::GetChild(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return children[static_cast<size_t>(index)];
}

// Only direct children are matched at each level. If two children are named "Arm" and only the
// second has a "Hand", "Arm/Hand" still finds it, because a failed branch moves on to the next
// sibling.
Transform* Transform::Find(std::string_view path) const
{
    size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children) {
        if (c->gameObject().name == head) {
            if (slash == std::string_view::npos)
                return c;
            if (Transform* deeper = c->Find(path.substr(slash + 1)))
                return deeper;
        }
    }
    return nullptr;
}

int Transform::GetSiblingIndex() const
{
    if (!parentTransform)
        return 0;
    auto& s = parentTransform->children;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& other) const
{
    for (const Transform* t = this; t; t = t->parentTransform)
        if (t == &other)
            return true;
    return false;
}

Matrix4x4 Transform::localToWorldMatrix() const
{
    Matrix4x4 local = Matrix4x4::TRS(localPos, localRot, localScl);
    return parentTransform ? parentTransform->localToWorldMatrix() * local : local;
}

Vector3 Transform::InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }

Vector3 Transform::TransformVector(const Vector3& v) const
{
    // Applies scale and rotation but no offset, as suits a difference between two points.
    Vector3 inParent = localRot * Vector3::Scale(localScl, v);
    return parentTransform ? parentTransform->TransformVector(inParent) : inParent;
}

void Transform::Translate(const Vector3& delta, Space relativeTo)
{
    // A Self delta is turned but not scaled, so its length is in world units.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulers, Space relativeTo)
{
    Quaternion q = Quaternion::Euler(eulers);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRot * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo)
{
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRot * q);
    else
        SetRotation(q * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees)
{
    Quaternion q = Quaternion::AngleAxis(degrees, axis);
    // The offset from the point is turned and added back: half a turn about y around the origin
    // takes (1, 0, 0) to (-1, 0, 0). The object then turns by the same amount.
    SetPosition(point + q * (position() - point));
    SetRotation(q * rotation());
}

void Transform::LookAt(const Vector3& worldPosition, const Vector3& worldUp)
{
    Vector3 d = worldPosition - position();
    // At the target's own position there is no direction to face, so the rotation stays.
    if (d.sqrMagnitude() > 0.0f)
        SetRotation(Quaternion::LookRotation(d, worldUp));
}


} // namespace engine
