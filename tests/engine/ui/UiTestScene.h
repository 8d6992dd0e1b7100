/*
 * Gives each UI test its own engine, a 1080×1920 window and one canvas, with helpers to add
 * images, measure what is drawn and feed pointer input. The measuring helpers collect the draw
 * lists afresh on each call, so a test can change an object and measure again at once. Pointer
 * helpers merely queue events; Step runs the frame that handles them.
 */
#pragma once
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// An engine with one screen canvas on a window of a chosen size.
class UiTestScene : public ::testing::Test {
protected:
    // The member has the same name as the namespace. Types written engine::X still resolve,
    // because a name before :: is looked up among namespaces and types, not variables.
    engine::Engine engine;
    // Null until SetUp has run, so a derived fixture must call the base SetUp before it adds
    // anything.
    engine::Canvas* canvas = nullptr;

    void SetUp() override
    {
        // This size gives a scale of 1 and no bars, so canvas units and pixels match unless a test
        // picks another window.
        SetWindow(1080, 1920);
        canvas = &engine.CreateGameObject("Canvas").AddComponent<engine::Canvas>();
    }

    void SetWindow(int w, int h)
    {
        // Stores the size only; the measuring helpers read it back on their next call.
        auto& screen = engine.GetOrAddSystem<engine::Screen>();
        screen.pixelWidth = w;
        screen.pixelHeight = h;
    }
    int windowW() { return engine.GetOrAddSystem<engine::Screen>().pixelWidth; }
    int windowH() { return engine.GetOrAddSystem<engine::Screen>().pixelHeight; }

    // Dereferenced without a check, so the UI system must already exist.
    engine::UiSystem& ui() { return *engine.GetSystem<engine::UiSystem>(); }

    // An image of a size at an anchor point of the parent (canvas units, y up).
    engine::Image& AddImage(const char* name, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size,
                            engine::Transform* parent = nullptr)
    {
        auto& go = engine.CreateGameObject(name, parent ? parent : &canvas->transform());
        auto& rect = go.AddComponent<engine::UiRect>();
        // The anchor serves as the pivot too: {1, 1} at position {0, 0} puts the image's own
        // top-right corner on its parent's.
        rect.SetAnchored(anchor, position, size);
        return go.AddComponent<engine::Image>();
    }

    // Window-pixel bounds of every vertex of the screen lists: {minX, minY, maxX, maxY}.
    struct Bounds {
        // Starts inside out, so the first vertex replaces all four values. If nothing is drawn,
        // min stays greater than max.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    };
    Bounds DrawnBounds()
    {
        Bounds b;
        for (const auto& list : ui().CollectDrawLists(windowW(), windowH()))
            for (const auto& v : list.vertices) {
                b.minX = std::min(b.minX, v.position.x);
                b.minY = std::min(b.minY, v.position.y);
                b.maxX = std::max(b.maxX, v.position.x);
                b.maxY = std::max(b.maxY, v.position.y);
            }
        return b;
    }

    // Total area of the triangles of one texture in the draw lists (window pixels²).
    float DrawnArea(int texture = 0)
    {
        float area = 0.0f;
        for (const auto& list : ui().CollectDrawLists(windowW(), windowH()))
            for (const auto& batch : list.batches) {
                if (batch.texture != texture)
                    continue;
                // Three indices make a triangle. The batch gives a range of the index array, whose
                // entries in turn point into the list's vertices.
                for (std::uint32_t i = batch.firstIndex; i < batch.firstIndex + batch.indexCount; i += 3) {
                    auto a = list.vertices[list.indices[i]].position;
                    auto b = list.vertices[list.indices[i + 1]].position;
                    auto c = list.vertices[list.indices[i + 2]].position;
                    // Half the cross product of two edges. The absolute value lets triangles of
                    // either winding add up; overlapping ones count twice.
                    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
                }
            }
        return area;
    }

    // Points are window pixels, y down; a canvas point has to be converted first.
    void Press(engine::Vector2 p) { engine.input().QueueEvent({engine::PointerEvent::Type::Down, p}); }
    void Release(engine::Vector2 p) { engine.input().QueueEvent({engine::PointerEvent::Type::Up, p}); }
    void Drag(engine::Vector2 p) { engine.input().QueueEvent({engine::PointerEvent::Type::Move, p}); }
    void Step() { engine.Frame(1.0 / 60.0); }
};
