#include "app/Game.h"

#include "app/GhostsCommand.h"
#include "app/PrefsCommand.h"
#include "content/Content.h"
#include "engine/audio/AudioSystem.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/MainLoop.h"
#include "engine/backend/PageCanvas.h"
#include "engine/backend/SdlBackend.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/OutsideText.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/input/InputSystem.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/RecordStore.h"
#include "engine/render/Renderer.h"
#include "game/race/GhostStore.h"
#include "platform/Services.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>

namespace app {

namespace {

std::string DefaultLogPath()
{
    std::filesystem::path prefs = engine::PrefsStore::DefaultPath();
    return (prefs.parent_path() / "downhill.log").string();
}

// Only the game writes at the default path, so anything found there that is not a store is moved
// aside; a path given with --prefs may be somebody's other file, which is refused instead.
std::unique_ptr<engine::PrefsStore> OpenStore(const Options& o, std::string& error)
{
    if (o.prefsPath.empty())
        return engine::PrefsStore::Open(engine::PrefsStore::DefaultPath());
    return engine::PrefsStore::OpenNamed(o.prefsPath, error);
}

// Outside text in a message is escaped where it is put in; the line is guarded once more on its way out.
int Fail(const std::string& message, int code)
{
    std::cerr << "downhill: " << engine::OutsideText::OneLine(message) << '\n';
    return code;
}

// Everything a run holds, owned by the frames themselves: in a page they go on after RunGame's caller
// is gone.
struct Run {
    explicit Run(const Options& o) : options(o) {}
    const Options options;
    // The store outlives the engine: behaviours may write to it while the scene is torn down.
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::Engine engine;
    std::optional<engine::ScriptedInput> script;
    // The backends go before the engine they were opened against.
    std::unique_ptr<engine::SdlBackend> window;
    engine::HeadlessBackend headlessBackend;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    bool menuSeen = false;
    bool menuReported = false;
    int frames = 0;
    int code = 0;
};

// With --stats: how long the program took from its start to the first frame drawn with the main menu
// (the frame after the one at whose end the menu was built).
void ReportMenuReady(Run& run)
{
    if (!run.options.stats || run.menuReported)
        return;
    const bool menuUp = run.engine.scenes().GetActiveScene().buildIndex() == content::kMainMenuBuildIndex;
    if (menuUp && run.menuSeen) {
        run.menuReported = true;
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - run.started).count();
        std::printf("boot_to_menu wall=%.3f\n", wall);
        std::fflush(stdout);
    }
    run.menuSeen = menuUp;
}

int RunHeadless(Run& run, engine::HeadlessBackend& backend, int frames)
{
    engine::Engine& e = run.engine;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    int done = 0;
    for (; done < frames; ++done) {
        if (run.script)
            run.script->Feed(e.input(), e.clockUnscaledTime() + run.options.dt);
        if (!backend.RunFrame()) {
            ++done;
            break;
        }
        ReportMenuReady(run);
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double gameTime = e.clockTime();
    double speed = wall > 0.0 ? gameTime / wall : 0.0;
    std::printf("frames=%d game_time=%.3f wall=%.3f speed=%.1fx\n", done, gameTime, wall, speed);
    if (run.options.stats)
        std::printf("%s\n", backend.frameStats().Summary().c_str());
    std::fflush(stdout);
    return 0;
}

// The run's last steps, after its last frame.
void Finish(Run& run)
{
    if (run.window) {
        engine::AudioSystem::Of(run.engine).CloseDevice();
        run.window->Close();
    }
    run.prefs->Save();
}

bool WindowFrame(Run& run)
{
    const Options& o = run.options;
    engine::Engine& e = run.engine;
    engine::SdlBackend& window = *run.window;
    if (o.frames >= 0 && run.frames >= o.frames)
        return false;
    if (run.script)
        run.script->Feed(e.input(), e.clockUnscaledTime());
    bool going = window.RunFrame();
    ++run.frames;
    ReportMenuReady(run);
    if (e.input().GetKeyDown("F12")) {
        std::string shot = fmt::format("downhill-{:06d}.png", run.frames);
        std::string error;
        if (window.SaveScreenshot(shot, error))
            engine::Debug::Message("Screenshot saved: " + shot);
        else
            engine::Debug::LogWarning("Screenshot failed: " + error);
    }
    return going;
}

void WindowDone(Run& run)
{
    const Options& o = run.options;
    engine::SdlBackend& window = *run.window;
    if (!o.screenshotPath.empty()) {
        std::string error;
        if (!window.SaveScreenshot(o.screenshotPath, error))
            run.code = Fail(error, 1);
        else
            engine::Debug::Message("Screenshot saved: " + engine::OutsideText::Printable(o.screenshotPath));
    }
    if (o.stats)
        std::printf("%s\n", window.frameStats().Summary().c_str());
    Finish(run);
}

} // namespace

int RunGame(const Options& o)
{
    auto shared = std::make_shared<Run>(o);
    Run& run = *shared;
    engine::Engine& e = run.engine;

    if (!o.configPath.empty()) {
        std::string error;
        if (!e.settings().LoadFile(o.configPath, error))
            return Fail(error, 2);
    }
    if (!o.inputFile.empty()) {
        std::string error;
        run.script = engine::ScriptedInput::Load(o.inputFile, error);
        if (!run.script)
            return Fail(error, 2);
    }

    // A window first: without a display the game still plays, headless and on autopilot.
    std::unique_ptr<engine::SdlBackend>& window = run.window;
    bool headless = o.headless;
    bool autopilot = o.autopilot;
    int headlessFrames = o.frames;
    if (!headless) {
        window = std::make_unique<engine::SdlBackend>();
        engine::BackendOptions bo;
        bo.width = o.windowWidth;
        bo.height = o.windowHeight;
        bo.gles = o.gles;
        std::string error;
        if (!window->Open(e, bo, error)) {
            if (!o.screenshotPath.empty())
                return Fail("cannot render a screenshot: " + error, 1);
            // A page cannot play headless: it would hold the browser for minutes and show nothing.
            if (engine::PageCanvas::inPage())
                return Fail("cannot show the game in this browser: " + error, 1);
            std::printf("No display (%s): playing headless with the autopilot instead.\n",
                        engine::OutsideText::OneLine(error).c_str());
            std::fflush(stdout);
            window.reset();
            headless = true;
            autopilot = true;
            if (headlessFrames < 0)
                headlessFrames = 60 * 60 * 3; // three minutes of game time
        }
    }
    if (window) // a sound card is optional: without one the mixer plays into the dummy driver
        engine::AudioSystem::Of(e).OpenDevice();

    content::RaceOptions raceOptions;
    raceOptions.autopilot = autopilot;
    raceOptions.autopilotCrash = o.autopilotCrash;
    engine::BuildList list = o.legacy ? content::LegacyBuildList(raceOptions) : content::RaceBuildList(raceOptions);
    int sceneIndex = o.scene.value_or(0);
    if (sceneIndex >= list.size())
        return Fail(fmt::format("scene {} is not in the build list (it has {} scenes: 0..{})", sceneIndex,
                                list.size(), list.size() - 1),
                    2);

    std::string refused;
    run.prefs = OpenStore(o, refused);
    if (!run.prefs)
        return Fail(refused, 2);
    e.SetPrefs(run.prefs.get());
    engine::Random::InitState(o.seed.value_or(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count())));

