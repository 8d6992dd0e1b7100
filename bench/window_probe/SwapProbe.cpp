// Loaded into the game with LD_PRELOAD (bench/race_window.sh): watches the window's buffer swaps and,
// over a stretch of real time, reports the frames, the frame times, the CPU time of the whole process
// (every thread) per frame split by thread kind, and the peak memory; then asks the game to quit.
// It works on any build of the game, so a new binary and an old one are measured by the same code.
//   PROBE_SKIP     seconds after the first frame before measuring starts (default 5: past the countdown)
//   PROBE_SECONDS  seconds measured (default 20)
#include <SDL.h>

#include <dirent.h>
#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct ThreadCpu {
    double main = 0, driver = 0, raster = 0, other = 0;
};

// Per thread kind: the game's own thread, the GL driver's thread, the software rasteriser's threads.
ThreadCpu ReadThreads()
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
            t.main += ms;
        else if (comm.rfind("llvmpipe", 0) == 0)
            t.raster += ms;
        else if (comm.find(":gl") != std::string::npos)
            t.driver += ms;
        else
            t.other += ms;
    }
    closedir(dir);
    return t;
}

double ProcessCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(u.ru_utime) + ms(u.ru_stime);
}

double EnvSeconds(const char* name, double fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atof(v) : fallback;
}

struct Probe {
    bool started = false, measuring = false, done = false;
    Clock::time_point first, windowStart, last;
    double skip = EnvSeconds("PROBE_SKIP", 5.0), seconds = EnvSeconds("PROBE_SECONDS", 20.0);
    double cpuStart = 0;
    ThreadCpu threadsStart;
    std::vector<double> frameMs;

    void Report(Clock::time_point now)
    {
        done = true;
        const double cpu = ProcessCpuMs() - cpuStart;
        const ThreadCpu t = ReadThreads();
        rusage u{};
        getrusage(RUSAGE_SELF, &u);
        const double n = static_cast<double>(std::max<size_t>(frameMs.size(), 1));
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        auto pct = [&](double p) {
            return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, static_cast<size_t>(p * static_cast<double>(sorted.size())))];
        };
        std::fprintf(stderr,
                     "probe frames=%zu wall_s=%.2f cpu_ms=%.3f main_ms=%.3f gl_ms=%.3f rast_ms=%.3f other_ms=%.3f "
                     "median_ms=%.3f p95_ms=%.3f worst_ms=%.3f rss_mb=%.1f\n",
                     frameMs.size(), std::chrono::duration<double>(now - windowStart).count(), cpu / n,
                     (t.main - threadsStart.main) / n, (t.driver - threadsStart.driver) / n,
                     (t.raster - threadsStart.raster) / n, (t.other - threadsStart.other) / n, pct(0.5), pct(0.95),
                     sorted.empty() ? 0.0 : sorted.back(), static_cast<double>(u.ru_maxrss) / 1024.0);
        std::fflush(stderr);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        using Push = int (*)(SDL_Event*);
        if (auto push = reinterpret_cast<Push>(dlsym(RTLD_DEFAULT, "SDL_PushEvent")))
            push(&quit);
    }

    void Swapped()
    {
        const Clock::time_point now = Clock::now();
        if (done)
            return;
        if (!started) {
            started = true;
            first = last = now;
            return;
        }
        if (measuring)
            frameMs.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
        if (!measuring && std::chrono::duration<double>(now - first).count() >= skip) {
            measuring = true;
            windowStart = now;
            cpuStart = ProcessCpuMs();
            threadsStart = ReadThreads();
        } else if (measuring && std::chrono::duration<double>(now - windowStart).count() >= seconds) {
            Report(now);
        }
    }
};

Probe& TheProbe()
{
    static Probe probe;
    return probe;
}

} // namespace

extern "C" void SDL_GL_SwapWindow(SDL_Window* window)
{
    using Swap = void (*)(SDL_Window*);
    static Swap real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    real(window);
    TheProbe().Swapped();
}
