/*
 * Declares a plain 4x4 float matrix that starts as identity, with builders from position, rotation
 * and scale, and operations to combine, invert and apply matrices.
 */
#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace engine {

// Column-major 4x4 matrix: m[column * 4 + row], as OpenGL expects.
struct Matrix4x4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    // Takes row first although storage runs by column: element (0, 3) is m[12]. Indices are not
    // checked, so both must be 0 to 3.
    float& operator()(int row, int column) { return m[column * 4 + row]; }
    float operator()(int row, int column) const { return m[column * 4 + row]; }

    static Matrix4x4 identity() { return {}; }
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& t);
    static Matrix4x4 Rotate(const Quaternion& q);
    static Matrix4x4 Scale(const Vector3& s);

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    Vector3 MultiplyPoint(const Vector3& p) const; // with the perspective divide
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    Vector3 MultiplyVector(const Vector3& v) const;
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
};

} // namespace engine
