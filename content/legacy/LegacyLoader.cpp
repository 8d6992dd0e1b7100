/*
 * Sets up the opening scene of the glider mode in one pass: render settings and sun, the services,
 * a still backdrop of hills and a glider, the camera, then the title and play button. Nothing is
 * kept for later; what happens next is up to the components added here. Order matters in places:
 * the canvas must exist before its labels and button, and the LevelLoader before the listener that
 * calls StartLevel on it.
 */
#include "content/legacy/LegacyHud.h"
#include "content/legacy/LegacyScenes.h"
#include "content/ServiceObjects.h"
#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/legacy/LevelLoader.h"
#include "game/legacy/LoadData.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;

void BuildLegacyLoader(engine::Scene&, const RaceOptions&)
{
    auto& settings = engine::RenderSettings::Get();
    // The settings are one shared object, so they are reset first; a value not set below would
    // otherwise carry over from an earlier scene.
    settings.Reset();
    settings.skybox = engine::SkyMaterial::Create(Color::FromRGB(0x1A237E), Color::FromRGB(0xFFAB91), Color::FromRGB(0x4E342E));
    settings.fogColor = Color::FromRGB(0xFFCCBC);
    // Seen from the camera, the glider 60 away stays clear of the fog, while the hills at 260 and
    // beyond begin to fade into it.
    settings.fogStartDistance = 200;
    settings.fogEndDistance = 900;
    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({20, -40, 0});
    settings.sun = &sun.AddComponent<engine::Light>();

    // The services the levels call on live from here to the end of the run.
    BootServices();

    auto& scenery = GameObject::Create("Hills");
    for (int i = 0; i < 9; ++i) {
        float x = -160.0f + 40.0f * static_cast<float>(i);
        // The remainder runs 0, 3, 2, 1 and round again, so neighbours differ: 40, 115, 90, 65,
        // then 40 once more.
        float h = 40.0f + 25.0f * static_cast<float>((i * 7) % 4);
        MeshObject("Hill", MeshBuilder::Cone(45, h, 7, Color::FromRGB(i % 2 ? 0x5D4037 : 0x6D4C41)), &scenery.transform(),
                   {x, h * 0.5f - 20.0f, 260.0f + 30.0f * static_cast<float>(i % 3)});
    }
    auto& glider = Child("Glider", &scenery.transform(), {0, 8, 60});
    glider.transform().SetEulerAngles({-12, 150, 8});
    MeshObject("Wing", MeshBuilder::Box({22, 0.4f, 7}, Color::FromRGB(0x1E88E5)), &glider.transform());
    MeshObject("Board", MeshBuilder::Box({6, 0.8f, 12}, Color::FromRGB(0x37474F)), &glider.transform(), {0, -11, 0});
    // Centred at -5.5 and 11 long, the mast spans exactly from the wing at 0 to the board at -11.
    MeshObject("Mast", MeshBuilder::Cylinder(0.3f, 11, 6, Color::FromRGB(0x263238)), &glider.transform(), {0, -5.5f, 0});

    auto& cameraObject = GameObject::Create("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetPosition({0, 10, 0});
    cameraObject.AddComponent<engine::Camera>().fieldOfView = 60;

    auto& canvas = GameObject::Create("LoaderCanvas");
    canvas.AddComponent<engine::Canvas>();
    auto& titleObject = Child("Title", &canvas.transform());
    titleObject.AddComponent<engine::UiRect>().SetAnchored({0.5f, 0.75f}, {0, 0}, {1000, 300});
    auto& title = titleObject.AddComponent<engine::Text>();
    title.text = "DOWNHILL\nGLIDERS";
    title.fontSize = 150;
    title.fontStyle = engine::FontStyle::Bold;
    title.color = Color::FromRGB(0xFFF3E0);
    title.outlineWidth = 10;
    title.raycastTarget = false;
    auto& hintObject = Child("Hint", &canvas.transform());
    hintObject.AddComponent<engine::UiRect>().SetAnchored({0.5f, 0.12f}, {0, 0}, {900, 100});
    auto& hint = hintObject.AddComponent<engine::Text>();
    hint.text = "Loading your run...";
    hint.fontSize = 52;
    hint.raycastTarget = false;

    auto& loaderObject = GameObject::Create("Loader");
    loaderObject.AddComponent<LoadData>();
    auto& firstLevel = loaderObject.AddComponent<LevelLoader>();
    auto& play = LegacyButton("PlayFromStart", &canvas.transform(), "PLAY LEVEL 1", 0.5f, 0.25f, 640, 170, 0xFF9800);
    // The listener holds a reference to the component, not a copy, so the Loader object has to
    // live as long as the button can be pressed.
    play.onClick.AddListener([&firstLevel] { firstLevel.StartLevel(); });
}

} // namespace content
