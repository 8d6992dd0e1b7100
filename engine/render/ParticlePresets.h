#pragma once

namespace engine {

class GameObject;
class ParticleSystem;

// Ready-made effects: each adds a configured, stopped ParticleSystem to the object.
class ParticlePresets final {
public:
    // A burst of coloured paper that tumbles and falls (celebrations).
    static ParticleSystem& Confetti(GameObject& host);
    // A soft puff of dust thrown up behind a wheel; emits while playing.
    static ParticleSystem& Dust(GameObject& host);
    // Thin streaks rushing past the camera at speed; emits while playing.
    static ParticleSystem& SpeedLines(GameObject& host);
    // A short shower of bright sparks (impacts).
    static ParticleSystem& Sparks(GameObject& host);
};

} // namespace engine
