/*
 * Builds the boot scene in three steps: the services, then a camera with a flat splash picture,
 * and last the BootSplash component, which is given references to the services. The order matters
 * because the services are found by searching the engine, and one created after the search would
 * not be in the splash's list.
 */
#include "content/frontend/BootScene.h"

#include "content/ServiceObjects.h"
#include "content/frontend/MenuWidgets.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frontend/BootSplash.h"
#include "game/services/AdService.h"
#include "game/services/AnalyticsInit.h"
#include "game/services/AttributionInit.h"
#include "game/services/PushInitialize.h"

namespace content {

using engine::Color;
using engine::GameObject;
namespace ui = menu_ui;

namespace {

// Appends a reference to each component of type T that the engine finds. The search is needed
// because BootServices returns nothing; a type without an instance adds no entry.
template <class T>
void Collect(std::vector<engine::Ref<engine::Behaviour>>& out)
{
    for (T* service : engine::Engine::CurrentRef().FindObjectsOfType<T>(true))
        out.emplace_back(service);
}

} // namespace

void BuildBootScene(engine::Scene&)
{
    // Clears fog, sun and other shared render settings before the scene sets up its own view.
    engine::RenderSettings::Get().Reset();
    BootServices();

    auto& camera = GameObject::Create("Main Camera").AddComponent<engine::Camera>();
    camera.clearFlags = engine::CameraClearFlags::SolidColor;
    // The same colour as the Back image below, so the background looks alike with or without the
    // canvas.
    camera.backgroundColor = Color::FromRGB(0x12203A);

    auto& canvas = GameObject::Create("Splash");
    canvas.layer = engine::Layer::UI;
    canvas.AddComponent<engine::Canvas>();
    auto& back = ui::Stretched("Back", &canvas.transform()).AddComponent<engine::Image>();
    back.color = Color::FromRGB(0x12203A);
    auto& sun = ui::Node("Sun", &canvas.transform(), {0.5f, 0.6f}, {0, 0}, {520, 520}).AddComponent<engine::Image>();
    sun.shape = engine::ImageShape::Circle;
    sun.color = Color::FromRGB(0xFF9F1C);
    auto& hill = ui::Node("Hill", &canvas.transform(), {0.5f, 0.5f}, {0, -40}, {1400, 420}).AddComponent<engine::Image>();
    hill.shape = engine::ImageShape::Circle;
    hill.color = Color::FromRGB(0x43C04B);
    auto& title = ui::Label("Title", &canvas.transform(), {0.5f, 0.42f}, {0, 0}, {1000, 200}, "DOWNHILL", 170);
    title.outlineWidth = 12;
    title.outlineColor = Color::FromRGB(0x0A1428);
    ui::Label("Loading", &canvas.transform(), {0.5f, 0.12f}, {0, 0}, {800, 80}, "loading...", 48, Color(1, 1, 1, 0.7f), false);

    auto& splash = canvas.AddComponent<BootSplash>();
    // One call for each service type that BootServices creates. A service added there needs its
    // own call here, or the splash will not know about it.
    Collect<AdService>(splash.services);
    Collect<AnalyticsInit>(splash.services);
    Collect<AttributionInit>(splash.services);
    Collect<PushInitialize>(splash.services);
}

} // namespace content
