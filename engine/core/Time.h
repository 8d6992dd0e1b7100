#pragma once

namespace engine {

// The clocks of the running engine.
class Time {
public:
    // Scaled frame time; inside a fixed step it reads as the step length.
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static int frameCount();
    static bool inFixedTimeStep();
};

} // namespace engine
