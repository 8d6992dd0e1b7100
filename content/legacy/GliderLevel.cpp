/*
 * Puts together a glider level from a design: render settings first, then the course, whose start
 * point and width place the player and the rivals, then the HUD, the level sequence and the
 * cameras. The parts are tied by plain pointers: the sequence gets the HUD's level text, the
 * player's movement gets the death camera, and the optional autopilot gets the HUD's buttons. What
 * is pointed to has to be built before it is handed over.
 */
#include "content/legacy/GliderLevel.h"

#include "content/ServiceObjects.h"
#include "content/legacy/GliderPrefab.h"
#include "content/legacy/LegacyAutopilot.h"
#include "content/legacy/LegacyHud.h"
#include "content/race/SceneKit.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyMaterial.h"
#include "engine/render/VirtualCamera.h"
#include "game/legacy/LoadNextLevel.h"
#include "game/legacy/PlayerMovement.h"
#include "game/legacy/SceneManagerScript.h"
#include "game/services/HapticController.h"

#include <array>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

void Dress(const LevelLook& look)
{
    auto& settings = engine::RenderSettings::Get();
    // The settings are shared, so values left by an earlier scene are cleared before this level's
    // are set; a reset further down would wipe them.
    settings.Reset();
    settings.skybox = engine::SkyMaterial::Create(look.skyTop, look.skyHorizon, look.skyBottom);
    settings.fog = true;
    settings.fogColor = look.fog;
    settings.fogStartDistance = look.fogStart;
    settings.fogEndDistance = look.fogEnd;
    settings.ambientLight = look.ambient;
    auto& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles(look.sunEuler);
    auto& light = sun.AddComponent<engine::Light>();
    light.color = Color(1.0f, 0.96f, 0.9f);
    settings.sun = &light;
}

engine::VirtualCamera& BuildCameras(GameObject& player, const LegacyCameraTuning& t)
{
    auto& main = GameObject::Create("Main Camera");
    main.tag = "MainCamera";
    // Starts at the follow camera's offset from the player, so it need not travel there first.
    main.transform().SetPosition(player.transform().position() + t.followOffset);
    auto& camera = main.AddComponent<engine::Camera>();
    camera.fieldOfView = t.fieldOfView;
    camera.nearClipPlane = 0.5f;
    camera.farClipPlane = 2500.0f;
    main.AddComponent<engine::CameraBrain>();
    main.AddComponent<engine::AudioListener>();

    auto* lookAt = player.transform().Find("LookAt");
    auto& rig = GameObject::Create("GliderCameras");
    auto& follow = Child("FollowCam", &rig.transform()).AddComponent<engine::VirtualCamera>();
    follow.priority = 1;
    follow.follow = &player.transform();
    // Without a LookAt child the camera looks at the player itself.
    follow.lookAt = lookAt ? lookAt : &player.transform();
    follow.followOffset = t.followOffset;
    follow.positionDamping = t.positionDamping;
    follow.fieldOfView = t.fieldOfView;
    auto& death = Child("DeathCam", &rig.transform()).AddComponent<engine::VirtualCamera>();
    death.priority = 0;
    death.follow = &player.transform();
    death.lookAt = &player.transform();
    death.followOffset = t.deathOffset;
    death.binding = engine::FollowBinding::World;
    death.positionDamping = 0.6f;
    death.fieldOfView = t.fieldOfView;
    return death;
}

// Rivals take these in turn and start over after the sixth.
constexpr std::array<unsigned, 6> kRivalWings = {0xE53935, 0x8E24AA, 0x00897B, 0xFDD835, 0x3949AB, 0x6D4C41};

} // namespace

void BuildGliderLevel(engine::Scene&, const LevelDesign& design, const RaceOptions& options)
{
    const GliderTuning glider;
    const RivalTuning rival;
    const LegacyCameraTuning camera;
    Dress(design.look);
    GliderCourse course = BuildGliderCourse(design);

    EnsureAdService(); // a level opened on its own still has the adverts its HUD asks for
    GameObject::Create("SceneManager").AddComponent<SceneManagerScript>();
    GameObject::Create("HapticController").AddComponent<HapticController>();

    auto& player = BuildPlayerGlider(glider, Color::FromRGB(0x1E88E5));
    // Half the board's height puts its underside on the ground, and 0.05 more keeps it from
    // starting inside the ground's collider.
    player.transform().SetPosition(course.start + Vector3(0, glider.boardSize.y * 0.5f + 0.05f, 0));
    for (int i = 0; i < design.rivals; ++i) {
        // Rivals line up in pairs behind the player, at positive x and then negative. Rank runs 1,
        // 1, 2, 2, 3, so the fifth stands 18 back. The side step of 9 per rank is capped at 0.35
        // of the width: on a course 46 wide the second row stands at 16.1 instead of 18.
        const float side = (i % 2 == 0) ? 1.0f : -1.0f;
        const float rank = static_cast<float>(i / 2 + 1);
        auto& r = BuildRivalGlider("Rival" + std::to_string(i + 1), glider, rival, 3 + i,
                                   Color::FromRGB(kRivalWings[static_cast<size_t>(i) % kRivalWings.size()]));
        r.transform().SetPosition(course.start +
                                  Vector3(side * std::min(course.width * 0.35f, 9.0f * rank), glider.boardSize.y * 0.5f + 0.05f,
                                          -6.0f * rank));
    }

    LegacyHudParts hud = BuildLegacyHud(design.name);
    auto& sequence = GameObject::Create("LevelSequence").AddComponent<LoadNextLevel>();
    sequence.levelNumberText = hud.levelCountText;

    // The component is used unchecked, so the player glider must carry a PlayerMovement. The
    // cameras wait until the player has been placed, because the main camera's first position is
    // taken from it.
    player.GetComponent<PlayerMovement>()->deathCamera = &BuildCameras(player, camera);

    if (options.autopilot) {
        auto& pilot = GameObject::Create("Autopilot").AddComponent<LegacyAutopilot>();
        pilot.startButton = hud.startButton;
        pilot.continueButton = hud.continueButton;
        pilot.finishZ = course.finishZ;
        pilot.courseWidth = course.width;
    }
}

} // namespace content
