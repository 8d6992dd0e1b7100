/*
 * Holds a colour as four floats, opaque black by default, and combines colours channel by channel.
 * Nothing here clamps, so sums and products can leave the 0 to 1 range.
 */
#pragma once
#include <cstdint>

namespace engine {

struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;

    // Scales alpha along with the rest: white times 0.5 is half-transparent grey. Follow with
    // WithAlpha to keep the opacity.
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    static Color Lerp(const Color& a, const Color& b, float t);
    // Reads red from the highest of the three low bytes and ignores bits above them: 0xFF8000
    // gives 1, about 0.502 and 0.
    static constexpr Color FromRGB(std::uint32_t rgb, float alpha = 1.0f)
    {
        return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, alpha};
    }

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color grey() { return {0.5f, 0.5f, 0.5f, 1}; }
};

} // namespace engine
