#include "app/Game.h"

#include "app/PrefsCommand.h"
#include "content/Content.h"
#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Settings.h"
#include "engine/input/ScriptedInput.h"
#include "engine/math/Random.h"
#include "engine/prefs/PrefsStore.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>

namespace app {

namespace {

std::string DefaultLogPath()
{
    std::filesystem::path prefs = engine::PrefsStore::DefaultPath();
    return (prefs.parent_path() / "downhill.log").string();
}

int Fail(const std::string& message, int code)
{
    std::cerr << "downhill: " << message << '\n';
    return code;
}

struct Run {
    const Options& options;
    // The store outlives the engine: behaviours may write to it while the scene is torn down.
    std::unique_ptr<engine::PrefsStore> prefs;
    engine::Engine engine;
    std::optional<engine::ScriptedInput> script;
};

int RunHeadless(Run& run, int frames)
{
    engine::Engine& e = run.engine;
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    int done = 0;
    for (; done < frames && !e.quitting(); ++done) {
        if (run.script)
            run.script->Feed(e.input(), e.clockUnscaledTime() + run.options.dt);
        e.Frame(run.options.dt);
    }
    double wall = std::chrono::duration<double>(Clock::now() - start).count();
    double gameTime = e.clockTime();
    double speed = wall > 0.0 ? gameTime / wall : 0.0;
    std::printf("frames=%d game_time=%.3f wall=%.3f speed=%.1fx\n", done, gameTime, wall, speed);
    std::fflush(stdout);
    return 0;
}

} // namespace

int RunGame(const Options& o)
{
    Run run{o, nullptr, {}, std::nullopt};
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

    content::RaceOptions raceOptions;
    raceOptions.autopilot = o.autopilot;
    engine::BuildList list = o.legacy ? content::LegacyBuildList() : content::RaceBuildList(raceOptions);
    int sceneIndex = o.scene.value_or(0);
    bool demo = !o.scene && o.headless && !o.legacy;
    if (demo) {
        list = engine::BuildList{};
        list.Add("Demo", content::DemoScene);
        sceneIndex = 0;
    }
    if (sceneIndex >= list.size())
        return Fail(fmt::format("scene {} is not in the build list (it has {} scenes: 0..{})", sceneIndex,
                                list.size(), list.size() - 1),
                    2);

    run.prefs = engine::PrefsStore::Open(o.prefsPath.empty() ? engine::PrefsStore::DefaultPath() : o.prefsPath);
    e.SetPrefs(run.prefs.get());
    engine::Random::InitState(o.seed.value_or(static_cast<unsigned>(
        std::chrono::steady_clock::now().time_since_epoch().count())));

    e.scenes().SetBuildList(std::move(list));
    e.scenes().LoadScene(sceneIndex);

    int result = 0;
    if (o.headless) {
        result = RunHeadless(run, o.frames);
    } else {
        engine::Debug::Log("No window yet in this build: playing the headless demo for 600 frames.");
        result = RunHeadless(run, o.frames >= 0 ? o.frames : 600);
    }
    run.prefs->Save();
    return result;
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
    if (o.prefsAction != PrefsAction::None) {
        // The tool prints bare values: keep the log off standard output.
        engine::Debug::SetConsoleEnabled(false);
        engine::Debug::AddCaptureHook([](std::string_view line) { std::cerr << "downhill: " << line << '\n'; });
        auto store = engine::PrefsStore::Open(o.prefsPath.empty() ? engine::PrefsStore::DefaultPath() : o.prefsPath);
        return RunPrefsCommand(o, *store, std::cout, std::cerr);
    }
    std::string logPath = o.logPath.empty() ? DefaultLogPath() : o.logPath;
    if (!engine::Debug::OpenLogFile(logPath))
        std::cerr << "downhill: cannot write the log file '" << logPath << "'; logging to standard output only\n";
    int code = RunGame(o);
    engine::Debug::CloseLogFile();
    return code;
}

} // namespace app
