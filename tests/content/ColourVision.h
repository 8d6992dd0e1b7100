#pragma once
// How a colour looks to someone with one of the three common colour-vision deficiencies, by the
// simulation of Machado, Oliveira and Fernandes (2009) at full severity, and the two measures the tests
// hold colours to: the CIE 1976 colour difference and the luminance contrast ratio.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace colourvision {

enum class Vision { Normal, Protanopia, Deuteranopia, Tritanopia };
inline constexpr std::array<Vision, 3> kDeficiencies = {Vision::Protanopia, Vision::Deuteranopia, Vision::Tritanopia};

inline const char* Name(Vision v)
{
    switch (v) {
    case Vision::Normal: return "normal vision";
    case Vision::Protanopia: return "protanopia";
    case Vision::Deuteranopia: return "deuteranopia";
    case Vision::Tritanopia: return "tritanopia";
    }
    return "";
}

struct Rgb8 {
    std::uint8_t r = 0, g = 0, b = 0;
};

// Linear RGB, 0..1.
struct Linear {
    double r = 0, g = 0, b = 0;
};

inline double Decode(std::uint8_t c)
{
    const double v = c / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

inline Linear Seen(Rgb8 c, Vision v)
{
    static constexpr double kMatrices[3][3][3] = {
        {{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}},
        {{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}},
        {{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}},
    };
    const double in[3] = {Decode(c.r), Decode(c.g), Decode(c.b)};
    if (v == Vision::Normal)
        return {in[0], in[1], in[2]};
    const auto& m = kMatrices[static_cast<int>(v) - 1];
    double out[3];
    for (int i = 0; i < 3; ++i)
        out[i] = std::clamp(m[i][0] * in[0] + m[i][1] * in[1] + m[i][2] * in[2], 0.0, 1.0);
    return {out[0], out[1], out[2]};
}

inline double Luminance(Linear c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }

struct Lab {
    double l = 0, a = 0, b = 0;
};

inline Lab ToLab(Linear c)
{
    const double x = (0.4124 * c.r + 0.3576 * c.g + 0.1805 * c.b) / 0.95047;
    const double y = Luminance(c);
    const double z = (0.0193 * c.r + 0.1192 * c.g + 0.9505 * c.b) / 1.08883;
    auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
    return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

// CIE 1976 ΔE*ab between two colours as that vision sees them.
inline double Difference(Rgb8 p, Rgb8 q, Vision v)
{
    const Lab a = ToLab(Seen(p, v)), b = ToLab(Seen(q, v));
    return std::sqrt((a.l - b.l) * (a.l - b.l) + (a.a - b.a) * (a.a - b.a) + (a.b - b.b) * (a.b - b.b));
}

// (lighter + 0.05) / (darker + 0.05), 1 for two equally light colours.
inline double Contrast(Rgb8 p, Rgb8 q, Vision v)
{
    const double a = Luminance(Seen(p, v)), b = Luminance(Seen(q, v));
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

} // namespace colourvision
