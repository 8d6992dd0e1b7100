/*
 * Holds the vector operations that need Mathf or more than a line of arithmetic: angles,
 * interpolation, projection and limits. The functions keep no state, and those that divide by a
 * length test it first, so degenerate input gives a defined result instead of NaN. Lerp and Slerp
 * clamp t to 0..1, while LerpUnclamped extrapolates.
 */
#include "engine/math/Vector.h"

#include "engine/math/Mathf.h"

#include <algorithm>

namespace engine {

Vector2 Vector2::normalized() const
{
    float m = magnitude();
    return m > 1e-5f ? *this / m : Vector2{};
}

Vector2 Vector2::Lerp(Vector2 a, Vector2 b, float t)
{
    t = Mathf::Clamp01(t);
    return a + (b - a) * t;
}

float Vector3::Angle(const Vector3& from, const Vector3& to)
{
    float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
    if (denom < 1e-15f)
        return 0.0f;
    // Rounding can push the cosine of parallel vectors just past 1, where acos returns NaN.
    float dot = Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f);
    return std::acos(dot) * Mathf::Rad2Deg;
}

float Vector3::SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis)
{
    float unsignedAngle = Angle(from, to);
    // Swapping from and to flips the cross product and so the sign. Forward to right about up has
    // the cross product (0, 1, 0), so its dot with up is 1.
    float sign = Mathf::Sign(Dot(axis, Cross(from, to)));
    return unsignedAngle * sign;
}

Vector3 Vector3::Lerp(const Vector3& a, const Vector3& b, float t) { return LerpUnclamped(a, b, Mathf::Clamp01(t)); }
Vector3 Vector3::LerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t)
{
    t = Mathf::Clamp01(t);
    float la = a.magnitude();
    float lb = b.magnitude();
    if (la < 1e-6f || lb < 1e-6f)
        return LerpUnclamped(a, b, t);
    Vector3 na = a / la;
    Vector3 nb = b / lb;
    float dot = Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(dot) * t;
    // The part of nb perpendicular to na; once normalized, it and na span the plane of the turn.
    // From (2, 0, 0) to (0, 4, 0) at t = 0.5, the direction is 45 degrees between them and the
    // length 3.
    Vector3 relative = nb - na * dot;
    if (relative.sqrMagnitude() < 1e-12f) {
        if (dot > 0.0f)
            return na * Mathf::LerpUnclamped(la, lb, t);
        // Opposite directions: turn about any axis perpendicular to a.
        Vector3 axis = std::fabs(na.x) < 0.9f ? Cross(na, Vector3::right()) : Cross(na, Vector3::up());
        // The cross product is taken with a world axis that na is not close to, so it cannot
        // vanish.
        relative = axis.normalized();
    } else {
        relative = relative.normalized();
    }
    Vector3 dir = na * std::cos(theta) + relative * std::sin(theta);
    return dir.normalized() * Mathf::LerpUnclamped(la, lb, t);
}

Vector3 Vector3::MoveTowards(const Vector3& current, const Vector3& target, float maxDelta)
{
    Vector3 d = target - current;
    float dist = d.magnitude();
    // Returning target exactly avoids overshoot, and the zero test keeps the division below
    // defined even for a negative maxDelta.
    if (dist <= maxDelta || dist == 0.0f)
        return target;
    return current + d / dist * maxDelta;
}

Vector3 Vector3::Project(const Vector3& v, const Vector3& onNormal)
{
    float sq = onNormal.sqrMagnitude();
    if (sq < 1e-15f)
        return {};
    // Dividing by the squared length means onNormal need not be a unit vector.
    return onNormal * (Dot(v, onNormal) / sq);
}

Vector3 Vector3::ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) { return v - Project(v, planeNormal); }

Vector3 Vector3::ClampMagnitude(const Vector3& v, float maxLength)
{
    float sq = v.sqrMagnitude();
    // Comparing squares saves the root for vectors already short enough, and a zero vector never
    // reaches the division.
    if (sq > maxLength * maxLength)
        return v / std::sqrt(sq) * maxLength;
    return v;
}

Vector3 Vector3::Min(const Vector3& a, const Vector3& b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}

Vector3 Vector3::Max(const Vector3& a, const Vector3& b)
{
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity, float smoothTime,
                            float deltaTime)
{
    return {Mathf::SmoothDamp(current.x, target.x, velocity.x, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.y, target.y, velocity.y, smoothTime, deltaTime),
            Mathf::SmoothDamp(current.z, target.z, velocity.z, smoothTime, deltaTime)};
}

} // namespace engine
