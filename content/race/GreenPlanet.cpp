#include "content/race/GreenPlanet.h"

#include "content/race/GreenObstacles.h"
#include "content/race/GreenTrack.h"
#include "content/race/RaceAutopilot.h"
#include "content/race/RiderPrefab.h"
#include "content/race/SceneKit.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackPieces.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/SoundBank.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/VirtualCamera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/hud/UI_Manager.h"
#include "game/race/CameraManager.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/TimeManager.h"
#include "game/race/TouchInputBindings.h"

#include <array>
#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace Layer = engine::Layer;

namespace {

void DressScene()
{
    auto& settings = engine::RenderSettings::Get();
    settings.Reset();
    settings.skybox = engine::SkyMaterial::Create(Color::FromRGB(0x3E8EDE), Color::FromRGB(0xCDEBFA),
                                                  Color::FromRGB(0xE3F2D9));
    settings.fog = true;
    settings.fogColor = Color::FromRGB(0xCDEBFA);
    settings.fogStartDistance = 900.0f;
    settings.fogEndDistance = 4200.0f;
    settings.ambientLight = Color(0.5f, 0.55f, 0.6f);

    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({48.0f, -35.0f, 0.0f});
    auto& light = sun.AddComponent<engine::Light>();
    light.color = Color(1.0f, 0.96f, 0.88f);
    settings.sun = &light;
}

engine::Image& Panel(const std::string& name, engine::Transform* parent, Vector2 anchor, Vector2 size, const Color& c)
{
    auto& go = Child(name, parent, {}, Layer::UI);
    go.AddComponent<engine::UiRect>().SetAnchored(anchor, {0, 0}, size);
    auto& image = go.AddComponent<engine::Image>();
    image.color = c;
    image.raycastTarget = false; // the race display never takes a press from the rider
    return image;
}

engine::AnimatorControllerPtr CountdownController(const std::array<const char*, 4>& steps)
{
    auto clip = std::make_shared<engine::AnimationClip>("Countdown");
    for (size_t i = 0; i < steps.size(); ++i) {
        float on = static_cast<float>(i);
        clip->AddActiveKey(steps[i], 0.0f, i == 0);
        if (i > 0)
            clip->AddActiveKey(steps[i], on, true);
        clip->AddActiveKey(steps[i], on + 1.0f, false);
    }
    auto controller = std::make_shared<engine::AnimatorController>("CountdownController");
    controller->AddState("Count", clip, false);
    return controller;
}

// The race display as far as it goes today: progress bar, air-time gauge and the start countdown.
UI_Manager& BuildHud()
{
    auto& hud = GameObject::Create("RaceHud");
    hud.layer = Layer::UI;
    hud.AddComponent<engine::Canvas>();
    auto& manager = hud.AddComponent<UI_Manager>();

    auto& bar = Panel("ProgressBar", &hud.transform(), {0.5f, 0.93f}, {820, 44}, Color(0, 0, 0, 0.35f));
    bar.shape = engine::ImageShape::RoundedRectangle;
    bar.cornerRadius = 22;
    auto& fillObject = Child("Fill", &bar.transform(), {}, Layer::UI);
    fillObject.AddComponent<engine::UiRect>().SetStretch(6, 6, 6, 6);
    auto& fill = fillObject.AddComponent<engine::Image>();
    fill.color = Color::FromRGB(0x7CFC5A);
    fill.type = engine::ImageType::Filled;
    fill.fillMethod = engine::FillMethod::Horizontal;
    fill.fillAmount = 0.0f;
    fill.raycastTarget = false;

    auto& gauge = Panel("AirTimeGauge", &hud.transform(), {0.5f, 0.78f}, {180, 180}, Color::FromRGB(0xFFD740));
    gauge.shape = engine::ImageShape::Circle;
    gauge.type = engine::ImageType::Filled;
    gauge.fillMethod = engine::FillMethod::Radial360;
    gauge.fillOrigin = 2;
    gauge.fillAmount = 0.0f;
    gauge.gameObject().SetActive(false);

    constexpr std::array<const char*, 4> steps = {"3", "2", "1", "GO!"};
    auto& countdown = Child("Countdown", &hud.transform(), {}, Layer::UI);
    countdown.AddComponent<engine::UiRect>().SetAnchored({0.5f, 0.6f}, {0, 0}, {700, 400});
    for (const char* step : steps) {
        auto& label = Child(step, &countdown.transform(), {}, Layer::UI);
        label.AddComponent<engine::UiRect>().SetStretch();
        auto& text = label.AddComponent<engine::Text>();
        text.text = step;
        text.fontSize = 240;
        text.fontStyle = engine::FontStyle::Bold;
        text.color = Color::FromRGB(0xFFEB3B);
        text.outlineWidth = 10;
        text.raycastTarget = false;
        label.SetActive(false);
    }
    countdown.AddComponent<engine::Animator>().SetController(CountdownController(steps));
    countdown.SetActive(false);

    manager.gameplayUi = {&bar.gameObject()};
    manager.levelStartCountdown = &countdown;
    manager.airTimeCounter = &gauge;
    manager.progressbarFill = &fill;
    return manager;
}

void BuildCamera(const CameraTuning& t, GameObject& player)
{
    auto& main = GameObject::Create("Main Camera");
    main.tag = "MainCamera";
    main.transform().SetPosition(player.transform().position() + t.followOffset);
    auto& camera = main.AddComponent<engine::Camera>();
    camera.fieldOfView = t.runFov;
    camera.farClipPlane = t.farClip;
    camera.nearClipPlane = 0.5f;
    main.AddComponent<engine::CameraBrain>();
    main.AddComponent<engine::AudioListener>();

    auto& rig = GameObject::Create("RaceCamera");
    rig.AddComponent<TimeManager>();
    rig.AddComponent<CameraManager>();
    auto view = [&](const char* name, int priority, const Vector3& offset) -> engine::VirtualCamera& {
        auto& v = Child(name, &rig.transform()).AddComponent<engine::VirtualCamera>();
        v.priority = priority;
        v.follow = &player.transform();
        v.lookAt = &player.transform();
        v.followOffset = offset;
        v.lookAtOffset = t.lookAtOffset;
        v.positionDamping = t.positionDamping;
        v.fieldOfView = t.runFov;
        return v;
    };
    view("FollowCam", 12, t.followOffset);
    view("StandByCam", 10, t.followOffset + Vector3(0, 8, -10));
    view("DeathCam", 10, {18, 10, -22}).binding = engine::FollowBinding::World;
    view("YardStickCam", 10, {30, 18, -10}).binding = engine::FollowBinding::World;

    auto& music = rig.AddComponent<engine::AudioSource>();
    music.clip = engine::SoundBank::MakeAmbientMusic();
    music.loop = true;
    music.volume = 0.35f;
    auto& wind = rig.AddComponent<engine::AudioSource>();
    wind.clip = engine::SoundBank::MakeWindNoise();
    wind.loop = true;
    wind.volume = 0.05f;
}

} // namespace

