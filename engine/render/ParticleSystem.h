#pragma once
#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {

enum class ParticleSpace { Local, World };
enum class ParticleShape { Point, Sphere, Hemisphere, Cone, Box };
enum class ParticleRenderMode { Billboard, Stretched };

struct ParticleBurst {
    float time = 0.0f; // seconds into the cycle
    int count = 10;
    int cycles = 1;
    float interval = 0.1f;
};

struct Particle {
    Vector3 position{}; // in the simulation space
    Vector3 velocity{};
    Color color = Color::white();
    float size = 1.0f;
    float rotation = 0.0f;        // degrees about the view axis
    float angularVelocity = 0.0f; // degrees per second
    float age = 0.0f;
    float lifetime = 1.0f;
};

// Emits camera-facing quads (bursts and a steady rate) that fly, fall, fade and shrink.
// Ranges are (min, max) pairs picked at random per particle. It steps after every LateUpdate.
class ParticleSystem final : public Component {
public:
    // Main.
    float duration = 5.0f;
    bool looping = true;
    bool playOnAwake = true;
    Vector2 startLifetime{1.0f, 1.0f};
    Vector2 startSpeed{5.0f, 5.0f};
    Vector2 startSize{1.0f, 1.0f};
    Color startColor = Color::white();
    Color startColor2 = Color::white(); // each particle picks between startColor and this
    Vector2 startRotation{0.0f, 0.0f};
    Vector2 angularVelocity{0.0f, 0.0f};
    float gravityModifier = 0.0f; // × 9.81 units/s² downward
    float drag = 0.0f;            // fraction of velocity lost per second
    ParticleSpace simulationSpace = ParticleSpace::Local;
    int maxParticles = 1000;
    bool useUnscaledTime = false;
    // Emission.
    float rateOverTime = 10.0f;
    std::vector<ParticleBurst> bursts;
    // Shape: where particles start and which way they fly (+z of the object for the cone).
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1.0f;
    float shapeAngle = 25.0f;
    Vector3 shapeBoxSize{1.0f, 1.0f, 1.0f};
    // Over lifetime: multipliers blended from start to end.
    Color colorOverLifetimeStart = Color::white();
    Color colorOverLifetimeEnd = Color::white();
    float sizeOverLifetimeStart = 1.0f;
    float sizeOverLifetimeEnd = 1.0f;
    // Rendering.
    ParticleRenderMode renderMode = ParticleRenderMode::Billboard;
    float lengthScale = 2.0f;    // stretched: length = size × lengthScale + speed × velocityScale
    float velocityScale = 0.0f;
    bool additive = false;
    // Soft round puffs instead of flat quads (dust, smoke).
    bool roundParticles = false;

    void Play();
    // Stops emitting; the living particles live on unless clear is set.
    void Stop(bool clear = false);
    void Clear();
    void Emit(int count);
    // Steps the system by dt seconds (the engine does this every frame).
    void Simulate(float dt);
    // Reseeds the system's own random numbers (it never draws from the game's shared generator).
    void SetRandomSeed(std::uint32_t seed) { rng = seed ? seed : 1u; }

    bool isPlaying() const { return playing; }
    bool isEmitting() const { return playing && emitting; }
    // Playing or still showing particles.
    bool IsAlive() const { return playing || !live.empty(); }
    int particleCount() const { return static_cast<int>(live.size()); }
    const std::vector<Particle>& particles() const { return live; }
    float time() const { return cycleTime; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void EmitOne();
    float RandomRange(float a, float b);
    float Random01();

    std::vector<Particle> live;
    bool playing = false;
    bool emitting = false;
    float cycleTime = 0.0f;
    float emitDebt = 0.0f;
    std::vector<int> burstCyclesDone;
    std::uint32_t rng = 0x2545F491u;
};

} // namespace engine
