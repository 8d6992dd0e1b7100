// Frame cost of a race-sized scene in a 540x960 window: 300 objects of 500 triangles (150,000 in all,
// a fifth of them in view), 5 particle systems, sky, sun and fog. Run it under xvfb-run.
// The window lets Mesa run GL on its own thread, so cull_submit is what the game's thread spends; run with
// mesa_glthread=false to see it with the driver's vertex work done inline.
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace engine;

// The constructor opens the window, fills the scene and warms it up. If the window fails to open
// it returns early with ok false, the reason in error and no objects, so check ok before running
// frames. The backend is declared after the engine and is therefore destroyed before it.
struct RenderScene {
    Engine engine;
    SdlBackend backend;
    std::string error;
    bool ok = false;
    int triangles = 0;
    int objects = 0;

    RenderScene()
    {
        Debug::SetConsoleEnabled(false);
        BackendOptions options;
        options.width = 540;
        options.height = 960;
        // With vsync on, frames would wait for the display and the times would show its refresh
        // rate instead of the work.
        options.vsync = false;
        ok = backend.Open(engine, options, error);
        if (!ok)
            return;
        RenderSettings& rs = RenderSettings::Get();
        rs.fogStartDistance = 300.0f;
        rs.fogEndDistance = 2500.0f;

        auto& sun = GameObject::Create("Sun");
        sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
        sun.AddComponent<Light>();
        auto& cam = GameObject::Create("Main Camera");
        cam.tag = "MainCamera";
        cam.transform().SetPosition({0.0f, 12.0f, 0.0f});
        cam.transform().SetEulerAngles({8.0f, 0.0f, 0.0f});
        cam.AddComponent<Camera>().farClipPlane = 3000.0f;

        // Four low-poly props of 500 triangles each.
        std::vector<MeshPtr> meshes = {
            MeshBuilder::Sphere(6.0f, 25, 11, Color::FromRGB(0x5DA34A)),
            MeshBuilder::Cylinder(4.0f, 14.0f, 125, Color::FromRGB(0x8B5A2B)),
            MeshBuilder::Cone(6.0f, 16.0f, 250, Color::FromRGB(0x2F7D32)),
            MeshBuilder::Capsule(3.0f, 12.0f, 25, 5, Color::FromRGB(0xC94C4C)),
        };
        // Meshes repeat every four props and materials every two, so spheres and cones always get
        // the first material, cylinders and capsules the second.
        std::vector<MaterialPtr> materials = {Material::Create(Color::white()),
                                              Material::Create(Color::white(), Shading::Smooth)};
        for (int i = 0; i < 300; ++i) {
            auto& go = GameObject::Create("Prop");
            // One prop in five, 60 of the 300, goes in front of the camera at z = 0; the other 240
            // go behind it and give culling something to reject.
            bool inView = i % 5 == 0;
            float row = static_cast<float>(i / 5);
            float side = static_cast<float>((i % 2) * 2 - 1);
            // Props in front stand 10 to 64 to either side, leaving the middle open, and reach
            // from z = 60 to 1,830, within the far plane of 3,000. For i = 5, side is 1 and row is
            // 1, which gives x = 55, z = 90.
            Vector3 at = inView ? Vector3{side * (10.0f + static_cast<float>(i % 7) * 9.0f), 0.0f, 60.0f + row * 30.0f}
                                : Vector3{side * 40.0f * static_cast<float>(i % 9), 0.0f, -60.0f - row * 40.0f};
            go.transform().SetPosition(at);
            MeshPtr mesh = meshes[static_cast<size_t>(i) % meshes.size()];
            go.AddComponent<MeshFilter>(mesh);
            go.AddComponent<MeshRenderer>(materials[static_cast<size_t>(i) % materials.size()]);
            triangles += mesh->triangleCount();
            ++objects;
        }
        for (int i = 0; i < 5; ++i) {
            auto& go = GameObject::Create("Fx");
            go.transform().SetPosition({static_cast<float>(i - 2) * 12.0f, 1.0f, 40.0f + 10.0f * static_cast<float>(i)});
            // Even i makes speed lines and odd i dust: three of the first, two of the second.
            ParticleSystem& p = i % 2 ? ParticlePresets::Dust(go) : ParticlePresets::SpeedLines(go);
            p.Play();
        }
        // Warm up: shaders, uploads, particles up to their steady count.
        for (int i = 0; i < 60; ++i)
            backend.RunFrame();
    }
};

// Built on the first call and kept until the program ends. The benchmark calls it ahead of its
// timed loop, so opening the window and warming up are not measured.
RenderScene& Scene()
{
    static RenderScene scene;
    return scene;
}

// Takes a copy because sorting reorders it. For an even count it returns the upper of the two
// middle values: with 300 samples, the 151st smallest.
double Median(std::vector<double> v)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void BM_RenderFrame(benchmark::State& state)
{
    RenderScene& s = Scene();
    if (!s.ok) {
        state.SkipWithError(("no window: " + s.error).c_str());
        return;
    }
    // Drops earlier frames, such as the warm-up, from the frame statistics.
    s.backend.frameStats().Clear();
    std::vector<double> submit, submitCpu, cull, driver;
    int drawn = 0, drawnTriangles = 0, particles = 0;
    for (auto _ : state) {
        s.backend.RunFrame();
        const RenderStats& st = Renderer::Get().stats();
        submit.push_back(st.cullAndSubmitMs);
        submitCpu.push_back(st.cullAndSubmitCpuMs);
        cull.push_back(st.cullMs);
        driver.push_back(st.driverDrawMs);
        // These three are overwritten on each pass, so the counters show the last frame, while the
        // times are medians over all frames.
        drawn = st.renderersDrawn;
        drawnTriangles = st.triangles;
        particles = st.particles;
    }
    state.counters["median_frame_ms"] = s.backend.frameStats().MedianMs();
    state.counters["p95_frame_ms"] = s.backend.frameStats().Percentile95Ms();
    state.counters["cull_submit_ms"] = Median(submit);
    state.counters["cull_submit_cpu_ms"] = Median(submitCpu);
    state.counters["cull_ms"] = Median(cull);
    state.counters["driver_draw_ms"] = Median(driver);
    // A difference of two medians, which may come from different frames, so it is not the median
    // of the per-frame differences.
    state.counters["engine_submit_ms"] = Median(submit) - Median(driver);
    state.counters["objects"] = s.objects;
    state.counters["scene_tris"] = s.triangles;
    state.counters["drawn_objects"] = drawn;
    state.counters["drawn_tris"] = drawnTriangles;
    state.counters["particles"] = particles;
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();
