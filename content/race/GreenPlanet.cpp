/*
 * Puts together a whole race scene for a planet type, from its look and tuning to the riders,
 * controller, input, display and camera. The shorter entry points only fill in a planet or a
 * tuning and end in the last BuildRacePlanet. That one first adjusts the tuning to the player's
 * settings, and the later steps read the adjusted copy. The order of the steps matters: the track
 * supplies the checkpoints, the player must exist before the display and camera, and the ghost
 * needs the finished display.
 */
#include "content/race/GreenPlanet.h"

#include "content/ServiceObjects.h"
#include "content/race/GreenTrack.h"
#include "content/race/GhostRider.h"
#include "content/world/ObstacleProps.h"
#include "content/world/PlanetLook.h"
#include "game/world/MapGenerater.h"
#include "content/race/RaceAutopilot.h"
#include "content/race/RaceCamera.h"
#include "content/race/RaceHud.h"
#include "content/race/RiderPrefab.h"
#include "content/race/SceneKit.h"
#include "content/race/SteeringKeys.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackPieces.h"
#include "content/world/SceneryRules.h"
#include "content/world/TrackDressing.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyMaterial.h"
#include "game/hud/UI_Manager.h"
#include "game/progress/PlayerSettings.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/TouchInputBindings.h"
#include "game/services/PurchasingManager.h"

#include <algorithm>
#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {

// What the palette leaves to the scene: the sun itself, its colour, the ambient light and the fog's reach.
engine::Light& DressScene(const PlanetLook& look)
{
    auto& settings = engine::RenderSettings::Get();
    // Resetting comes before the assignments, so nothing set by an earlier scene lingers and the
    // planet's own values are not wiped.
    settings.Reset();
    settings.fog = true;
    settings.fogColor = look.fog;
    settings.fogStartDistance = look.fogStart;
    settings.fogEndDistance = look.fogEnd;
    settings.ambientLight = look.ambient;

    auto& sun = GameObject::Create("Sun");
    auto& light = sun.AddComponent<engine::Light>();
    light.color = look.sunColor;
    // The render settings refer to this very light, and the caller passes the same one on to the
    // track.
    settings.sun = &light;
    return light;
}

} // namespace

// Works on a copy, so the designer's values stay as they were and building again does not multiply
// the sensitivity twice. A designed sensitivity of 2 with a setting of 1.5 gives 3.
RaceTuning PlayerTuned(const RaceTuning& designed)
{
    RaceTuning t = designed;
    t.rider.rotateSensitivity *= PlayerSettings::SteeringSensitivity();
    if (PlayerSettings::ReducedMotion()) {
        // The same race without the screen's jolts: no shake, no widening in flight, no crash vignette,
        // a gauge that fills without pulsing.
        t.rider.shakeAmplitude = 0.0f;
        t.rider.shakeRotationAmplitude = 0.0f;
        // With both fields of view equal, taking off leaves the view's width unchanged.
        t.camera.flyFov = t.camera.runFov;
        t.camera.vignetteIntensity = 0.0f;
        t.hud.airTimePulseScale = 1.0f;
    }
    return t;
}

void BuildGreenPlanet(engine::Scene& scene, const RaceOptions& options, const RaceTuning& tuning)
{
    BuildRacePlanet(scene, LevelType::greenLevel, options, tuning);
}

void BuildRacePlanet(engine::Scene& scene, LevelType type, const RaceOptions& options)
{
    BuildRacePlanet(scene, type, options, RaceTuningFor(type));
}

