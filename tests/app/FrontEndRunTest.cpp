// Runs the real program from the boot scene: headless on autopilot through the menu into the race, and in
// a window under Xvfb where real pointer events press play.
#include "app/ProgramRunner.h"
#include "engine/backend/XvfbServer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <stb_image.h>

namespace {

namespace fs = std::filesystem;

using app_test::ProgramRun;
using app_test::ProgramRunner;

class FrontEndRun : public testing::Test {
protected:
    std::string Common() const { return "--prefs " + (runner.Dir() / "prefs.sqlite").string(); }

    ProgramRunner runner{"frontend"};
};

TEST_F(FrontEndRun, AHeadlessRunOnAFreshStoreGoesFromTheBootSceneIntoTheRaceOfPlanetZero)
{
    const ProgramRun run = runner.Run(Common() + " --headless --autopilot --frames 600 --seed 2 --stats");
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const std::string& log = run.log;
    const auto at = [&](const std::string& text) { return log.find(text); };
    ASSERT_NE(at("Scene loaded: Boot (0)"), std::string::npos) << log.substr(0, 2000);
    ASSERT_NE(at("Available planets - 0"), std::string::npos) << log.substr(0, 2000);
    ASSERT_NE(at("Loading\n"), std::string::npos) << log.substr(0, 2000);
    ASSERT_NE(at("Loading Done"), std::string::npos) << log.substr(0, 2000);
    EXPECT_LT(at("Scene loaded: MainMenu (1)"), at("Available planets - 0"));
    EXPECT_LT(at("Loading\n"), at("Scene loaded: GreenPlanet (2)"));
    EXPECT_LT(at("Scene loaded: GreenPlanet (2)"), at("Loading Done"));
    EXPECT_NE(run.out.find("boot_to_menu wall="), std::string::npos);
}

// No finger at all: the keys answer the notification question, page the planets and press play.
TEST_F(FrontEndRun, AHeadlessRunPlayedByKeysAloneGoesFromTheBootSceneIntoTheRace)
{
    const fs::path keys = runner.Dir() / "keys.txt";
    ProgramRunner::WriteFile(keys, "# the question, then the planets back and forth, then play\n"
                                   "4.0 key down Return\n4.05 key up Return\n"
                                   "5.0 key down Right\n5.05 key up Right\n"
                                   "5.5 key down Left\n5.55 key up Left\n"
                                   "6.0 key down Return\n6.05 key up Return\n");
    const ProgramRun run = runner.Run(Common() + " --headless --frames 900 --input " + keys.string());
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const auto at = [&](const std::string& text) { return run.log.find(text); };
    ASSERT_NE(at("Push: notifications"), std::string::npos) << run.log.substr(0, 3000);
    ASSERT_NE(at("Scene loaded: GreenPlanet (2)"), std::string::npos) << run.log.substr(0, 3000);
    EXPECT_LT(at("Push: notifications"), at("Scene loaded: GreenPlanet (2)"));
    EXPECT_NE(at("Loading Done"), std::string::npos);
}

struct Png {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    std::array<int, 3> At(int x, int y) const
    {
        // Three bytes a pixel, row by row: at width 540 the pixel (270, 738) starts at (738 * 540
        // + 270) * 3 = 1196370. No bounds are checked, so callers confirm the size first.
        const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
};

Png Load(const fs::path& path)
{
    Png png;
    int channels = 0;
    // Asking for three channels gives RGB whatever the file holds; on failure rgb stays empty.
    if (unsigned char* data = stbi_load(path.c_str(), &png.width, &png.height, &channels, 3)) {
        png.rgb.assign(data, data + static_cast<size_t>(png.width) * static_cast<size_t>(png.height) * 3);
        stbi_image_free(data);
    }
    return png;
}

TEST_F(FrontEndRun, AWindowFromTheBootScenePlaysWhenPlayIsClicked)
{
    if (std::system("command -v xdotool >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool or Xvfb missing (scripts/setup installs them)";
    testing_display::XvfbServer x;
    std::string error;
    ASSERT_TRUE(x.Start(error)) << error;
    const fs::path shot = runner.Dir() / "race.png";
    const pid_t child = runner.Start(Common() + " --window 540x960 --frames 20000 --screenshot " + shot.string(),
                                     {{"DISPLAY", x.Display()}, {"SDL_VIDEODRIVER", "x11"}});
    const std::string env = "DISPLAY=" + x.Display() + " ";
    // Click as a player: answer the notification question, then press play, until the race loads.
    // Window pixels: the dialog's Allow button and the menu's play button.
    const auto click = [&](int px, int py) {
        return env + "xdotool search --sync --onlyvisible --name Downhill mousemove --window %1 " + std::to_string(px) +
               " " + std::to_string(py) + " click 1 >/dev/null 2>&1";
    };
    const std::string allow = click(365, 540), play = click(270, 738);
    // A loaded machine may take long to get there: the bound only ends a run that never does.
    bool loaded = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    for (int i = 0; !loaded && std::chrono::steady_clock::now() < deadline; ++i) {
        const std::string log = ProgramRunner::ReadFile(runner.LogPath());
        loaded = log.find("Loading Done") != std::string::npos;
        if (loaded || log.find("Scene loaded: MainMenu (1)") == std::string::npos) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            continue;
        }
        // The question may or may not be up: a press where its Allow button sits hits nothing on the menu.
        const bool answered = log.find("Push: notifications") != std::string::npos;
        std::system(!answered && i % 2 == 0 ? allow.c_str() : play.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // Once the fade back in is over, quit as the desktop would; the program saves its last frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(1300));
    ::kill(child, SIGTERM);
    const ProgramRun run = runner.Finish(child);
    const std::string& log = run.log;
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(log.find("Scene loaded: Boot (0)"), std::string::npos);
    EXPECT_NE(log.find("Loading Done"), std::string::npos) << log;
    EXPECT_NE(log.find("Scene loaded: GreenPlanet (2)"), std::string::npos) << log;
    // The race is on screen: neither the menu's play button nor the black of the fade.
    Png png = Load(shot);
    ASSERT_EQ(png.width, 540);
    ASSERT_EQ(png.height, 960);
    const auto button = png.At(270, 738);
    EXPECT_FALSE(button[1] > 150 && button[0] < 110 && button[2] < 110) << "the menu's play button is still there";
    long sum = 0;
    for (int y = 0; y < png.height; y += 16)
        for (int x = 0; x < png.width; x += 16)
            for (int c : png.At(x, y))
                sum += c;
    EXPECT_GT(sum / ((png.height / 16) * (png.width / 16) * 3), 60) << "the screen is still dark";
    // The race's sky across the top: bright blue.
    const auto sky = png.At(270, 120);
    EXPECT_GT(sky[2], sky[0]) << sky[0] << " " << sky[1] << " " << sky[2];
}

// Real key presses on a window, as the desktop delivers them: Enter answers the question and plays.
TEST_F(FrontEndRun, AWindowPlayedWithTheEnterKeyAloneReachesTheRace)
{
    if (std::system("command -v xdotool >/dev/null 2>&1 && command -v Xvfb >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "xdotool or Xvfb missing (scripts/setup installs them)";
    testing_display::XvfbServer x;
    std::string error;
    ASSERT_TRUE(x.Start(error)) << error;
    const pid_t child = runner.Start(Common() + " --window 540x960 --frames 20000",
                                     {{"DISPLAY", x.Display()}, {"SDL_VIDEODRIVER", "x11"}});
    const std::string enter = "DISPLAY=" + x.Display() +
                              " xdotool search --sync --onlyvisible --name Downhill windowfocus --sync %1 key --window %1 "
                              "Return >/dev/null 2>&1";
    bool loaded = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!loaded && std::chrono::steady_clock::now() < deadline) {
        const std::string log = ProgramRunner::ReadFile(runner.LogPath());
        loaded = log.find("Loading Done") != std::string::npos;
        if (!loaded && log.find("Scene loaded: MainMenu (1)") != std::string::npos)
            std::system(enter.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
    ::kill(child, SIGTERM);
    const ProgramRun run = runner.Finish(child);
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    EXPECT_NE(run.log.find("Scene loaded: GreenPlanet (2)"), std::string::npos) << run.log;
    EXPECT_NE(run.log.find("Loading Done"), std::string::npos);
}

// A start from a desktop shortcut: no driver chosen, no sound card perhaps, Mesa and SDL left to find
// their own way. The terminal shows the game's own lines only, none of the drivers' chatter, and a
// machine without a sound device is told so in one line.
TEST_F(FrontEndRun, AWindowedStartShowsOnlyTheGamesOwnLines)
{
    testing_display::XvfbServer x;
    std::string error;
    if (!x.Start(error))
        GTEST_SKIP() << error << " (scripts/setup installs Xvfb)";
    // Unset: the real default paths are what a player's start takes.
    const ProgramRunner::Environment desktop = {{"SDL_VIDEODRIVER", ""}, {"SDL_AUDIODRIVER", ""},
                                                {"XDG_RUNTIME_DIR", ""},  {"WAYLAND_DISPLAY", ""},
                                                {"MESA_DEBUG", ""},       {"mesa_glthread", ""}};
    struct Case {
        const char* name;
        std::string display;
        const char* args;
    };
    const Case cases[] = {
        {"a window", x.Display(), " --frames 120"},
        {"no display to be found", "", " --frames 30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRunner::Environment environment = desktop;
        environment["DISPLAY"] = c.display;
        const ProgramRun run = runner.Run(Common() + c.args, environment);
        ASSERT_EQ(run.code, 0) << run.out << run.err;
        EXPECT_EQ(run.err, "") << "standard error is for the game's own errors";
        for (const char* chatter : {"ATTENTION", "mesa_glthread", "ALSA lib", "XDG_RUNTIME_DIR", "libEGL", "MESA"})
            EXPECT_EQ(run.out.find(chatter), std::string::npos) << chatter << " in:\n" << run.out;
        EXPECT_NE(run.out.find("Scene loaded: MainMenu (1)"), std::string::npos) << run.out;
        size_t soundLines = 0;
        for (size_t at = run.out.find("No sound device"); at != std::string::npos; at = run.out.find("No sound device", at + 1))
            ++soundLines;
        if (c.display.empty())
            EXPECT_EQ(soundLines, 0u) << "a headless run opens no sound";
        else if (!fs::exists("/dev/snd"))
            EXPECT_EQ(soundLines, 1u) << run.out;
        else
            EXPECT_LE(soundLines, 1u) << run.out;
    }
}

} // namespace
