/*
 * Adds a particle system to the host and fills in its settings for one of four looks. Each preset
 * starts from Added, which hands back a stopped and empty system, and then sets its own fields.
 * Nothing is emitted until the caller uses Play or Emit.
 */
#include "engine/render/ParticlePresets.h"

#include "engine/core/GameObject.h"
#include "engine/render/ParticleSystem.h"

namespace engine {

namespace {
ParticleSystem& Added(GameObject& host)
{
    auto& p = host.AddComponent<ParticleSystem>();
    // The default is true, so the system may already have started inside AddComponent; Stop(true)
    // ends that and drops its particles, and the cleared flag keeps a later enable from starting
    // it.
    p.playOnAwake = false;
    p.Stop(true);
    return p;
}
} // namespace

ParticleSystem& ParticlePresets::Confetti(GameObject& host)
{
    ParticleSystem& p = Added(host);
    p.duration = 2.0f;
    p.looping = false;
    p.rateOverTime = 0.0f;
    // 180 pieces in all; with one cycle per burst the interval has no effect.
    p.bursts = {{0.0f, 120, 1, 0.1f}, {0.25f, 60, 1, 0.1f}};
    p.shape = ParticleShape::Cone;
    p.shapeAngle = 35.0f;
    p.shapeRadius = 0.5f;
    p.startSpeed = {8.0f, 16.0f};
    p.startLifetime = {2.0f, 3.5f};
    p.startSize = {0.25f, 0.5f};
    p.startColor = Color::FromRGB(0xFF3B6B);
    p.startColor2 = Color::FromRGB(0x3BD1FF);
    p.startRotation = {0.0f, 360.0f};
    p.angularVelocity = {-540.0f, 540.0f};
    p.gravityModifier = 0.5f;
    p.drag = 1.2f;
    p.simulationSpace = ParticleSpace::World;
    p.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    return p;
}

ParticleSystem& ParticlePresets::Dust(GameObject& host)
{
    ParticleSystem& p = Added(host);
    p.duration = 1.0f;
    p.looping = true;
    p.rateOverTime = 25.0f;
    p.shape = ParticleShape::Hemisphere;
    p.shapeRadius = 0.4f;
    p.startSpeed = {0.5f, 2.0f};
    p.startLifetime = {0.6f, 1.2f};
    p.startSize = {0.6f, 1.2f};
    p.startColor = Color(0.78f, 0.7f, 0.58f, 0.6f);
    p.startColor2 = Color(0.7f, 0.62f, 0.5f, 0.5f);
    // Negative gravity lifts the dust gently, at about 0.49 units/s².
    p.gravityModifier = -0.05f;
    p.drag = 1.5f;
    p.simulationSpace = ParticleSpace::World;
    p.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    p.sizeOverLifetimeEnd = 2.2f;
    p.roundParticles = true;
    return p;
}

ParticleSystem& ParticlePresets::SpeedLines(GameObject& host)
{
    ParticleSystem& p = Added(host);
    p.duration = 1.0f;
    p.looping = true;
    p.rateOverTime = 40.0f;
    p.shape = ParticleShape::Box;
    p.shapeBoxSize = {8.0f, 6.0f, 1.0f};
    p.startSpeed = {-40.0f, -30.0f}; // toward the camera behind the emitter
    p.startLifetime = {0.25f, 0.4f};
    p.startSize = {0.05f, 0.08f};
    p.startColor = Color(1, 1, 1, 0.7f);
    p.startColor2 = Color(1, 1, 1, 0.4f);
    // Local space makes the streaks move with the host instead of trailing behind it.
    p.simulationSpace = ParticleSpace::Local;
    p.renderMode = ParticleRenderMode::Stretched;
    // Length at birth runs from 0.05 × 4 + 30 × 0.05 = 1.7 units to 0.08 × 4 + 40 × 0.05 = 2.32.
    p.lengthScale = 4.0f;
    p.velocityScale = 0.05f;
    p.colorOverLifetimeEnd = Color(1, 1, 1, 0);
    return p;
}

ParticleSystem& ParticlePresets::Sparks(GameObject& host)
{
    ParticleSystem& p = Added(host);
    // Emission ends at 0.5 s, but sparks can last 0.7 s, and the system counts as playing until
    // they are gone.
    p.duration = 0.5f;
    p.looping = false;
    p.rateOverTime = 0.0f;
    p.bursts = {{0.0f, 40, 1, 0.1f}};
    p.shape = ParticleShape::Sphere;
    p.shapeRadius = 0.2f;
    p.startSpeed = {6.0f, 14.0f};
    p.startLifetime = {0.3f, 0.7f};
    p.startSize = {0.08f, 0.15f};
    p.startColor = Color::FromRGB(0xFFD24A);
    p.startColor2 = Color::FromRGB(0xFF7A1F);
    p.gravityModifier = 1.0f;
    p.simulationSpace = ParticleSpace::World;
    p.renderMode = ParticleRenderMode::Stretched;
    p.lengthScale = 1.0f;
    p.velocityScale = 0.04f;
    p.additive = true;
    p.colorOverLifetimeEnd = Color(1, 0.6f, 0.3f, 0);
    return p;
}

} // namespace engine
