#include "content/race/GreenPlanet.h"

#include "content/ServiceObjects.h"
#include "content/race/GreenObstacles.h"
#include "content/race/GreenTrack.h"
#include "content/race/RaceAutopilot.h"
#include "content/race/RaceCamera.h"
#include "content/race/RaceHud.h"
#include "content/race/RiderPrefab.h"
#include "content/race/SceneKit.h"
#include "content/race/TrackLayout.h"
#include "content/race/TrackPieces.h"
#include "content/world/SceneryRules.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/SkyMaterial.h"
#include "game/race/GameManager.h"
#include "game/race/Input_Manager.h"
#include "game/race/TouchInputBindings.h"
#include "game/services/PurchasingManager.h"

#include <string>

namespace content {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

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

} // namespace

void BuildGreenPlanet(engine::Scene&, const RaceOptions& options, const RaceTuning& tuning)
{
    DressScene();
    ApplySceneryCollisionRules();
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

    BuildRaceHud(player);
    BuildRaceCamera(tuning.camera, player);
    EnsureAdService();
    GameObject::Create("PurchasingManager").AddComponent<PurchasingManager>();

    if (options.autopilot)
        GameObject::Create("Autopilot").AddComponent<RaceAutopilot>().crashIntoFirstObstacle = options.autopilotCrash;
}

} // namespace content
