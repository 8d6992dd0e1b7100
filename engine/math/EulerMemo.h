#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

#include <bit>
#include <cstdint>

namespace engine {

// The last conversion each way between Euler angles and a rotation, for code that converts the same
// value frame after frame. Inputs match bit for bit, so what it hands back is exactly what the conversion
// would have given.
class EulerMemo {
public:
    // Quaternion::Euler, built from the same three turns in the same order; a turn whose angle is as it
    // was, and the yaw-pitch product while both are, are taken from last time.
    Quaternion Of(const Vector3& euler)
    {
        if (haveRotation && Same(euler, eulerIn))
            return rotationOut;
        const bool samePitch = haveRotation && Same(euler.x, eulerIn.x);
        const bool sameYaw = haveRotation && Same(euler.y, eulerIn.y);
        if (!samePitch)
            pitchTurn = Quaternion::EulerPitch(euler.x);
        if (!sameYaw)
            yawTurn = Quaternion::EulerYaw(euler.y);
        if (!haveRotation || !Same(euler.z, eulerIn.z))
            rollTurn = Quaternion::EulerRoll(euler.z);
        if (!samePitch || !sameYaw)
            yawPitch = yawTurn * pitchTurn;
        eulerIn = euler;
        rotationOut = yawPitch * rollTurn;
        haveRotation = true;
        return rotationOut;
    }

    Vector3 Of(const Quaternion& rotation)
    {
        if (!haveAngles || !Same(rotation, rotationIn)) {
            rotationIn = rotation;
            anglesOut = rotation.eulerAngles();
            haveAngles = true;
        }
        return anglesOut;
    }

private:
    static bool Same(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
    static bool Same(const Vector3& a, const Vector3& b) { return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z); }
    static bool Same(const Quaternion& a, const Quaternion& b)
    {
        return Same(a.x, b.x) && Same(a.y, b.y) && Same(a.z, b.z) && Same(a.w, b.w);
    }

    Vector3 eulerIn{};
    Quaternion pitchTurn{}, yawTurn{}, rollTurn{}, yawPitch{};
    Quaternion rotationOut{};
    Quaternion rotationIn{};
    Vector3 anglesOut{};
    bool haveRotation = false;
    bool haveAngles = false;
};

} // namespace engine
