#pragma once

namespace engine {

// What the renderer did in its last frame.
struct RenderStats {
    int renderers = 0;        // enabled renderers of active objects with a mesh, per camera
    int renderersDrawn = 0;   // of those, inside the view
    int renderersCulled = 0;  // of those, outside it
    int drawCalls = 0;
    int triangles = 0;
    int particleSystems = 0;
    int particles = 0;
    int cameras = 0;
    // Time spent culling and issuing the frame's GL calls (the GPU's work excluded), on the wall clock:
    // it includes any wait inside the driver for the previous frame. With the driver on its own thread
    // (Mesa's GL thread) the calls are only recorded here.
    double cullAndSubmitMs = 0.0;
    // The same span counted in this thread's CPU time: waits excluded.
    double cullAndSubmitCpuMs = 0.0;
    // Of that, the culling alone.
    double cullMs = 0.0;
    // Of that, the time inside the driver's draw calls (an inline software renderer shades vertices there).
    double driverDrawMs = 0.0;
};

} // namespace engine
