#pragma once
#include <optional>
#include <string>
#include <vector>

namespace app {

enum class PrefsAction { None, Dump, Get, Set, Delete };
enum class PrefsValueKind { Int, Float, String };
enum class GhostsAction { None, List, Delete, DeleteAll };

// Everything the command line can ask for.
struct Options {
    bool headless = false;
    int frames = -1;           // -1: until quit
    double dt = 1.0 / 60.0;    // headless frame length in seconds
    std::optional<unsigned> seed;
    std::string inputFile;
    std::optional<int> scene;
    bool legacy = false;
    bool autopilot = false;
    bool autopilotCrash = false; // the autopilot rides into the first obstacle
    std::string prefsPath;
    std::string configPath;
    std::string logPath;
    std::string screenshotPath;
    int windowWidth = 540;
    int windowHeight = 960;
    bool gles = false;
    bool stats = false;
    bool verbose = false;
    bool help = false;

    PrefsAction prefsAction = PrefsAction::None;
    PrefsValueKind prefsKind = PrefsValueKind::Int;
    std::string prefsKey;
    std::string prefsValue;
    bool prefsJson = false; // dump as one JSON object a line

    GhostsAction ghostsAction = GhostsAction::None;
    std::string ghostsPlanet;
    int ghostsStage = 0; // as the race display shows it, 1..10
};

struct ParseResult {
    Options options;
    std::string error; // empty when the line was good
    bool ok() const { return error.empty(); }
};

ParseResult ParseCommandLine(const std::vector<std::string>& args);
const char* UsageLine();
// Numbers as the C++ library reads them, subnormals included; false for anything else, infinities,
// NaN and values that overflow or underflow to zero.
bool ParseFiniteDouble(const std::string& text, double& out);
bool ParseFiniteFloat(const std::string& text, float& out);
const char* HelpText();

} // namespace app
