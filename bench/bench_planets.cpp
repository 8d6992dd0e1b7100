// Every race scene in a 540x960 window: load time from the request to the end of the first frame, the
// median and 95th-percentile frame while the player rides on autopilot, and the process's peak memory.
// Each planet runs in a process of its own, so its peak memory is its own. Run it under xvfb-run:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/bench_planets [frames] [planet]
// With a planet (0-9, the menu's order) only that one runs, in this process: handy under a profiler.
// A third argument "fixed" steps each frame by 1/60 s whatever it takes: the same frames in every run, so
// instruction counts of two builds compare, from 5 s into the race: under valgrind --tool=callgrind
// --instr-atstart=no only the measured frames are counted.
// cpu_ms is the whole process's CPU time per measured frame; main_ms, gl_ms and rast_ms split it into
// the game's thread, the GL driver's thread and the software rasterizer's threads together. worst_ms is the
// longest measured frame; atlas counts the times the glyph atlas ran full and was rebuilt meanwhile.
// Without a display it measures the loads headless and says so.
#include "content/Content.h"
#include "content/world/PlanetLook.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/render/Renderer.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/UiSystem.h"

#include <dirent.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <memory>
#include <string>

namespace {

// CPU time per thread kind: this thread's, the GL driver thread's and the rasterizer threads' together.
struct ThreadCpu {
    double mainMs = 0, driverMs = 0, rasterMs = 0;
};

ThreadCpu ReadThreadCpu()
{
    ThreadCpu t;
    const double tick = 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
    const std::string self = std::to_string(getpid());
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return t;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(std::string("/proc/self/task/") + entry->d_name + "/stat");
        std::string line;
        std::getline(in, line);
        // pid (comm) state ... utime stime are fields 14 and 15; comm may hold spaces.
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::string comm = line.substr(open + 1, close - open - 1);
        std::istringstream rest(line.substr(close + 2));
        std::string field;
        unsigned long long utime = 0, stime = 0;
        for (int i = 3; i <= 15 && rest >> field; ++i) {
            if (i == 14)
                utime = std::stoull(field);
            if (i == 15)
                stime = std::stoull(field);
        }
        const double ms = static_cast<double>(utime + stime) * tick;
        if (entry->d_name == self)
            t.mainMs += ms;
        else if (comm.rfind("llvmpipe", 0) == 0)
            t.rasterMs += ms;
        else if (comm.find(":gl") != std::string::npos)
            t.driverMs += ms;
    }
    closedir(dir);
    return t;
}

struct Result {
    double loadMs = 0, medianMs = 0, p95Ms = 0, rssMb = 0, cpuMs = 0;
    ThreadCpu perFrame;
    int triangles = 0, drawCalls = 0, atlasClears = 0;
    double worstMs = 0;
    bool windowed = false;
};

// CPU time of the whole process (every driver thread too), in milliseconds.
double ProcessCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

