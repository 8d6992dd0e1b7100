#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {

class CameraBrain;
class VirtualCamera;

// Runs the virtual cameras and brains after every LateUpdate, and keeps the shake impulses.
class CameraRig final : public EngineSystem {
public:
    static CameraRig& Get();

    void AfterLateUpdate() override;

    // The enabled view that should be live: highest priority, the latest activated on ties.
    VirtualCamera* HighestPriority() const;

    // Shake of all impulses at a time of the scaled (or real) clock; false when none is running then.
    void AddImpulse(float force, float amplitude, float rotationAmplitude, float frequency, float duration);
    bool ShakeAt(double time, bool unscaled, Vector3& position, Vector3& euler) const;
    int activeImpulses() const { return static_cast<int>(impulses.size()); }

    void Add(VirtualCamera& v);
    void Remove(VirtualCamera& v);
    void Add(CameraBrain& b);
    void Remove(CameraBrain& b);
    const std::vector<VirtualCamera*>& virtualCameras() const { return cams; }
    const std::vector<CameraBrain*>& cameraBrains() const { return brains; }

private:
    struct Impulse {
        double start;         // scaled clock
        double startUnscaled; // real clock
        float force, amplitude, rotationAmplitude, frequency, duration;
        float phase[6];
    };
    std::vector<VirtualCamera*> cams;
    std::vector<CameraBrain*> brains;
    std::vector<Impulse> impulses;
    std::uint64_t stamp = 0;
    std::uint32_t noiseState = 0x9E3779B9u;
    friend class VirtualCamera;
};

} // namespace engine
