#include "content/Content.h"

#include "content/SceneJump.h"
#include "content/ServiceObjects.h"
#include "content/legacy/GliderLevel.h"
#include "content/legacy/LegacyScenes.h"
#include "content/race/GreenPlanet.h"
#include "content/world/PlanetLook.h"
#include "engine/core/GameObject.h"

namespace content {

namespace {

constexpr int kGreenPlanetIndex = 2;

void JumpScene(int buildIndex)
{
    engine::GameObject::Create("SceneJump").AddComponent<SceneJump>().buildIndex = buildIndex;
}

} // namespace

engine::BuildList RaceBuildList(const RaceOptions& options)
{
    engine::BuildList list;
    // The boot scene goes straight to the race until the main menu exists.
    list.Add("Boot", [](engine::Scene&) {
        BootServices();
        JumpScene(kGreenPlanetIndex);
    });
    // Main-menu slot: the menu replaces this; meanwhile it starts the green planet as well.
    list.Add("MainMenu", [](engine::Scene&) { JumpScene(kGreenPlanetIndex); });
    list.Add("GreenPlanet", [options](engine::Scene& scene) { BuildGreenPlanet(scene, options); });
    // Menu planets 1-9 at build indices 3-11; the fallguys palette has no race scene of its own.
    for (LevelType type : kMenuPlanets) {
        if (type == LevelType::greenLevel)
            continue;
        list.Add(LookOf(type).name + "Planet",
                 [options, type](engine::Scene& scene) { BuildRacePlanet(scene, type, options); });
    }
    return list;
}

engine::BuildList LegacyBuildList(const RaceOptions& options)
{
    engine::BuildList list;
    list.Add("Loader", [options](engine::Scene& scene) { BuildLegacyLoader(scene, options); });
    for (const LevelDesign& design : GliderLevels())
        list.Add(design.name, [options, &design](engine::Scene& scene) { BuildGliderLevel(scene, design, options); });
    list.Add("Workshop", [options](engine::Scene& scene) { BuildWorkshop(scene, options); });
    return list;
}

} // namespace content
