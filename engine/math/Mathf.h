/*
 * Declares the scalar constants and float helpers that the math code shares, with angles in
 * degrees except in the trigonometric functions.
 */
#pragma once

namespace engine::Mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float Deg2Rad = PI / 180.0f;
inline constexpr float Rad2Deg = 180.0f / PI;
// The smallest positive normal float, not a general comparison tolerance: 1.0f + Epsilon is still
// 1.0f.
inline constexpr float Epsilon = 1.17549435e-38f;
inline constexpr float Infinity = __builtin_inff();

float Clamp(float value, float min, float max);
int Clamp(int value, int min, int max);
float Clamp01(float value);
float Lerp(float a, float b, float t);
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);
float Repeat(float t, float length);
float PingPong(float t, float length);
// Shortest signed difference between two angles, in (-180, 180].
float DeltaAngle(float current, float target);
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
float MoveTowardsAngle(float current, float target, float maxDelta);
// velocity is state the caller keeps between calls: it is read and written each time, so every
// smoothed value needs its own variable.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime);
float SmoothStep(float from, float to, float t);
bool Approximately(float a, float b);
float Sign(float f);
float Abs(float f);
float Min(float a, float b);
float Max(float a, float b);
float Sqrt(float f);
float Sin(float radians);
float Cos(float radians);
float Atan2(float y, float x);
float Pow(float f, float p);
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

} // namespace engine::Mathf
