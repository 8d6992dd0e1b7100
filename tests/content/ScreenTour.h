#pragma once
// Every screen of the game, opened the way the game opens it, for tests that look at all of them: the
// boot splash with the notification question, the menu and its panels, the race display and its panels,
// the result screens, the ad overlay, and the glider game's display and screens.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Engine;
}

namespace contenttest {

enum class Edge { Top, Bottom, Left, Right };

// A piece that keeps to an edge of the screen: within that many canvas units of it on every shape. The name
// may start with its parents' ("AdOverlay/Countdown").
struct Pin {
    std::string name;
    Edge edge;
    float within;
};

struct TourScreen {
    std::string name;
    bool legacy = false; // the glider game's build list, else the race game's
    int scene = 0;       // build index loaded on a fresh store
    // Store values a player would have before the scene opens.
    std::vector<std::pair<std::string, int>> store;
    // Opens the screen over the loaded scene and lets it settle (RunSeconds).
    std::function<void(engine::Engine&)> open;
    // Objects (by name, shown ones, as pins name them) that must not overlap on this screen.
    std::vector<std::pair<std::string, std::string>> apart;
    std::vector<Pin> pinned;
};

const std::vector<TourScreen>& TourScreens();

// The shapes a phone, a tablet and a desktop give the game: portrait 9:16 and 9:20, tablet 3:4, landscape 16:9.
struct ScreenShape {
    const char* name;
    int width, height;
};
inline constexpr ScreenShape kScreenShapes[] = {
    {"9x16", 540, 960}, {"9x20", 1080, 2400}, {"3x4", 768, 1024}, {"16x9", 1920, 1080}};

// Runs that many seconds of frames at 60 a second.
void RunSeconds(engine::Engine& engine, double seconds);

} // namespace contenttest