void BuildGreenPlanet(engine::Scene&, const RaceOptions& options, const RaceTuning& tuning)
{
    DressScene();
    BuiltTrack track = BuildGreenTrack();
    PlaceGreenObstacles(GreenTrackLayout(), &track.root->transform());

    auto& riders = GameObject::Create("Riders");
    auto& player = engine::Instantiate(PlayerRiderPrefab(tuning.rider), &riders.transform());
    player.name = "Player";
    auto& bots = Child("Bots", &riders.transform());
    std::vector<engine::Ref<GameObject>> competitors = {&player};
    engine::Prefab bot = BotRiderPrefab(tuning.rider, false);
    for (int i = 0; i < tuning.botCount; ++i) {
        // Both sides of the player in turn, a little behind the line.
        int rank = i / 2 + 1;
        float side = (i % 2 == 0) ? 1.0f : -1.0f;
        auto& b = engine::Instantiate(bot, &bots.transform());
        b.name = "Bot" + std::to_string(i + 1);
        b.transform().SetLocalPosition({side * tuning.botSpacing * static_cast<float>(rank), 0, -8.0f * static_cast<float>(rank)});
        competitors.push_back(&b);
    }

    auto& managerObject = GameObject::Create("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    manager.player = &player;
    manager.comptitors = competitors;
    manager.compitiorsParent = &riders;
    manager.botParent = &bots;
    manager.aiBotPrefab = BotRiderPrefab(tuning.rider, true);
    manager.checkPoints = track.checkPoints;
    manager.checkPointPositions = track.checkPointPositions;
    manager.checkPointPrefab = GreenPlanetPieces().checkPointGate;
    manager.levelType = LevelType::greenLevel;

    auto& input = GameObject::Create("InputManager");
    input.AddComponent<Input_Manager>();
    input.AddComponent<TouchInputBindings>().holdTime = tuning.touch.holdTime;

    BuildHud();
    BuildCamera(tuning.camera, player);

    if (options.autopilot)
        GameObject::Create("Autopilot").AddComponent<RaceAutopilot>().crashIntoFirstObstacle = options.autopilotCrash;
}

} // namespace content
