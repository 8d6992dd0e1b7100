// A whole run of the green planet from a fresh store, headless, the player on autopilot: from the boot
// scene (services, the push prompt) through all ten stages and every screen on the way (reward pallets,
// rewarded ads, fail screens) to the finish throw at rest and the win screen, whose multiplier claim ends
// it: its ad watched through, the next planet opens and the menu comes back.
// Prints the frames, the game time and game seconds per wall second, as the headless runner does.
#include "content/Content.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "game/hud/UI_Manager.h"
#include "game/race/GameManager.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    const unsigned seed = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 1u;
    const int maxFrames = 60 * 60 * 30; // half an hour of game time at most
    engine::Debug::SetConsoleEnabled(false);
    int reached = 0, sceneLoads = 0, menuLoads = 0;
    engine::Debug::AddCaptureHook([&](std::string_view line) {
        reached += line == "Reached";
        sceneLoads += line.rfind("Scene loaded: GreenPlanet", 0) == 0;
        menuLoads += line.rfind("Scene loaded: MainMenu", 0) == 0;
    });

    auto prefs = engine::PrefsStore::OpenInMemory();
    engine::Engine e;
    e.SetPrefs(prefs.get());
    engine::Random::InitState(seed);
    engine::HeadlessBackend backend;
    std::string error;
    if (!backend.Open(e, {}, error)) {
        std::fprintf(stderr, "bench_full_run: %s\n", error.c_str());
        return 1;
    }
    e.GetOrAddSystem<engine::Renderer>().cullWithoutGraphics = false;
    content::RaceOptions options;
    options.autopilot = true;
    e.scenes().SetBuildList(content::RaceBuildList(options));
    e.scenes().LoadScene(0);

    int frames = 0, highestStage = 0, coinsAtWin = -1, menusAtWin = 0;
    bool winScreen = false;
    bool done = false;
    const auto start = std::chrono::steady_clock::now();
    while (frames < maxFrames && !done) {
        backend.RunFrame();
        ++frames;
        UI_Manager* ui = UI_Manager::instance.get();
        done = winScreen && menuLoads > menusAtWin; // the win screen's claim has led back to the menu
        if (GameManager* manager = GameManager::instance.get())
            highestStage = std::max(highestStage, manager->nextCheckPoint);
        if (ui && !winScreen && ui->winUI && ui->winUI->activeSelf()) {
            winScreen = true;
            menusAtWin = menuLoads;
            coinsAtWin = prefs->GetInt("Coins");
        }
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double gameTime = e.clockTime();
    std::printf("full green planet run: %s after %d race scene loads; highest stage %d; \"Reached\" %d time(s); "
                "coins at the win %d; checkpoint %d, air time %.1f after the win; AvailablePlanets %d\n",
                winScreen ? "win screen reached and left" : "NO WIN SCREEN", sceneLoads, highestStage + 1, reached,
                coinsAtWin, prefs->GetInt("GreenCurrentCheckPoint"), prefs->GetFloat("GreenCurrentAirTime"),
                prefs->GetInt("AvailablePlanets"));
    std::printf("frames=%d game_time=%.3f wall=%.3f speed=%.1fx\n", frames, gameTime, wall,
                wall > 0.0 ? gameTime / wall : 0.0);
    backend.Close();
    return winScreen ? 0 : 1;
}
