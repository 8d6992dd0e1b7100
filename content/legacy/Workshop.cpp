/*
 * Builds a test ground where three vehicles run side by side along one straight strip: a kart sped
 * up by a held finger, a kart on a fixed throttle and a car on wheel colliders. BuildKart makes
 * the parts of a kart; BuildWorkshop adds a controller to each vehicle and wires the parts into
 * it. A trigger zone, a chasing camera rig that can shake, a skyline and a caption complete the
 * scene. The button leaves it by storing the next level number and then asking LoadNextLevel to
 * load.
 */
#include "content/legacy/LegacyAutopilot.h"
#include "content/legacy/LegacyHud.h"
#include "content/legacy/LegacyScenes.h"
#include "content/race/SceneKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyMaterial.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/legacy/AiMonkeyController.h"
#include "game/legacy/CamViewFollow.h"
#include "game/legacy/CameraFollow.h"
#include "game/legacy/CameraShake.h"
#include "game/legacy/CollisionDetect.h"
#include "game/legacy/LoadNextLevel.h"
#include "game/legacy/MovementController.h"
#include "game/legacy/PlayerController.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

namespace content {

using engine::Color;
using engine::GameObject;
using engine::MeshBuilder;
using engine::Vector3;
namespace Layer = engine::Layer;

namespace {

// Length along z. The strip is centred at 1140, so it runs from z = -60 to 2340 and leaves 60
// units behind the starting line.
constexpr float kRunway = 2400.0f;
// Given to the orange kart's ball alone. Neither CollisionDetect nor CameraShake is passed this
// number here, so check what they expect before changing it.
constexpr int kShakeLayer = 6;

// Handles to the pieces a controller needs; the struct owns none of the objects. The root carries
// the controller and sphere is the body that physics moves.
struct Kart {
    GameObject* root;
    engine::Rigidbody* sphere;
    GameObject* wheel;
    std::vector<engine::Ref<GameObject>> warp;
};

// A kart body over a ball that carries it: the ball rolls, the body follows it.
Kart BuildKart(const std::string& name, float x, unsigned colour, int sphereLayer)
{
    Kart k{};
    auto& root = GameObject::Create(name);
    // The height equals the ball's radius, so the ball, at the root's origin, starts just touching
    // the runway's top at y = 0.
    root.transform().SetPosition({x, 1.6f, 0});
    k.root = &root;
    MeshObject("Body", MeshBuilder::Box({3.4f, 1.4f, 5.5f}, Color::FromRGB(colour)), &root.transform(), {0, 0.6f, 0});
    MeshObject("Seat", MeshBuilder::Box({1.8f, 1.6f, 1.4f}, Color::FromRGB(0x263238)), &root.transform(), {0, 1.6f, -1.0f});
    auto& wheel = MeshObject("Wheel", MeshBuilder::Cylinder(1.1f, 3.8f, 10, Color::FromRGB(0x212121)), &root.transform(),
                             {0, -0.3f, 1.8f});
    // The cylinder is built standing; a quarter turn about z lays its axis across the kart.
    wheel.transform().SetEulerAngles({0, 0, 90});
    // A plain dark cylinder hardly shows that it turns. The bar is slightly larger than the wheel,
    // 4.0 against 3.8 along the axis and 2.4 against a diameter of 2.2, so it sticks out and makes
    // the rolling visible.
    auto& spoke = MeshObject("Spoke", MeshBuilder::Box({0.3f, 4.0f, 2.4f}, Color::FromRGB(0xFFEB3B)), &wheel.transform());
    (void)spoke;
    k.wheel = &wheel;
    for (int i = 0; i < 3; ++i) {
        auto& fx = Child("Warp" + std::to_string(i), &root.transform(), {-1.5f + 1.5f * static_cast<float>(i), 1.0f, 6.0f});
        // Set to play by itself, but on an object that starts inactive, so the lines wait for its
        // activation. Only the blue kart's controller is given this list.
        engine::ParticlePresets::SpeedLines(fx).playOnAwake = true;
        fx.SetActive(false);
        k.warp.emplace_back(&fx);
    }
    auto& ball = Child(name + "Ball", &root.transform(), {0, 0, 0}, sphereLayer);
    auto& body = ball.AddComponent<engine::Rigidbody>();
    body.mass = 1.0f;
    auto& shape = ball.AddComponent<engine::SphereCollider>();
    shape.radius = 1.6f;
    k.sphere = &body;
    return k;
}

} // namespace

void BuildWorkshop(engine::Scene&, const RaceOptions& options)
{
    auto& settings = engine::RenderSettings::Get();
    // The settings are shared, so what an earlier scene set must go before this one sets its own.
    settings.Reset();
    settings.skybox = engine::SkyMaterial::Create(Color::FromRGB(0x455A64), Color::FromRGB(0xCFD8DC), Color::FromRGB(0x90A4AE));
    settings.fogColor = Color::FromRGB(0xCFD8DC);
    settings.fogStartDistance = 250;
    settings.fogEndDistance = 1200;
    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50, -20, 0});
    settings.sun = &sun.AddComponent<engine::Light>();

    GameObject::Create("SceneManager").AddComponent<SceneManagerScript>();

    // The runway, striped every 40 units so the speed shows.
    auto& ground = MeshObject("Runway", MeshBuilder::Box({120, 2, kRunway}, Color::FromRGB(0x78909C)), nullptr,
                              {0, -1, kRunway * 0.5f - 60.0f});
    ground.AddComponent<engine::BoxCollider>().size = {120, 2, kRunway};
    ground.tag = "Ground";
    // Stripes are children of the runway, so the centre is taken off their world z: -40 becomes
    // -1180. Height 1.03 puts them just over the top face at 1.
    for (float z = -40.0f; z < kRunway - 60.0f; z += 40.0f)
        MeshObject("Stripe", MeshBuilder::Box({120, 0.05f, 4}, Color::FromRGB(0xECEFF1)), &ground.transform(),
                   {0, 1.03f, z - (kRunway * 0.5f - 60.0f)});

    // Held finger: faster.
    Kart player = BuildKart("PlayerKart", -20.0f, 0x1E88E5, Layer::IgnoreRaycast);
    auto& pc = player.root->AddComponent<PlayerController>();
    pc.sphereRb = player.sphere;
    pc.wheelObj = player.wheel;
    pc.warpFx = player.warp;
    pc.minSpeed = 25.0f;
    pc.maxSpeed = 60.0f;
    pc.currentSpeed = 30.0f;
    pc.rateOfIncrease = 8.0f;
    pc.rateOfDecrease = 4.0f;
    pc.groundAllowance = 0.3f;

    // On a fixed throttle; its ball carries the layer that starts the shake.
    Kart monkey = BuildKart("MonkeyKart", 0.0f, 0xFB8C00, kShakeLayer);
    auto& ai = monkey.root->AddComponent<AiMonkeyController>();
    ai.sphereRb = monkey.sphere;
    ai.wheelObj = monkey.wheel;
    ai.currentSpeed = 20.0f;
    ai.maxSpeed = 40.0f;
    ai.minSpeed = 20.0f;
    ai.rateOfIncrease = 6.0f;
    ai.groundDrag = 1.0f;
    ai.rayCastDist = 2.0f;
    // The kart's own ball is on kShakeLayer, so this mask keeps it from counting as ground.
    ai.whatIsGround = engine::LayerMask::Of(Layer::Default);

    // Four wheel contacts and a motor.
    auto& car = GameObject::Create("TorqueCar");
    // Wheel centres start at 2.6 and reach 1.6 down, radius plus suspension, so the car drops
    // about 1 unit before it touches the runway.
    car.transform().SetPosition({20, 3.0f, 0});
    auto& carBody = car.AddComponent<engine::Rigidbody>();
    carBody.mass = 400.0f;
    auto& chassis = car.AddComponent<engine::BoxCollider>();
    chassis.size = {4, 1.2f, 7};
    MeshObject("Chassis", MeshBuilder::Box({4, 1.2f, 7}, Color::FromRGB(0x43A047)), &car.transform());
    MeshObject("Cabin", MeshBuilder::Box({3.2f, 1.4f, 3}, Color::FromRGB(0xC8E6C9)), &car.transform(), {0, 1.3f, -0.6f});
    for (float side : {-1.0f, 1.0f})
        for (float end : {-1.0f, 1.0f}) {
            auto& w = Child("Wheel", &car.transform(), {side * 2.1f, -0.4f, end * 2.5f});
            auto& wheel = w.AddComponent<engine::WheelCollider>();
            wheel.radius = 1.0f;
            wheel.suspensionDistance = 0.6f;
            wheel.suspensionSpring = {30000.0f, 3500.0f, 0.5f};
            auto& tyre = MeshObject("Tyre", MeshBuilder::Cylinder(1.0f, 0.8f, 10, Color::FromRGB(0x212121)), &w.transform());
            tyre.transform().SetEulerAngles({0, 0, 90});
        }
    auto& motor = car.AddComponent<MovementController>();
    motor.force = 90000.0f;
    // On its wheels the car's origin is 1.4 to 2.0 up: radius 1.0, mounting 0.4 and up to 0.6 of
    // suspension. A distance measured from there has to be longer than that to find the ground.
    motor.groundCheckDistance = 2.5f;
    motor.groundLayer = engine::LayerMask::Of(Layer::Default);

    // Where the orange kart first rolls in, the camera shakes.
    auto& zone = Child("ShakeZone", nullptr, {0, 2, 160});
    // A trigger, so vehicles pass through. It spans x from -20 to 20, so the blue kart and the
    // green car touch its sides too; the layer of the orange kart's ball sets that one apart.
    auto& zoneBox = zone.AddComponent<engine::BoxCollider>();
    zoneBox.isTrigger = true;
    zoneBox.size = {40, 6, 10};
    zone.AddComponent<CollisionDetect>();
    MeshObject("ZoneMark", MeshBuilder::Box({40, 0.1f, 10}, Color::FromRGB(0xE53935)), nullptr, {0, 0.06f, 160});

    // The camera chases the blue kart on a body of its own; its node shakes inside the rig.
    auto& rig = GameObject::Create("CameraRig");
    rig.transform().SetPosition({0, 30, -62}); // above and behind all three, chasing the blue one
    auto& rigBody = rig.AddComponent<engine::Rigidbody>();
    // The rig has no collider to rest on, so gravity would pull it down and away from its height.
    rigBody.useGravity = false;
    rigBody.drag = 2.0f;
    auto& follow = rig.AddComponent<CamViewFollow>();
    follow.Target = &player.root->transform();
    follow.cameraSpeed = 4.0f;
    follow.slowDist = 12.0f;
    auto& main = Child("Main Camera", &rig.transform());
    main.tag = "MainCamera";
    main.transform().SetLocalEulerAngles({20, 0, 0});
    main.AddComponent<engine::Camera>().fieldOfView = 65;
    auto& shake = rig.AddComponent<CameraShake>();
    // The camera node, not the rig: shaking the rig would disturb the body that does the
    // following.
    shake.camTransform = &main.transform();
    shake.shakingPower = 0.8f;
    shake.shakeTime = 2.0f;

    // A skyline that keeps its height and side and travels with the camera's depth.
    auto& skyline = GameObject::Create("Skyline");
    skyline.transform().SetPosition({0, 20, 0});
    // Seven cones from x = -300 to 300; i % 3 gives heights of 90, 110 and 130 in turn, for an
    // uneven line.
    for (int i = 0; i < 7; ++i)
        MeshObject("Peak", MeshBuilder::Cone(60, 90 + 20.0f * static_cast<float>(i % 3), 5, Color::FromRGB(0x607D8B)),
                   &skyline.transform(), {-300.0f + 100.0f * static_cast<float>(i), 20, 600});
    skyline.AddComponent<CameraFollow>();

    auto& canvas = GameObject::Create("WorkshopCanvas");
    canvas.AddComponent<engine::Canvas>();
    auto& textObject = Child("Caption", &canvas.transform());
    textObject.AddComponent<engine::UiRect>().SetAnchored({0.5f, 0.88f}, {0, 0}, {1000, 260});
    auto& caption = textObject.AddComponent<engine::Text>();
    caption.text = "THE WORKSHOP\nblue: hold to speed up  orange: throttle\ngreen: wheel torque";
    caption.fontSize = 54;
    caption.fontStyle = engine::FontStyle::Bold;
    caption.outlineWidth = 4;
    caption.raycastTarget = false;
    auto& sequence = GameObject::Create("LevelSequence").AddComponent<LoadNextLevel>();
    auto& carryOn = LegacyButton("ContinueButton", &canvas.transform(), "BACK TO THE HILLS", 0.5f, 0.1f, 760, 160, 0x43A047);
    // The listener refers to the sequence component, so the LevelSequence object must live as long
    // as the button.
    carryOn.onClick.AddListener([&sequence] {
        // The HUD's level number takes the count the sequence moves on to, as Next raises it in a level;
        // a gap an earlier visit left in the save closes here too. Stored first, so the flush takes it.
        PlayerPrefs::SetInt(PrefKeys::levelNum, LoadNextLevel::LevelCount + 1);
        sequence.LoadLevel();
    });

    // This scene has no start panel, so startButton stays empty and the pilot gets the way out
    // alone.
    if (options.autopilot) {
        auto& pilot = GameObject::Create("Autopilot").AddComponent<LegacyAutopilot>();
        pilot.continueButton = &carryOn;
    }
}

} // namespace content
