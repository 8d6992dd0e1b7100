/*
 * Lists the scenes of the two games, each as a name and a function that builds the scene when it
 * is loaded. A scene's build index is its place in the list, so the order of the Add calls is what
 * scene jumps and kMainMenuBuildIndex rely on. Each builder is wrapped so that the text size is
 * set before any interface is made.
 */
#include "content/Content.h"

#include "content/ServiceObjects.h"
#include "content/TextSize.h"
#include "content/legacy/GliderLevel.h"
#include "content/legacy/LegacyScenes.h"
#include "content/frontend/BootScene.h"
#include "content/frontend/MainMenuScene.h"
#include "content/race/GreenPlanet.h"
#include "content/world/PlanetLook.h"

namespace content {

namespace {

// Every scene starts from the player's settings that hold for all of them.
template <class F>
auto WithSettings(F build)
{
    return [build](engine::Scene& scene) {
        ApplyTextSize();
        build(scene);
    };
}

} // namespace

engine::BuildList RaceBuildList(const RaceOptions& options)
{
    engine::BuildList list;
    list.Add("Boot", WithSettings([](engine::Scene& scene) { BuildBootScene(scene); }));
    list.Add("MainMenu", WithSettings([options](engine::Scene& scene) { BuildMainMenu(scene, options); }));
    list.Add("GreenPlanet", WithSettings([options](engine::Scene& scene) { BuildGreenPlanet(scene, options); }));
    // Menu planets 1-9 at build indices 3-11; the fallguys palette has no race scene of its own.
    for (LevelType type : kMenuPlanets) {
        // Added above at index 2; a second entry would shift the indices of the later planets.
        if (type == LevelType::greenLevel)
            continue;
        list.Add(LookOf(type).name + "Planet",
                 WithSettings([options, type](engine::Scene& scene) { BuildRacePlanet(scene, type, options); }));
    }
    return list;
}

engine::BuildList LegacyBuildList(const RaceOptions& options)
{
    engine::BuildList list;
    list.Add("Loader", WithSettings([options](engine::Scene& scene) { BuildLegacyLoader(scene, options); }));
    // The builders run later, so the options are copied, but each design is held by reference and
    // must outlive the list.
    for (const LevelDesign& design : GliderLevels())
        list.Add(design.name,
                 WithSettings([options, &design](engine::Scene& scene) { BuildGliderLevel(scene, design, options); }));
    list.Add("Workshop", WithSettings([options](engine::Scene& scene) { BuildWorkshop(scene, options); }));
    return list;
}

} // namespace content
