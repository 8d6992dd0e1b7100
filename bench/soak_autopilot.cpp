// A long run: the green planet race on autopilot for ten million headless frames (46 hours of game
// time at 60 fps), and on through each planet its wins open (the water planet over and over at the end),
// with the log and the store in files as the game keeps them. Prints the resident
// memory at one million and at ten million frames and the largest size the log reached.
//     soak_autopilot [frames]        (`make soak`; 27 minutes on one core of a busy machine)
#include "content/Content.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Picks the VmRSS line out of the kernel's status text for this process and turns its kB into MB:
// 204800 kB comes back as 200.0.
double ResidentMb()
{
    std::ifstream status("/proc/self/status");
    // The offset 6 is the length of "VmRSS:"; strtod skips the blanks after it and stops at the
    // unit.
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    // Where that file or line does not exist the result is 0, so the run still works and only the
    // memory figures are empty.
    return 0.0;
}

// The overload with an error code does not throw, so a file that does not exist counts as 0 MB.
// The summary needs this for the old log, which may never have been made.
double SizeMb(const fs::path& path)
{
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0.0 : static_cast<double>(size) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    long long frames = argc > 1 ? std::atoll(argv[1]) : 10'000'000;
    // A short run marks its own last frame: with 500 frames firstMark is 500, so rssAtMark is
    // still filled in.
    const long long firstMark = std::min<long long>(1'000'000, frames);
    // The process id in the name keeps two runs on one machine out of each other's files.
    fs::path dir = fs::temp_directory_path() / ("downhill-soak-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path log = dir / "downhill.log";

    engine::Debug::SetConsoleEnabled(false);
    engine::Debug::OpenLogFile(log.string());
    auto prefs = engine::PrefsStore::Open((dir / "prefs.sqlite").string());
    {
        // The inner block destroys the backend and the engine before prefs is reset below, because
        // the engine was given only a raw pointer to the store.
        engine::Engine engine;
        engine.SetPrefs(prefs.get());
        engine::Random::InitState(1);
        engine::HeadlessBackend backend;
        std::string error;
        if (!backend.Open(engine, {}, error)) {
            std::fprintf(stderr, "soak: %s\n", error.c_str());
            return 1;
        }
        engine.GetOrAddSystem<engine::Renderer>().cullWithoutGraphics = false;
        content::RaceOptions options;
        options.autopilot = true;
        engine.scenes().SetBuildList(content::RaceBuildList(options));
        // Build index 2 is GreenPlanet in this list, after Boot and MainMenu.
        engine.scenes().LoadScene(2);

        auto start = std::chrono::steady_clock::now();
        double startRss = ResidentMb();
        double rssAtMark = 0.0;
        double largestLog = 0.0;
        std::printf("soak: %lld frames, rss at start %.1f MB\n", frames, startRss);
        std::fflush(stdout);
        for (long long frame = 1; frame <= frames; ++frame) {
            backend.RunFrame();
            // The size is sampled every 10,000 frames, so the figure is the largest sample.
            if (frame % 10'000 == 0)
                largestLog = std::max(largestLog, SizeMb(log));
            if (frame == firstMark)
                rssAtMark = ResidentMb();
            // Prints at each full million and at the last frame: 2,500,000 frames report three
            // times.
            if (frame % 1'000'000 == 0 || frame == frames) {
                double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::printf("soak: frame %lld, rss %.1f MB, log %.2f MB (largest %.2f MB), game time %.0f s, wall %.0f s\n",
                            frame, ResidentMb(), SizeMb(log), largestLog, engine.clockTime(), wall);
                std::fflush(stdout);
            }
        }
        double endRss = ResidentMb();
        std::printf("soak: rss at %lld frames %.1f MB, at %lld frames %.1f MB (%+.1f MB); largest log %.2f MB, "
                    "old log %.2f MB; frame statistics hold %.0f KB\n",
                    firstMark, rssAtMark, frames, endRss, endRss - rssAtMark, largestLog,
                    SizeMb(dir / "downhill.log.1"), backend.frameStats().MemoryBytes() / 1024.0);
        backend.Close();
    }
    // The store and then the log are let go before their directory is deleted.
    prefs.reset();
    engine::Debug::CloseLogFile();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    return 0;
}