void BuildRacePlanet(engine::Scene&, LevelType type, const RaceOptions& options, const RaceTuning& raceTuning)
{
    const PlanetLook& look = LookOf(type);
    RaceTuning tuning = PlayerTuned(raceTuning);
    // Nothing shows past the fog: the camera need not draw it.
    tuning.camera.farClip = std::min(tuning.camera.farClip, look.fogEnd + 50.0f);
    engine::Light& sun = DressScene(look);
    ApplySceneryCollisionRules();
    // The generator comes first, so the track stands before anything else wakes.
    BuiltTrack track = BuildPlanetTrack(type, {}, &sun);

    auto& riders = GameObject::Create("Riders");
    auto& player = engine::Instantiate(PlayerRiderPrefab(tuning.rider), &riders.transform());
    player.name = "Player";
    auto& bots = Child("Bots", &riders.transform());
    std::vector<engine::Ref<GameObject>> competitors = {&player};
    // A copy, so the two bot values set below do not reach the player's tuning. Everything else
    // about the bots' riding comes from the same values as the player's.
    RiderTuning botRider = tuning.rider;
    botRider.clampVelocity = tuning.bots.clampVelocity;
    botRider.botInputDelay = tuning.bots.inputDelay;
    engine::Prefab bot = BotRiderPrefab(botRider, false);
    for (int i = 0; i < tuning.bots.count; ++i) {
        // Both sides of the player in turn, a pair a rank.
        int rank = i / 2 + 1;
        // For i from 0 to 4 the ranks are 1, 1, 2, 2, 3 and the sides +, -, +, -, +, so an odd
        // count leaves the last bot without a partner.
        float side = (i % 2 == 0) ? 1.0f : -1.0f;
        auto& b = engine::Instantiate(bot, &bots.transform());
        b.name = "Bot" + std::to_string(i + 1);
        // The first rank starts at startAhead and each later one rankGap further on: with 3 and 2,
        // rank 3 starts at 3 + 2 × 2 = 7. The sideways offset grows with the rank as well, so the
        // pairs fan out from the player's line.
        const float ahead = tuning.bots.startAhead + tuning.bots.rankGap * static_cast<float>(rank - 1);
        b.transform().SetLocalPosition({side * tuning.bots.spacing * static_cast<float>(rank), 0, ahead});
        competitors.push_back(&b);
    }

    auto& managerObject = GameObject::Create("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    manager.player = &player;
    // The player is the first entry in this list, followed by the bots in the order they were
    // made.
    manager.comptitors = competitors;
    manager.compitiorsParent = &riders;
    manager.botParent = &bots;
    manager.aiBotPrefab = BotRiderPrefab(botRider, true);
    manager.checkPoints = track.checkPoints;
    manager.checkPointPositions = track.checkPointPositions;
    manager.checkPointPrefab = PiecesOf(type).checkPointGate;
    manager.levelType = type;
    // The generator was built before the riders, so it can only be given the player here.
    track.generator->player = {&player};
    BuildObstacleSpawner(type);

    auto& input = GameObject::Create("InputManager");
    input.AddComponent<Input_Manager>();
    input.AddComponent<TouchInputBindings>().holdTime = tuning.touch.holdTime;
    auto& keys = input.AddComponent<SteeringKeys>();
    keys.finger.reach = tuning.keys.reach;
    keys.finger.speed = tuning.keys.speed;
    keys.deadZone = tuning.keys.deadZone;

    UI_Manager& hud = BuildRaceHud(player);
    // The last planet scene sits at build index 11; winning menu planet p opens planet p + 1, and winning
    // the last leaves every planet open.
    hud.maxLevels = static_cast<int>(kMenuPlanets.size()) + 1;
    // A type that is not in the menu list gives the list's size as its index, which the clamp
    // below brings back to the last planet.
    const auto menuPlanet = std::find(kMenuPlanets.begin(), kMenuPlanets.end(), type) - kMenuPlanets.begin();
    // In a list of ten, planet 3 gives 4, while planet 9 would give 10 and is held at 9, so the
    // index stays inside the list.
    hud.planetUnlockIndex = std::min(static_cast<int>(menuPlanet) + 1, static_cast<int>(kMenuPlanets.size()) - 1);
    // Read from the adjusted tuning, so with reduced motion on this is 1 and the gauge keeps its
    // size.
    hud.airTimePulseScale = tuning.hud.airTimePulseScale;
    // Has to follow BuildRaceHud, since the ghost finds its time difference panel by name under
    // the display.
    BuildGhostRace(tuning.rider, player, hud);
    BuildRaceCamera(tuning.camera, player);
    EnsureAdService();
    GameObject::Create("PurchasingManager").AddComponent<PurchasingManager>();

    auto& dressing = GameObject::Create("TrackDressing").AddComponent<TrackDressing>();
    dressing.levelType = type;
    dressing.player = &player;

    if (options.autopilot)
        GameObject::Create("Autopilot").AddComponent<RaceAutopilot>().crashIntoFirstObstacle = options.autopilotCrash;
}

} // namespace content
