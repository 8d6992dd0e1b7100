/*
 * Turns a planet's look into a prefab of drifting particles such as snow, embers or sand. EffectOf
 * builds it on first request and keeps it. MakeEffect takes style and colours from the PlanetLook
 * and motion from DriftOf, and the prefab creates a root with an EffectorFollow and the emitter as
 * an offset child.
 */
#include "content/world/PlanetEffects.h"

#include "content/race/SceneKit.h"
#include "content/world/PlanetLook.h"
#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"
#include "game/world/EffectorFollow.h"

#include <array>
#include <memory>

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::ParticleSystem;
using engine::Vector2;
using engine::Vector3;

// Knobs of one drifting effect; the emitter is a box ahead of and above the rider.
struct Drift {
    Vector3 box{600, 20, 700};
    Vector3 at{0, 60, 260};
    float pitch = 90.0f;          // the emitter's +z: 90 points down, -90 up
    Vector2 speed{10, 18};
    Vector2 size{0.6f, 1.2f};
    Vector2 lifetime{5, 7};
    float rate = 160;
    float gravity = 0.0f;
    bool additive = false;
    bool round = true;
    Vector2 spin{0, 0};
};

// Each case overrides only what differs from Drift's defaults, so changing a default also changes
// the styles that leave it alone.
Drift DriftOf(EffectStyle style)
{
    Drift d;
    switch (style) {
    case EffectStyle::None: break;
    case EffectStyle::Snowfall: d.speed = {12, 20}; d.size = {0.7f, 1.4f}; d.rate = 260; break;
    case EffectStyle::Embers:
        d.at = {0, -6, 240}; d.pitch = -90; d.speed = {8, 22}; d.size = {0.4f, 0.9f}; d.additive = true; d.rate = 200;
        break;
    case EffectStyle::Bubbles: d.at = {0, -4, 240}; d.pitch = -90; d.speed = {6, 14}; d.size = {0.8f, 1.8f}; d.rate = 140; break;
    case EffectStyle::Leaves:
        d.speed = {6, 12}; d.size = {0.9f, 1.6f}; d.round = false; d.spin = {-200, 200}; d.rate = 120; d.gravity = 0.05f;
        break;
    case EffectStyle::Pollen: d.at = {0, 20, 220}; d.pitch = 60; d.speed = {2, 6}; d.size = {0.35f, 0.7f}; d.rate = 180; break;
    case EffectStyle::Sparkles:
        d.at = {0, 30, 240}; d.speed = {3, 8}; d.size = {0.4f, 0.9f}; d.additive = true; d.rate = 140;
        break;
    // Sand blows level: the emitter faces +z and the negative speeds send grains towards -z, 60 to
    // 180 units in their 2 to 3 seconds.
    case EffectStyle::Sand: d.at = {0, 8, 240}; d.pitch = 0; d.box = {700, 14, 200}; d.speed = {-60, -30}; d.size = {0.5f, 1.0f}; d.rate = 220; d.lifetime = {2, 3}; break;
    }
    return d;
}

engine::Prefab MakeEffect(LevelType type)
{
    const PlanetLook& look = LookOf(type);
    if (look.effect == EffectStyle::None)
        return {};
    Drift d = DriftOf(look.effect);
    // The look is captured by reference and has to outlive the prefab; the drift is copied.
    return engine::Prefab(look.name + "Effect", [&look, d]() -> GameObject& {
        auto& root = GameObject::Create(look.name + "Effect");
        root.AddComponent<EffectorFollow>();
        auto& emitter = Child("Emitter", &root.transform(), d.at);
        emitter.transform().SetEulerAngles({d.pitch, 0, 0});
        auto& p = emitter.AddComponent<ParticleSystem>();
        p.looping = true;
        p.playOnAwake = true;
        p.duration = 5.0f;
        p.shape = engine::ParticleShape::Box;
        p.shapeBoxSize = d.box;
        p.startSpeed = d.speed;
        p.startSize = d.size;
        p.startLifetime = d.lifetime;
        p.rateOverTime = d.rate;
        p.startColor = look.effectA;
        p.startColor2 = look.effectB;
        p.gravityModifier = d.gravity;
        // Particles already emitted stay where they are in the world while the root moves on.
        p.simulationSpace = engine::ParticleSpace::World;
        p.additive = d.additive;
        p.roundParticles = d.round;
        p.angularVelocity = d.spin;
        p.startRotation = {0, 360};
        // At the default lifetime, averaging 6 seconds, a rate of 250 reaches this cap; raising it
        // further adds little.
        p.maxParticles = 1500;
        p.colorOverLifetimeEnd = Color(1, 1, 1, 0.2f);
        return root;
    });
}

} // namespace

const engine::Prefab& EffectOf(LevelType type)
{
    static std::array<std::unique_ptr<engine::Prefab>, 11> effects;
    auto i = static_cast<int>(type);
    auto slot = static_cast<size_t>(i >= 0 && i < 11 ? i : 0);
    // A planet without an effect gets an empty prefab stored too, so the null check still means
    // not yet built.
    if (!effects[slot])
        effects[slot] = std::make_unique<engine::Prefab>(MakeEffect(static_cast<LevelType>(slot)));
    return *effects[slot];
}

} // namespace content
