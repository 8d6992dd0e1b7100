#pragma once

namespace engine {

class GameObject;

// A part of the engine that joins the frame at fixed points (physics, camera rig, renderer, audio).
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // After input, before any fixed step.
    virtual void BeginFrame() {}
    // After every behaviour's FixedUpdate of one fixed step: step the simulation and deliver its events.
    virtual void FixedStep(float /*stepLength*/) {}
    // After every LateUpdate.
    virtual void AfterLateUpdate() {}
    // Draws the frame, when there is something to draw on.
    virtual void Render() {}
    // The object is about to be destroyed (its components are still there).
    virtual void OnObjectDestroyed(GameObject&) {}
};

} // namespace engine
