#include "engine/math/Quaternion.h"

#include "engine/math/Mathf.h"

#include <cmath>

namespace engine {

namespace {

float WrapDegrees(float deg)
{
    // fmod returns anything inside (-360, 360) unchanged, and angles out of atan2 always are: skip the call.
    float r = deg > -360.0f && deg < 360.0f ? deg : std::fmod(deg, 360.0f);
    if (r < 0.0f)
        r += 360.0f;
    if (r >= 360.0f)
        r -= 360.0f;
    return r;
}

Quaternion FromBasis(const Vector3& xAxis, const Vector3& yAxis, const Vector3& zAxis)
{
    // Rotation matrix with the axes as columns.
    float m00 = xAxis.x, m01 = yAxis.x, m02 = zAxis.x;
    float m10 = xAxis.y, m11 = yAxis.y, m12 = zAxis.y;
    float m20 = xAxis.z, m21 = yAxis.z, m22 = zAxis.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q.w = 0.25f * s;
        q.x = (m21 - m12) / s;
        q.y = (m02 - m20) / s;
        q.z = (m10 - m01) / s;
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q.w = (m21 - m12) / s;
        q.x = 0.25f * s;
        q.y = (m01 + m10) / s;
        q.z = (m02 + m20) / s;
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q.w = (m02 - m20) / s;
        q.x = (m01 + m10) / s;
        q.y = 0.25f * s;
        q.z = (m12 + m21) / s;
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q.w = (m10 - m01) / s;
        q.x = (m02 + m20) / s;
        q.y = (m12 + m21) / s;
        q.z = 0.25f * s;
    }
    return q.normalized();
}

// AngleAxis about an axis already of unit length, which normalising would hand back unchanged.
Quaternion AboutUnitAxis(float degrees, float ax, float ay, float az)
{
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {ax * s, ay * s, az * s, std::cos(half)};
}

} // namespace

Quaternion Quaternion::EulerPitch(float degrees) { return AboutUnitAxis(degrees, 1.0f, 0.0f, 0.0f); }
Quaternion Quaternion::EulerYaw(float degrees) { return AboutUnitAxis(degrees, 0.0f, 1.0f, 0.0f); }
Quaternion Quaternion::EulerRoll(float degrees) { return AboutUnitAxis(degrees, 0.0f, 0.0f, 1.0f); }

Quaternion Quaternion::Euler(float pitch, float yaw, float roll)
{
    Quaternion qx = EulerPitch(pitch);
    Quaternion qy = EulerYaw(yaw);
    Quaternion qz = EulerRoll(roll);
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis)
{
    Vector3 n = axis.normalized();
    if (n.sqrMagnitude() == 0.0f)
        return identity();
    float half = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to)
{
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f)
        return identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return identity();
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), a);
        if (axis.sqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    Quaternion q{c.x, c.y, c.z, 1.0f + d};
    return q.normalized();
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up)
{
    Vector3 zAxis = forward.normalized();
    if (zAxis.sqrMagnitude() == 0.0f)
        return identity();
    Vector3 xAxis = Vector3::Cross(up, zAxis);
    if (xAxis.sqrMagnitude() < 1e-10f) {
        // Forward parallel to up: any right axis will do.
        return FromToRotation(Vector3::forward(), zAxis);
    }
    xAxis = xAxis.normalized();
    Vector3 yAxis = Vector3::Cross(zAxis, xAxis);
    return FromBasis(xAxis, yAxis, zAxis);
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& aIn, const Quaternion& bIn, float t)
{
    // The angle and the weights only mean something for unit inputs; products of rotations drift off unit.
    Quaternion a = aIn.normalized();
    Quaternion b = bIn.normalized();
    float cosTheta = Dot(a, b);
    if (cosTheta < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosTheta = -cosTheta;
    }
    float wa, wb;
    // At either end the sine weights come out exactly (1 - t, t): no need for the trigonometry.
    if (cosTheta > 0.9995f || t == 0.0f || t == 1.0f) {
        wa = 1.0f - t;
        wb = t;
    } else {
        float theta = std::acos(Mathf::Clamp(cosTheta, -1.0f, 1.0f));
        float sinTheta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sinTheta;
        wb = std::sin(t * theta) / sinTheta;
    }
    Quaternion r{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb};
    return r.normalized();
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t)
{
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& bIn, float t)
{
    t = Mathf::Clamp01(t);
    Quaternion b = bIn;
    if (Dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    Quaternion r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    return r.normalized();
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b)
{
    float d = std::fabs(Dot(a.normalized(), b.normalized()));
    if (d > 1.0f - 1e-7f)
        return 0.0f;
    return std::acos(Mathf::Min(d, 1.0f)) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees)
{
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegrees / angle));
}

Quaternion Quaternion::Inverse(const Quaternion& q)
{
    float n = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w;
    if (n == 0.0f)
        return identity();
    return {-q.x / n, -q.y / n, -q.z / n, q.w / n};
}

namespace {

// The elements of the rotation matrix R = Ry * Rx * Rz that the decomposition needs, and how far the
// pitch is from straight up or down.
struct EulerBasis {
    float m02, m22, m12, m10, m11, m00, m20, cx;
    explicit EulerBasis(const Quaternion& unit)
    {
        const Quaternion& q = unit;
        m02 = 2.0f * (q.x * q.z + q.w * q.y);
        m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        m12 = 2.0f * (q.y * q.z - q.w * q.x);
        m10 = 2.0f * (q.x * q.y + q.w * q.z);
        m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        m20 = 2.0f * (q.x * q.z - q.w * q.y);
        cx = std::sqrt(m10 * m10 + m11 * m11);
    }
    bool clearOfGimbal() const { return cx > 3e-4f; } // about 0.017 degrees from straight up or down
    float yaw() const { return clearOfGimbal() ? std::atan2(m02, m22) : std::atan2(-m20, m00); }
};

} // namespace

Vector3 Quaternion::eulerAngles() const
{
    // Pitch from both its sine and its cosine: asin alone loses precision and, with a wide gimbal
    // threshold, dropped the roll of rotations a fraction of a degree from straight up or down.
    const EulerBasis m(normalized());
    float pitch = std::atan2(-m.m12, m.cx);
    float yaw = m.yaw();
    float roll = m.clearOfGimbal() ? std::atan2(m.m10, m.m11) : 0.0f;
    return {WrapDegrees(pitch * Mathf::Rad2Deg), WrapDegrees(yaw * Mathf::Rad2Deg), WrapDegrees(roll * Mathf::Rad2Deg)};
}

float Quaternion::eulerYaw() const { return WrapDegrees(EulerBasis(normalized()).yaw() * Mathf::Rad2Deg); }

} // namespace engine
