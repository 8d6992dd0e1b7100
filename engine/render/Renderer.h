#pragma once
#include "engine/core/EngineSystem.h"
#include "engine/render/RenderStats.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;
class PostProcessVolume;

// Draws every camera's view: sky, enabled renderers of active objects inside the view (frustum culled,
// opaque then transparent), particles, world-space UI, the vignette, then the screen UI on top.
// Without graphics (the headless backend) it still culls and counts, so the statistics mean the same.
class Renderer final : public EngineSystem {
public:
    Renderer();
    ~Renderer() override;

    // The running engine's renderer.
    static Renderer& Get();

    // Call with the GL context current. gles: the context is OpenGL ES 3.0 (else 3.3 core).
    bool InitGraphics(bool gles, std::string& error);
    // Frees the GL objects; call while the context is still current.
    void ShutdownGraphics();
    bool graphicsReady() const;
    bool gles() const;

    void AfterLateUpdate() override; // steps the particle systems
    void Render() override;

    // Without graphics the frame is still culled and counted unless this is off (simulation runs,
    // where nobody reads the counts).
    bool cullWithoutGraphics = true;

    // Called at the start of every frame drawn with graphics, before its first GL call: a window that
    // shows its frames one step late presents the previous one here.
    std::function<void()> beforeDraw;

    const RenderStats& stats() const { return lastStats; }
    // The frame just drawn, RGBA, top row first. Read it before the buffers swap.
    std::vector<std::uint8_t> ReadPixels(int& width, int& height) const;

    // Components register themselves while enabled on an active object.
    void Add(MeshRenderer& r);
    void Remove(MeshRenderer& r);
    void Add(Camera& c);
    void Remove(Camera& c);
    void Add(Light& l);
    void Remove(Light& l);
    void Add(ParticleSystem& p);
    void Remove(ParticleSystem& p);
    void Add(PostProcessVolume& v);
    void Remove(PostProcessVolume& v);
    const std::vector<Camera*>& cameras() const { return cameraList; }
    const std::vector<Light*>& lights() const { return lightList; }
    const std::vector<ParticleSystem*>& particleSystems() const { return particleList; }
    // The vignette darkness the frame uses (0 none .. 1 full), from the enabled volumes.
    float EffectiveVignette() const;

private:
    struct Gpu;
    void Cull(Camera& camera, std::vector<MeshRenderer*>& visible, RenderStats& s) const;

    // In the order they joined; one leaving leaves a hole (null) until enough holes make a pass worth it.
    std::vector<MeshRenderer*> rendererList;
    std::unordered_map<const MeshRenderer*, size_t> rendererSlots;
    size_t rendererHoles = 0;
    std::vector<Camera*> cameraList;
    std::vector<Light*> lightList;
    std::vector<ParticleSystem*> particleList;
    std::vector<PostProcessVolume*> volumeList;
    std::unique_ptr<Gpu> gpu;
    RenderStats lastStats;
    std::vector<MeshRenderer*> visibleScratch;
};

} // namespace engine