    // The screen size is known before the scene's behaviours wake and read it.
    engine::HeadlessBackend& headlessBackend = run.headlessBackend;
    if (headless) {
        engine::BackendOptions bo;
        bo.width = o.windowWidth;
        bo.height = o.windowHeight;
        bo.fixedDeltaTime = o.dt;
        std::string error;
        if (!headlessBackend.Open(e, bo, error))
            return Fail(error, 2);
        e.GetOrAddSystem<engine::Renderer>().cullWithoutGraphics = false; // nothing is drawn
        platform::Services::Of(e).headless = true;
    }
    e.scenes().SetBuildList(std::move(list));
    e.scenes().LoadScene(sceneIndex);

    if (headless) {
        int result = RunHeadless(run, headlessBackend, headlessFrames);
        Finish(run);
        return result;
    }
    engine::MainLoop::Run([shared] { return WindowFrame(*shared); }, [shared] { WindowDone(*shared); });
    return run.code;
}

int Main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = ParseCommandLine(args);
    if (!parsed.ok()) {
        std::cerr << "downhill: " << parsed.error << '\n' << UsageLine() << '\n';
        return 2;
    }
    const Options& o = parsed.options;
    if (o.help) {
        std::cout << HelpText();
        return 0;
    }
    if (o.ghostsAction != GhostsAction::None) {
        // Beside the store the game would open; the store itself is not needed. A damaged ghost found
        // on the way is dropped, with its one line on standard error.
        engine::Debug::SetConsoleEnabled(false);
        std::vector<std::string> lines;
        int hook = engine::Debug::AddCaptureHook([&lines](std::string_view line) { lines.emplace_back(line); });
        const std::string store = o.prefsPath.empty() ? engine::PrefsStore::DefaultPath() : o.prefsPath;
        GhostStore ghosts(engine::RecordStore::Open(GhostStore::FolderOf(store)));
        std::ostringstream complaints;
        int code = RunGhostsCommand(o, ghosts, std::cout, complaints);
        engine::Debug::RemoveCaptureHook(hook);
        for (const std::string& line : lines)
            std::cerr << "downhill: " << line << '\n';
        std::cerr << complaints.str();
        return code;
    }
    if (o.prefsAction != PrefsAction::None) {
        // The tool prints bare values: keep the log off standard output; its lines go to standard
        // error once the command is done, unless the command's own line already says what went wrong.
        engine::Debug::SetConsoleEnabled(false);
        std::vector<std::string> lines;
        int hook = engine::Debug::AddCaptureHook([&lines](std::string_view line) { lines.emplace_back(line); });
        std::string refused;
        std::ostringstream complaints;
        int code = 2;
        if (auto store = OpenStore(o, refused))
            code = RunPrefsCommand(o, *store, std::cout, complaints);
        engine::Debug::RemoveCaptureHook(hook);
        if (!refused.empty())
            return Fail(refused, 2);
        if (!PrefsWriteFailed(o, code))
            for (const std::string& line : lines)
                std::cerr << "downhill: " << line << '\n'; // the log keeps its lines one line
        std::cerr << complaints.str();
        return code;
    }
    engine::Debug::SetVerbose(o.verbose);
    std::string logPath = o.logPath.empty() ? DefaultLogPath() : o.logPath;
    if (logPath == "-") {
        // The log on standard output: every line there, and no file.
        engine::Debug::SetVerbose(true);
    } else if (!engine::Debug::OpenLogFile(logPath)) {
        std::cerr << "downhill: cannot write the log file '" << engine::OutsideText::Printable(logPath, 200)
                  << "'; its lines are not kept\n";
    }
    int code = RunGame(o);
    engine::Debug::CloseLogFile();
    return code;
}

} // namespace app
