#pragma once

namespace engine {

// Every timer (waits, delayed calls, tween delays and durations, delayed destruction, holds) counts as
// due once its clock is within this of the target. Targets are float seconds and frame steps are
// rounded, so a clock that whole frames bring exactly to a target can stop a few ulps short of it;
// without the slack a 0.05 s wait would take a fourth frame at 60 fps. 10 us is far above that
// rounding for any wait under a minute and far below a whole frame even at 1,000 fps.
inline constexpr double timerSlack = 1e-5;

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
