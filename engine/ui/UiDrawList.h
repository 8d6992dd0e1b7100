#pragma once
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector.h"

#include <cstdint>
#include <vector>

namespace engine {

// What the UI hands the renderer each frame. Nothing else of the UI reaches the GPU.
//
// The renderer gets the lists from the engine's UiSystem (engine/ui/UiSystem.h):
//     const std::vector<UiDrawList>& UiSystem::CollectDrawLists(int windowW, int windowH);
//     const UiTexture& UiSystem::FontAtlas();
// once per frame, after the 3D scene is drawn, and draws every list in order.
//
// Drawing rules:
// - Triangle lists, 32-bit indices into the list's own vertices. Straight (not premultiplied) alpha:
//   blend SRC_ALPHA, ONE_MINUS_SRC_ALPHA. No face culling (world canvases may be seen from behind).
// - texture 0: plain white, the fragment is the vertex colour.
//   texture 1: the font atlas, the fragment is vec4(color.rgb, color.a * atlas.r); uv in 0..1.
// - Screen lists (worldSpace false): positions are window pixels, origin top-left, y down; draw with an
//   orthographic projection of the window, no depth test, on top of everything.
// - World lists (worldSpace true): positions are the canvas's local units, x right, y up, z = 0;
//   model maps them to the world. Draw them with the main camera's view and projection, depth test on,
//   depth write off, after the opaque scene, before the screen lists.
struct UiVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

struct UiDrawBatch {
    int texture = 0; // 0 plain white, 1 font atlas
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiDrawBatch> batches;
    bool worldSpace = false;
    Matrix4x4 model; // world canvases only
};

// One-channel coverage texture (the glyph atlas), rows top to bottom, width * height bytes.
// version grows whenever the pixels change: upload again when it differs from the uploaded one.
struct UiTexture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> alpha;
    std::uint64_t version = 0;
    // The version that last wrote each row: a reader holding an older version sends only newer rows.
    std::vector<std::uint64_t> rowVersion;
};

} // namespace engine