Result RunPlanet(int planet, int frames, bool fixedStep)
{
    Result r;
    engine::Debug::SetConsoleEnabled(false);
    auto prefs = engine::PrefsStore::OpenInMemory();
    engine::Engine e;
    e.SetPrefs(prefs.get());
    engine::Random::InitState(1);
    engine::SdlBackend window;
    engine::HeadlessBackend headless;
    engine::BackendOptions options;
    options.width = 540;
    options.height = 960;
    options.vsync = false;
    options.fixedStep = fixedStep;
    std::string error;
    r.windowed = window.Open(e, options, error);
    if (!r.windowed)
        headless.Open(e, {}, error);
    auto frame = [&] { return r.windowed ? window.RunFrame() : headless.RunFrame(); };

    content::RaceOptions race;
    race.autopilot = true;
    e.scenes().SetBuildList(content::RaceBuildList(race));
    auto start = std::chrono::steady_clock::now();
    e.scenes().LoadScene(planet + 2);
    frame();
    r.loadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    if (r.windowed) {
        // Past shader compiles and first uploads; stepped frames start past the countdown too.
        for (int i = 0, warm = fixedStep ? 300 : 30; i < warm; ++i)
            window.RunFrame();
        CALLGRIND_START_INSTRUMENTATION;
        window.frameStats().Clear();
        const int clearsStart = engine::UiSystem::Of(e).fonts().atlasClears();
        const double cpuStart = ProcessCpuMs();
        const ThreadCpu threadsStart = ReadThreadCpu();
        for (int i = 0; i < frames; ++i)
            window.RunFrame();
        CALLGRIND_STOP_INSTRUMENTATION;
        r.cpuMs = (ProcessCpuMs() - cpuStart) / frames;
        const ThreadCpu threadsEnd = ReadThreadCpu();
        r.perFrame.mainMs = (threadsEnd.mainMs - threadsStart.mainMs) / frames;
        r.perFrame.driverMs = (threadsEnd.driverMs - threadsStart.driverMs) / frames;
        r.perFrame.rasterMs = (threadsEnd.rasterMs - threadsStart.rasterMs) / frames;
        r.medianMs = window.frameStats().MedianMs();
        r.p95Ms = window.frameStats().Percentile95Ms();
        r.worstMs = window.frameStats().PercentileMs(100.0);
        r.atlasClears = engine::UiSystem::Of(e).fonts().atlasClears() - clearsStart;
        r.triangles = engine::Renderer::Get().stats().triangles;
        r.drawCalls = engine::Renderer::Get().stats().drawCalls;
        window.Close();
    } else {
        headless.Close();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    r.rssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return r;
}

} // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 900;
    int only = -1;
    const bool fixedStep = argc > 3 && std::string(argv[3]) == "fixed";
    if (argc > 2) {
        only = std::atoi(argv[2]);
        if (only < 0 || only > 9) {
            std::fprintf(stderr, "planet must be 0-9, got '%s'\n", argv[2]);
            return 2;
        }
    }
    std::printf("%-10s %8s %10s %8s %8s %8s %8s %6s %8s %8s %8s %8s %7s\n", "planet", "load_ms", "median_ms", "p95_ms",
                "worst_ms", "rss_mb", "tris", "draws", "cpu_ms", "main_ms", "gl_ms", "rast_ms", "atlas");
    std::fflush(stdout); // before the children copy the buffer
    for (int p = 0; p < 10; ++p) {
        if (only >= 0 && p != only)
            continue;
        Result r;
        bool got = true;
        if (only >= 0) {
            r = RunPlanet(p, frames, fixedStep);
        } else {
            int pipeFd[2];
            if (pipe(pipeFd) != 0)
                return 1;
            pid_t child = fork();
            if (child == 0) {
                close(pipeFd[0]);
                r = RunPlanet(p, frames, fixedStep);
                if (write(pipeFd[1], &r, sizeof r) != static_cast<ssize_t>(sizeof r))
                    _exit(1);
                _exit(0);
            }
            close(pipeFd[1]);
            got = read(pipeFd[0], &r, sizeof r) == static_cast<ssize_t>(sizeof r);
            close(pipeFd[0]);
            int status = 0;
            waitpid(child, &status, 0);
        }
        const std::string name = content::LookOf(content::kMenuPlanets[static_cast<size_t>(p)]).name;
        if (!got) {
            std::printf("%-10s failed\n", name.c_str());
            continue;
        }
        if (r.windowed)
            std::printf("%-10s %8.1f %10.2f %8.2f %8.2f %8.1f %8d %6d %8.1f %8.2f %8.2f %8.1f %7d\n", name.c_str(),
                        r.loadMs, r.medianMs, r.p95Ms, r.worstMs, r.rssMb, r.triangles, r.drawCalls, r.cpuMs,
                        r.perFrame.mainMs, r.perFrame.driverMs, r.perFrame.rasterMs, r.atlasClears);
        else
            std::printf("%-10s %8.1f %10s %8s %8.1f   (no window: headless load only)\n", name.c_str(), r.loadMs, "-", "-",
                        r.rssMb);
        std::fflush(stdout);
    }
    return 0;
}
