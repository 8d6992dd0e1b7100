#pragma once
#include "engine/math/Color.h"
#include "engine/timing/Tween.h"

#include <memory>
#include <string>

namespace engine {

enum class Shading { Flat, Smooth };

// How a surface is drawn. Shared between renderers: change one material and every user changes.
class Material final : public IColorTarget {
public:
    Material() = default;
    explicit Material(const Color& c, Shading s = Shading::Flat) : color(c), shading(s) {}

    std::string name;
    Color color = Color::white(); // multiplied with the mesh's vertex colours
    Shading shading = Shading::Flat;
    bool unlit = false;       // no sun or ambient: the colour as it is (fog still applies)
    bool transparent = false; // alpha blended after the opaque objects, no depth writes
    bool doubleSided = false;
    bool receiveFog = true;
    // Leans away from the shader global "_PositionMoving" within bendRadius, bendStrength units of lean
    // per unit of height above the object's base (grass, reeds, flags). 0: stands still.
    float bendRadius = 0.0f;
    float bendStrength = 0.0f;

    Color GetColor() const override { return color; }
    void SetColor(const Color& c) override { color = c; }

    static std::shared_ptr<Material> Create(const Color& c, Shading s = Shading::Flat);
    static std::shared_ptr<Material> CreateUnlit(const Color& c);
    static std::shared_ptr<Material> CreateTransparent(const Color& c);
};

using MaterialPtr = std::shared_ptr<Material>;

} // namespace engine
