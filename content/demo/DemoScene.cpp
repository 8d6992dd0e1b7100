/*
 * Builds the engine demo in code: render settings, sun, camera, ground and a few plain shapes.
 * Each shape comes from one helper, and the ones that move are handed to a DemoDirector, which
 * animates them. The director is created before its shapes, and its fields must be filled before
 * its Start runs, because Start looks at spinner, pulser and slider just once.
 */
#include "content/Content.h"
#include "content/demo/DemoDirector.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// Takes over the mesh and places the object relative to its parent, or in the world without one.
// The material stays white because the callers give the colour to the mesh.
GameObject& Shape(const std::string& name, engine::MeshPtr mesh, const Vector3& at, engine::Transform* parent = nullptr)
{
    auto& go = GameObject::Create(name, parent);
    go.transform().SetLocalPosition(at);
    go.AddComponent<engine::MeshFilter>(std::move(mesh));
    go.AddComponent<engine::MeshRenderer>(engine::Material::Create(Color::white()));
    return go;
}

} // namespace

void DemoScene(engine::Scene&)
{
    auto& settings = engine::RenderSettings::Get();
    // The settings are shared between scenes, so the reset clears what an earlier one left; the
    // fog distances must come after it.
    settings.Reset();
    settings.fogStartDistance = 60.0f;
    settings.fogEndDistance = 200.0f;

    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    settings.sun = &sun.AddComponent<engine::Light>();

    auto& camera = GameObject::Create("Main Camera");
    camera.tag = "MainCamera";
    camera.transform().SetPosition({0.0f, 9.0f, -18.0f});
    camera.transform().LookAt({0.0f, 1.5f, 0.0f});
    camera.AddComponent<engine::Camera>();

    Shape("Ground", engine::MeshBuilder::PlaneGrid(40.0f, 40.0f, 8, 8, Color::FromRGB(0x7CC05A)), {});

    auto& director = GameObject::Create("Demo").AddComponent<DemoDirector>();
    const Color blockColors[] = {Color::FromRGB(0xE53935), Color::FromRGB(0xFDD835), Color::FromRGB(0x1E88E5),
                                 Color::FromRGB(0x8E24AA)};
    for (int i = 0; i < 4; ++i) {
        // The blocks stand at x -4.5, -1.5, 1.5 and 4.5. Their height of 0.5 is also where
        // DropNextBlock ends a drop, so a block comes back to its place.
        auto& block = Shape("Block" + std::to_string(i), engine::MeshBuilder::Box({1.5f, 1.0f, 1.5f}, blockColors[i]),
                            {-4.5f + 3.0f * static_cast<float>(i), 0.5f, 5.0f});
        director.blocks.push_back(&block);
    }
    director.spinner = &Shape("Spinner", engine::MeshBuilder::Box({3.0f, 0.6f, 0.6f}, Color::FromRGB(0xFB8C00)),
                              {-5.0f, 2.0f, 0.0f});
    director.pulser = &Shape("Pulser", engine::MeshBuilder::Sphere(1.0f, 10, 6, Color::FromRGB(0x43A047)),
                             {5.0f, 1.5f, 0.0f});
    director.slider = &Shape("Slider", engine::MeshBuilder::Cone(0.8f, 2.0f, 8, Color::FromRGB(0x00ACC1)),
                             {0.0f, 1.0f, -3.0f});
}

} // namespace content
