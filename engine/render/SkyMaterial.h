#pragma once
#include "engine/math/Color.h"

#include <memory>

namespace engine {

// A sky of three colours: straight up, at the horizon and straight down, blended by elevation.
class SkyMaterial final {
public:
    Color topColor = Color::FromRGB(0x3A7BD5);
    Color horizonColor = Color::FromRGB(0xBFE3F5);
    Color bottomColor = Color::FromRGB(0xE8EEF0);
    // Higher values keep the horizon colour in a narrower band.
    float exponent = 1.5f;

    static std::shared_ptr<SkyMaterial> Create(const Color& top, const Color& horizon, const Color& bottom)
    {
        auto s = std::make_shared<SkyMaterial>();
        s->topColor = top;
        s->horizonColor = horizon;
        s->bottomColor = bottom;
        return s;
    }
};

using SkyMaterialPtr = std::shared_ptr<SkyMaterial>;

} // namespace engine
