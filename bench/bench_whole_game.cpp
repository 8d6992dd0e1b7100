// The whole game on autopilot from a fresh store, headless, as `downhill --headless --autopilot` plays it
// (the store and the log in files, as the game keeps them): the boot scene, the menu, each planet's ten
// stages and screens in order, the win screen's multiplier claimed through its ad so that the next planet
// opens, and on to the tenth planet's win screen, where it stops. Prints a line per planet won, then the
// frames, the game time, the wall time and game seconds per wall second, and the processor time taken,
// which a busy machine changes less than the wall time.
//     bench_whole_game [seed]
#include "content/Content.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "game/hud/UI_Manager.h"
#include "platform/Services.h"

#include <chrono>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

int main(int argc, char** argv)
{
    const unsigned seed = argc > 1 ? static_cast<unsigned>(std::stoul(argv[1])) : 1u;
    const int maxFrames = 60 * 60 * 60 * 3; // three hours of game time at most
    const int lastPlanetScene = content::kMainMenuBuildIndex + static_cast<int>(content::kMenuPlanets.size());

    const fs::path dir = fs::temp_directory_path() / ("bench_whole_game-" + std::to_string(getpid()));
    fs::create_directories(dir);
    engine::Debug::SetConsoleEnabled(false);
    engine::Debug::OpenLogFile((dir / "downhill.log").string());
    struct Win {
        int frame;
        double gameTime;
        std::string scene;
    };
    std::vector<Win> wins;
    std::vector<int> unlocked;
    int frames = 0;
    engine::Engine* running = nullptr;
    engine::Debug::AddCaptureHook([&](std::string_view line) {
        if (line == "Reached" && running)
            wins.push_back({frames, running->clockTime(), running->scenes().GetActiveScene().name()});
        if (line.rfind("Available planets - ", 0) == 0)
            unlocked.push_back(std::stoi(std::string(line.substr(20))));
    });

    int code = 1;
    {
        auto prefs = engine::PrefsStore::Open((dir / "prefs.sqlite").string());
        engine::Engine e;
        running = &e;
        e.SetPrefs(prefs.get());
        engine::Random::InitState(seed);
        engine::HeadlessBackend backend;
        std::string error;
        if (!backend.Open(e, {}, error)) {
            std::fprintf(stderr, "bench_whole_game: %s\n", error.c_str());
            return 1;
        }
        e.GetOrAddSystem<engine::Renderer>().cullWithoutGraphics = false;
        platform::Services::Of(e).headless = true;
        content::RaceOptions options;
        options.autopilot = true;
        e.scenes().SetBuildList(content::RaceBuildList(options));
        e.scenes().LoadScene(0);

        bool done = false;
        const auto start = std::chrono::steady_clock::now();
        const std::clock_t cpuStart = std::clock();
        while (frames < maxFrames && !done) {
            backend.RunFrame();
            ++frames;
            UI_Manager* ui = UI_Manager::instance.get();
            done = ui && ui->winUI && ui->winUI->activeSelf() &&
                   e.scenes().GetActiveScene().buildIndex() == lastPlanetScene;
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double cpu = static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
        const double gameTime = e.clockTime();
        for (size_t i = 0; i < wins.size(); ++i)
            std::printf("planet %zu won (%s): frame %d, game time %.1f s\n", i + 1, wins[i].scene.c_str(),
                        wins[i].frame, wins[i].gameTime);
        std::printf("\"Available planets\" at the menu's openings:");
        for (int n : unlocked)
            std::printf(" %d", n);
        std::printf("; AvailablePlanets %d at the end\n", prefs->GetInt("AvailablePlanets"));
        std::printf("whole game: %s\n", done ? "the tenth planet's win screen reached" : "NO TENTH WIN SCREEN");
        std::printf("frames=%d game_time=%.3f wall=%.3f speed=%.1fx cpu=%.3f (%.1fx)\n", frames, gameTime, wall,
                    wall > 0.0 ? gameTime / wall : 0.0, cpu, cpu > 0.0 ? gameTime / cpu : 0.0);
        backend.Close();
        code = done ? 0 : 1;
        running = nullptr;
    }
    engine::Debug::CloseLogFile();
    std::error_code ec;
    fs::remove_all(dir, ec);
    return code;
}
