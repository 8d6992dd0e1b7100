/*
 * Simulates one pool of particles, held in live, which the Renderer steps once per frame while the
 * component is enabled. Play starts a cycle; Simulate ages and moves the particles, then emits
 * from the steady rate and the bursts, and every birth goes through EmitOne. Two flags steer it:
 * emitting ends with the cycle of a one-shot effect, while playing lasts until its last particle
 * is gone. Play sizes burstCyclesDone from bursts, so bursts must be filled in before it is
 * called.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
std::uint32_t seedCounter = 0x1234567u;
} // namespace

void ParticleSystem::Awake()
{
    // Each system its own sequence, so that effects never shift the game's random numbers.
    seedCounter = seedCounter * 1664525u + 1013904223u;
    // The shift generator in Random01 would stay at zero for ever, so the lowest bit is forced on.
    rng = seedCounter | 1u;
}

void ParticleSystem::OnEnable()
{
    gameObject().engine().GetOrAddSystem<Renderer>().Add(*this);
    if (playOnAwake && !playing && live.empty())
        Play();
}

void ParticleSystem::OnDisable()
{
    gameObject().engine().GetOrAddSystem<Renderer>().Remove(*this);
    // A disabled effect ends, as a deactivated object's effects do.
    playing = false;
    live.clear();
}

float ParticleSystem::Random01()
{
    rng ^= rng << 13;
    rng ^= rng >> 17;
    rng ^= rng << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never 1.
    return static_cast<float>(rng >> 8) / static_cast<float>(1u << 24);
}

float ParticleSystem::RandomRange(float a, float b) { return a + (b - a) * Random01(); }

void ParticleSystem::Play()
{
    // A one-shot effect that has finished emitting passes this test, so it can be restarted while
    // its old particles still fly.
    if (playing && emitting)
        return;
    playing = true;
    emitting = true;
    cycleTime = 0.0f;
    emitDebt = 0.0f;
    burstCyclesDone.assign(bursts.size(), 0);
}

void ParticleSystem::Stop(bool clear)
{
    playing = false;
    emitting = false;
    if (clear)
        live.clear();
}

void ParticleSystem::Clear() { live.clear(); }

void ParticleSystem::Emit(int count)
{
    for (int i = 0; i < count; ++i)
        EmitOne();
}

void ParticleSystem::EmitOne()
{
    // At the cap a birth is dropped, not postponed.
    if (static_cast<int>(live.size()) >= maxParticles)
        return;
    Particle p;
    Vector3 pos{}, dir{0, 0, 1};
    switch (shape) {
    case ParticleShape::Point:
        dir = Vector3{RandomRange(-1, 1), RandomRange(-1, 1), RandomRange(-1, 1)};
        break;
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
        Vector3 d;
        // Points outside the unit ball are drawn again to keep directions even, and those near the
        // centre because they give no usable direction.
        do {
            d = {RandomRange(-1, 1), RandomRange(-1, 1), RandomRange(-1, 1)};
        } while (d.sqrMagnitude() > 1.0f || d.sqrMagnitude() < 1e-6f);
        if (shape == ParticleShape::Hemisphere && d.z < 0.0f)
            d.z = -d.z;
        pos = d * shapeRadius;
        dir = d;
        break;
    }
    case ParticleShape::Cone: {
        float a = RandomRange(0.0f, 2.0f * Mathf::PI);
        // The square root spreads births evenly over the disc. r also sets the tilt: with a
        // shapeAngle of 35 a particle on the rim leaves at 35°, one in the middle straight ahead.
        float r = std::sqrt(Random01());
        pos = Vector3{std::cos(a) * r * shapeRadius, std::sin(a) * r * shapeRadius, 0.0f};
        float spread = std::tan(Mathf::Clamp(shapeAngle, 0.0f, 89.0f) * Mathf::Deg2Rad);
        dir = Vector3{std::cos(a) * r * spread, std::sin(a) * r * spread, 1.0f};
        break;
    }
    case ParticleShape::Box:
        pos = {RandomRange(-0.5f, 0.5f) * shapeBoxSize.x, RandomRange(-0.5f, 0.5f) * shapeBoxSize.y,
               RandomRange(-0.5f, 0.5f) * shapeBoxSize.z};
        dir = Vector3::forward();
        break;
    }
    dir = dir.normalized();
    if (dir.sqrMagnitude() == 0.0f)
        dir = Vector3::forward();
    Vector3 vel = dir * RandomRange(startSpeed.x, startSpeed.y);
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        pos = t.TransformPoint(pos);
        vel = t.TransformDirection(vel);
    }
    p.position = pos;
    p.velocity = vel;
    p.color = Color::Lerp(startColor, startColor2, Random01());
    p.size = RandomRange(startSize.x, startSize.y);
    p.rotation = RandomRange(startRotation.x, startRotation.y);
    p.angularVelocity = RandomRange(angularVelocity.x, angularVelocity.y);
    p.lifetime = std::max(RandomRange(startLifetime.x, startLifetime.y), 1e-3f);
    live.push_back(p);
}

void ParticleSystem::Simulate(float dt)
{
    if (dt <= 0.0f)
        return;
    // Age and move the living first, so that newly born particles start where they were born.
    Vector3 gravity = Vector3::down() * (9.81f * gravityModifier);
    // Local particles are stored in the object's space, so the downward pull has to be turned into
    // it.
    if (simulationSpace == ParticleSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    // Drag 1.2 over a step of 0.02 s keeps 0.976 of the velocity; the floor at 0 stops a long step
    // from reversing the motion.
    float keep = drag > 0.0f ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    size_t out = 0;
    for (size_t i = 0; i < live.size(); ++i) {
        Particle p = live[i];
        p.age += dt;
        if (p.age >= p.lifetime)
            continue;
        p.velocity = (p.velocity + gravity * dt) * keep;
        p.position += p.velocity * dt;
        p.rotation += p.angularVelocity * dt;
        live[out++] = p;
    }
    live.resize(out);

    if (!playing)
        return;
    cycleTime += dt;
    if (emitting) {
        emitDebt += rateOverTime * dt;
        // The fraction carries over: 25 per second at 0.016 s adds 0.4 a step, so the third step
        // emits one particle and leaves 0.2.
        int n = static_cast<int>(emitDebt);
        emitDebt -= static_cast<float>(n);
        Emit(n);
        for (size_t b = 0; b < bursts.size(); ++b) {
            const ParticleBurst& burst = bursts[b];
            int cycles = std::max(burst.cycles, 1);
            while (burstCyclesDone[b] < cycles) {
                float at = burst.time + static_cast<float>(burstCyclesDone[b]) * burst.interval;
                if (at > cycleTime)
                    break;
                Emit(burst.count);
                ++burstCyclesDone[b];
            }
        }
    }
    if (cycleTime >= duration) {
        if (looping) {
            // The overshoot is kept so that loops do not drift.
            cycleTime -= duration;
            burstCyclesDone.assign(bursts.size(), 0);
        } else {
            emitting = false;
            // Held at the end so that this branch runs again on later steps until live is empty.
            cycleTime = duration;
            if (live.empty())
                playing = false;
        }
    }
}

} // namespace engine
