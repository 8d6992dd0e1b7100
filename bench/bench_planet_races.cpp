// Every planet's track and race, headless and on autopilot, in two tables.
//
// The tracks: take-offs and humps, the mean plain ground between take-offs, the longest flight the
// layout is shaped for (a point leaving each lip at race speed under the rider's flight forces), the grade
// of the plain runs and how far the design's runs were stretched to put the finish in its place.
//
// The races: the autopilot rides each planet from its first stage to the finish twice, on its good line
// and on a poor one (weaving across the track and diving as soon as it may, so it never earns a boost).
// Per ride: the frames it took, the strikes, the longest flight, the changes of place per stage (mean,
// fewest, most) and the places it crossed the gates and the finish in (mean over the ten).
//   build/release/bench/bench_planet_races [planet|tracks]
// With a planet (0-9, the menu's order) only that one; with "tracks" only the first table.
#include "bench/HeadlessRace.h"
#include "content/Content.h"
#include "content/race/RaceAutopilot.h"
#include "content/race/TrackLayout.h"
#include "content/world/PlanetLook.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

namespace {

using content::Jump;
using content::ProfileSegment;
using content::TrackLayout;

constexpr float kRaceSpeed = 150.0f;

void PrintTrack(int planet)
{
    const LevelType type = content::kMenuPlanets[static_cast<size_t>(planet)];
    const TrackLayout& t = content::TrackLayoutOf(type);
    int takeOffs = 0, humps = 0;
    float longest = 0, gaps = 0;
    int gapCount = 0;
    float lastLip = -1;
    for (const Jump& j : t.jumps) {
        if (j.kind == Jump::Kind::Roller) {
            ++humps;
            continue;
        }
        ++takeOffs;
        longest = std::max(longest, t.FlightFrom(j, kRaceSpeed).time);
        if (lastLip >= 0 && j.rampZ > lastLip) {
            gaps += j.rampZ - lastLip;
            ++gapCount;
        }
        lastLip = j.lipZ;
    }
    std::printf("%-10s %8d %6d %10.1f %9.0f %10.2f %8.4f %8.2f\n", content::LookOf(type).name.c_str(), takeOffs, humps,
                takeOffs / 10.0, gapCount ? gaps / static_cast<float>(gapCount) : 0.0f, longest, t.runGrade,
                t.runStretch);
}

struct Ride {
    bool finished = false;
    int frames = 0;
    int strikes = 0;
    float longestFlight = 0;
    std::vector<int> changes; // per stage
    std::vector<int> places;  // per gate, the finish last
    double wall = 0;
};

Ride RideOnce(int planet, bool poor)
{
    Ride ride;
    content::RaceOptions options;
    options.autopilot = true;
    engine::LogCapture log;
    HeadlessRace race(options, planet + 2);
    if (!race.ok()) {
        std::fprintf(stderr, "headless backend: %s\n", race.error().c_str());
        return ride;
    }
    const auto t0 = std::chrono::steady_clock::now();
    GameManager* seen = nullptr;
    float lastAir = 0;
    size_t scanned = 0;
    constexpr int kMaxFrames = 60 * 60 * 12;
    for (; ride.frames < kMaxFrames; ++ride.frames) {
        race.RunFrame();
        GameManager* manager = GameManager::instance.get();
        if (manager != seen) {
            seen = manager;
            if (poor)
                for (content::RaceAutopilot* pilot : race.engine().FindObjectsOfType<content::RaceAutopilot>()) {
                    pilot->weave = 300.0f;
                    pilot->diveAfter = 1.0f;
                }
        }
        if (manager && manager->player) {
            const Player_Manger* rider = manager->player->GetComponent<Player_Manger>();
            if (rider && rider->isGrounded && lastAir > 0)
                ride.longestFlight = std::max(ride.longestFlight, lastAir);
            lastAir = rider && !rider->isGrounded ? rider->airTime : 0.0f;
        }
        for (; scanned < log.lines().size(); ++scanned)
            ride.finished |= log.lines()[scanned].rfind("Autopilot: finish crossed", 0) == 0;
        if (ride.finished)
            break;
    }
    ride.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    static const std::regex crossed(R"(Autopilot: (gate \d+|finish) crossed at position (\d+)/\d+ after (\d+) position changes)");
    for (const std::string& line : log.lines()) {
        std::smatch m;
        if (std::regex_search(line, m, crossed)) {
            ride.places.push_back(std::stoi(m[2]));
            ride.changes.push_back(std::stoi(m[3]));
        }
        ride.strikes += line.rfind("Autopilot: struck", 0) == 0;
    }
    return ride;
}

void PrintRide(const char* name, const char* line, const Ride& r)
{
    double meanChanges = 0, meanPlace = 0;
    int fewest = 1 << 30, most = 0;
    for (int c : r.changes) {
        meanChanges += c;
        fewest = std::min(fewest, c);
        most = std::max(most, c);
    }
    for (int p : r.places)
        meanPlace += p;
    const double n = r.changes.empty() ? 1.0 : static_cast<double>(r.changes.size());
    std::string places;
    for (int p : r.places)
        places += std::to_string(p);
    std::printf("%-10s %-5s %8s %7d %7d %8.2f %7zu %8.1f %6d %6d %9.2f  %-10s %6.2f\n", name, line,
                r.finished ? "yes" : "NO", r.frames, r.strikes, r.longestFlight, r.changes.size(), meanChanges / n,
                r.changes.empty() ? 0 : fewest, most, meanPlace / n, places.c_str(), r.wall);
}

} // namespace

int main(int argc, char** argv)
{
    int only = -1;
    const bool tracksOnly = argc > 1 && std::string(argv[1]) == "tracks";
    if (argc > 1 && !tracksOnly) {
        only = std::atoi(argv[1]);
        if (only < 0 || only > 9) {
            std::fprintf(stderr, "planet must be 0-9, got '%s'\n", argv[1]);
            return 2;
        }
    }
    engine::Debug::SetConsoleEnabled(false);
    std::printf("%-10s %8s %6s %10s %9s %10s %8s %8s\n", "planet", "takeoffs", "humps", "per_stage", "mean_gap",
                "longest_s", "grade", "stretch");
    for (int p = 0; p < 10; ++p)
        if (only < 0 || only == p)
            PrintTrack(p);
    if (tracksOnly)
        return 0;
    std::printf("\n%-10s %-5s %8s %7s %7s %8s %7s %8s %6s %6s %9s  %-10s %6s\n", "planet", "line", "finished", "frames",
                "strikes", "flight_s", "stages", "changes", "fewest", "most", "mean_pos", "places", "wall_s");
    for (int p = 0; p < 10; ++p) {
        if (only >= 0 && only != p)
            continue;
        const std::string name = content::LookOf(content::kMenuPlanets[static_cast<size_t>(p)]).name;
        PrintRide(name.c_str(), "good", RideOnce(p, false));
        PrintRide(name.c_str(), "poor", RideOnce(p, true));
        std::fflush(stdout);
    }
    return 0;
}
