#include "engine/backend/FrameStats.h"
#include "engine/backend/HeadlessBackend.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/TestDisplay.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"

#include <SDL.h>
#include <epoxy/gl.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(FrameStats, MedianAndPercentile)
{
    FrameStats s;
    // With no frames yet the median is 0 rather than an error.
    EXPECT_EQ(s.MedianMs(), 0.0);
    // Added out of order, so the middle value is only right if the times are ranked.
    for (int ms : {10, 30, 20, 50, 40})
        s.Add(ms / 1000.0);
    EXPECT_NEAR(s.MedianMs(), 30.0, 1e-9);
    // A sixth value makes the count even: the median is then the mean of 30 and 40. The 95th
    // percentile takes rank 5.7 rounded up to 6, the largest value.
    s.Add(0.060);
    EXPECT_NEAR(s.MedianMs(), 35.0, 1e-9);
    EXPECT_NEAR(s.Percentile95Ms(), 60.0, 1e-9);
    FrameStats many;
    for (int i = 1; i <= 100; ++i)
        many.Add(i / 1000.0);
    EXPECT_NEAR(many.Percentile95Ms(), 95.0, 1e-9);
    EXPECT_EQ(many.Summary(), "frames 100, median 50.50 ms, 95th percentile 95.00 ms");
}

TEST(HeadlessBackend, VirtualScreenFixedFramesNoPicture)
{
    Engine engine;
    HeadlessBackend backend;
    BackendOptions options;
    options.width = 720;
    options.height = 1280;
    // Every frame advances the clock by this much whatever the real time, so ten frames give
    // exactly 0.2 s.
    options.fixedDeltaTime = 0.02;
    std::string error;
    ASSERT_TRUE(backend.Open(engine, options, error)) << error;
    EXPECT_TRUE(backend.headless());
    EXPECT_EQ(Screen::width(), 720);
    EXPECT_EQ(Screen::height(), 1280);
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    // The point lies straight ahead of the camera, so it lands on the middle of the 720-pixel
    // width.
    EXPECT_NEAR(cam.WorldToScreenPoint({0, 0, 5}).x, 360.0f, 1e-3f);
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(backend.RunFrame());
    EXPECT_EQ(engine.frameCount(), 10);
    EXPECT_NEAR(engine.clockTime(), 0.2, 1e-9);
    EXPECT_EQ(backend.frameStats().count(), 10);
    // There is no picture to save, so the call has to fail and leave a message.
    EXPECT_FALSE(backend.SaveScreenshot("/tmp/never.png", error));
    EXPECT_FALSE(error.empty());
    engine.Quit();
    EXPECT_FALSE(backend.RunFrame());
}

// In a child process: this program may already hold a display connection of its own.
TEST(SdlBackend, NoDisplayFailsWithOneLine)
{
    // The child points SDL at an X display that is not expected to exist, and these settings end
    // with it. It exits with 0 only if opening failed, the message is a single line, the backend
    // counts as closed and RunFrame refuses. The printed message must also contain the text given
    // last. _Exit leaves without running destructors.
    EXPECT_EXIT(
        {
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("DISPLAY", ":397", 1);
            Engine engine;
            SdlBackend backend;
            std::string error;
            bool opened = backend.Open(engine, BackendOptions{}, error);
            bool oneLine = !error.empty() && error.find('\n') == std::string::npos;
            std::fprintf(stderr, "%s\n", error.c_str());
            std::_Exit(!opened && oneLine && !backend.isOpen() && !backend.RunFrame() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "cannot open a display");
}

// A window stepping by a fixed time (benchmarks under a profiler): the game sees the same frames
// however long each takes to draw.
TEST(SdlBackend, FixedStepWindowAdvancesByTheStep)
{
    std::string error;
    ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
    Engine engine;
    SdlBackend backend;
    BackendOptions options;
    options.width = 64;
    options.height = 64;
    options.hidden = true;
    options.vsync = false;
    options.fixedStep = true;
    options.fixedDeltaTime = 0.02;
    ASSERT_TRUE(backend.Open(engine, options, error)) << error;
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(backend.RunFrame());
        SDL_Delay(i == 4 ? 60 : 0); // a slow frame changes nothing
    }
    EXPECT_EQ(engine.frameCount(), 10);
    EXPECT_NEAR(engine.clockTime(), 0.2, 1e-9);
}

TEST(SdlBackend, SoftwareRasterThreadsFollowTheWindowSize)
{
    struct Case {
        int width, height, cores, threads;
    } cases[] = {
        {540, 960, 15, 8},   // 9 x 15 tiles of 64 pixels
        {1080, 1920, 15, 15}, // the machine's cores at most
        {1080, 1920, 64, 32},
        {270, 480, 15, 3},
        {64, 64, 8, 1},
        {0, 0, 4, 1},
        {540, 960, 1, 1},
        {540, 960, 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SdlBackend::SoftwareRasterThreads(c.width, c.height, c.cores), c.threads)
            << c.width << "x" << c.height << " on " << c.cores;
}

// The rasteriser's threads running after a window opens, counted by name (Mesa's llvmpipe names
// them llvmpipe-0, -1, ...); -1 when the renderer is another.
int RasterThreadsRunning()
{
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    if (!renderer || std::string(renderer).find("llvmpipe") == std::string::npos)
        return -1;
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* task = tasks ? readdir(tasks) : nullptr) {
        std::FILE* f = std::fopen((std::string("/proc/self/task/") + task->d_name + "/comm").c_str(), "r");
        if (!f)
            continue;
        char name[64] = {};
        if (std::fgets(name, sizeof name, f) && std::string(name).rfind("llvmpipe-", 0) == 0)
            ++count;
        std::fclose(f);
    }
    if (tasks)
        closedir(tasks);
    return count;
}

// In child processes, each with a driver screen of its own: the thread count is set for the window
// before the driver starts, and a count chosen by whoever started the game is left alone.
TEST(SdlBackend, SoftwareRasteriserGetsThreadsForTheWindow)
{
    std::string error;
    ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
    // A fresh run of this program for each: nothing of this process's graphics carried over.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* preset : {static_cast<const char*>(nullptr), "3"}) {
        EXPECT_EXIT(
            {
                if (preset)
                    setenv("LP_NUM_THREADS", preset, 1);
                else
                    unsetenv("LP_NUM_THREADS");
                Engine engine;
                SdlBackend backend;
                BackendOptions options;
                options.width = 540;
                options.height = 960;
                options.hidden = true;
                std::string why;
                if (!backend.Open(engine, options, why))
                    std::_Exit(2);
                const int want = preset ? 3 : SdlBackend::SoftwareRasterThreads(540, 960, SDL_GetCPUCount());
                const char* set = getenv("LP_NUM_THREADS");
                const int running = RasterThreadsRunning();
                std::fprintf(stderr, "set %s running %d want %d\n", set ? set : "none", running, want);
                // Another renderer (-1) runs whatever threads it likes.
                std::_Exit(set && std::atoi(set) == want && (running == want || running == -1) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "set");
    }
    GTEST_FLAG_SET(death_test_style, style);
}

// Keeps each pause notice in order, so a test can see repeated ones as well as missing ones.
struct PauseRecorder : Behaviour {
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

// Fixture with a hidden 200 by 300 window and helpers that queue events for it. Nothing queued
// takes effect until the next RunFrame.
class SdlWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string error;
        // Asserted first, as the backend cannot open a window without a display.
        ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
        BackendOptions options;
        options.width = 200;
        options.height = 300;
        options.hidden = true;
        options.vsync = false;
        ASSERT_TRUE(backend.Open(engine, options, error)) << error;
        // The made-up events have to carry the id of the backend's window. That window is the
        // current one only once Open has succeeded, so this cannot move up.
        windowId = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
        // Whatever the window manager sent on opening is not part of the test.
        SDL_PumpEvents();
        // The pump before it moves waiting system events into SDL's queue; without it they would
        // turn up after the flush, in the middle of a test.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. Pass SDL_TOUCH_MOUSEID as which to imitate the mouse events SDL makes
    // from a touch.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.windowID = windowId;
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.windowID = windowId;
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // Finger positions are fractions of the window from 0 to 1, unlike the pixels used for the
    // mouse.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y)
    {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Key(Uint32 type, SDL_Keycode sym)
    {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = windowId;
        e.key.keysym.sym = sym;
        // Both the key code and the physical key are filled in, as SDL does for a real key press.
        e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        SDL_PushEvent(&e);
    }
    void Window(SDL_WindowEventID id)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = id;
        SDL_PushEvent(&e);
    }
    // Declared before the backend, so it is destroyed after it: the backend was opened on this
    // engine and must go first.
    Engine engine;
    SdlBackend backend;
    Uint32 windowId = 0;
};

TEST_F(SdlWindow, MouseAndFingerDriveOnePrimaryPointer)
{
    InputSystem& in = engine.input();
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 60);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_TRUE(in.pointerPressedThisFrame());
    EXPECT_TRUE(in.pointerHeld());
    EXPECT_EQ(in.pointerPosition(), Vector2(50, 60));
    // A second stream while the mouse is down (a finger, or the mouse copy of a touch) is ignored.
    Finger(SDL_FINGERDOWN, 7, 0.9f, 0.9f);
    Mouse(SDL_MOUSEMOTION, 70, 80, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEMOTION, 55, 65);
    ASSERT_TRUE(backend.RunFrame());
    // The finger would have put the pointer at (180, 270) and the touch copy at (70, 80). Only the
    // real mouse, which pressed first, may move it.
    EXPECT_EQ(in.pointerPosition(), Vector2(55, 65));
    Mouse(SDL_MOUSEBUTTONUP, 55, 65);
    // This finger's press was ignored, so its lift must not disturb the pointer either.
    Finger(SDL_FINGERUP, 7, 0.9f, 0.9f);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_TRUE(in.pointerReleasedThisFrame());
    EXPECT_FALSE(in.pointerHeld());

    // A finger alone: normalised coordinates become window pixels.
    Finger(SDL_FINGERDOWN, 3, 0.5f, 0.25f);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_TRUE(in.pointerHeld());
    // Half of 200 and a quarter of 300 pixels.
    EXPECT_EQ(in.pointerPosition(), Vector2(100, 75));
    Finger(SDL_FINGERMOTION, 4, 0.1f, 0.1f); // another finger moves: not the pointer
    Finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_EQ(in.pointerPosition(), Vector2(100, 150));
    Finger(SDL_FINGERUP, 3, 0.5f, 0.5f);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_FALSE(in.pointerHeld());
}

TEST_F(SdlWindow, KeysFocusAndClose)
{
    auto& recorder = GameObject::Create("Recorder").AddComponent<PauseRecorder>();
    Key(SDL_KEYDOWN, SDLK_ESCAPE);
    Key(SDL_KEYDOWN, SDLK_RIGHT);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_TRUE(engine.input().GetKeyDown("Escape"));
    EXPECT_FLOAT_EQ(engine.input().GetAxis("Horizontal"), 1.0f);
    Key(SDL_KEYUP, SDLK_ESCAPE);
    Key(SDL_KEYUP, SDLK_RIGHT);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_TRUE(engine.input().GetKeyUp("Escape"));
    EXPECT_FLOAT_EQ(engine.input().GetAxis("Horizontal"), 0.0f);

    // Losing focus and being minimised come as two events but make one pause, and restoring and
    // regaining focus likewise make one resume. The recorder would show a duplicate as an extra
    // entry.
    Window(SDL_WINDOWEVENT_FOCUS_LOST);
    Window(SDL_WINDOWEVENT_MINIMIZED);
    ASSERT_TRUE(backend.RunFrame());
    Window(SDL_WINDOWEVENT_RESTORED);
    ASSERT_TRUE(backend.RunFrame());
    Window(SDL_WINDOWEVENT_FOCUS_GAINED);
    ASSERT_TRUE(backend.RunFrame());
    EXPECT_EQ(recorder.calls, (std::vector<bool>{true, false}));

    Window(SDL_WINDOWEVENT_CLOSE);
    // The closing frame itself already reports false, and the engine is told to quit.
    EXPECT_FALSE(backend.RunFrame());
    EXPECT_TRUE(engine.quitting());
}

TEST_F(SdlWindow, ResizeChangesTheScreen)
{
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 240, 400);
    // The window system may take a while to answer a resize, so frames are run until the new width
    // shows up, at most 20 times with 5 ms between. If it does not come, the checks below fail.
    for (int i = 0; i < 20 && Screen::width() != 240; ++i) {
        ASSERT_TRUE(backend.RunFrame());
        SDL_Delay(5);
    }
    EXPECT_EQ(Screen::width(), 240);
    EXPECT_EQ(Screen::height(), 400);
    EXPECT_EQ(backend.width(), 240);
}

// What the X server shows at the middle of the window: the picture a player sees.
unsigned long Shown(SDL_Window* window)
{
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    return testing_display::ShownPixel(window, w / 2, h / 2);
}

class ShownFrames : public ::testing::TestWithParam<bool> {};

// A software rasteriser's frame is shown when the next one is drawn, so the rasteriser draws it while
// the game works out the next; every frame is still shown, in order. Without that, or with a driver
// of its own pace, each frame is shown at its end.
TEST_P(ShownFrames, EachFrameShownInOrderOneStepLateInSoftware)
{
    std::string error;
    ASSERT_TRUE(testing_display::EnsureDisplay(error)) << error;
    Engine engine;
    SdlBackend backend;
    BackendOptions options;
    options.width = 64;
    options.height = 64;
    options.vsync = false;
    options.latePresentInSoftware = GetParam();
    ASSERT_TRUE(backend.Open(engine, options, error)) << error;
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const bool late = GetParam() && renderer && std::string(renderer).find("llvmpipe") != std::string::npos;
    auto& cam = GameObject::Create("Cam").AddComponent<Camera>();
    cam.clearFlags = CameraClearFlags::SolidColor;
    for (int i = 0; i < 3; ++i) // past the window's first exposure
        ASSERT_TRUE(backend.RunFrame());
    backend.PresentPending();

    const Color colours[] = {Color::red(), Color::green(), Color::blue()};
    const unsigned long shown[] = {0xFF0000, 0x00FF00, 0x0000FF};
    unsigned long before = Shown(window);
    for (int i = 0; i < 3; ++i) {
        cam.backgroundColor = colours[i];
        ASSERT_TRUE(backend.RunFrame());
        const unsigned long now = Shown(window);
        EXPECT_EQ(now, late ? before : shown[i]) << "after frame " << i;
        before = shown[i];
    }
    backend.PresentPending();
    EXPECT_EQ(Shown(window), 0x0000FFul);
    backend.PresentPending(); // nothing left to show: the picture stays
    EXPECT_EQ(Shown(window), 0x0000FFul);
}

INSTANTIATE_TEST_SUITE_P(LateInSoftware, ShownFrames, ::testing::Values(true, false));

} // namespace

namespace {

TEST(FrameStats, HoldsNoMoreMemoryOnALongRunAndItsPercentilesStayExact)
{
    // Frame times spread over 1..40 ms with a few long stalls, as a long run sees them.
    std::uint32_t state = 7;
    // A small generator with a fixed start, so each run sees the same times. It relies on 32-bit
    // unsigned arithmetic wrapping round.
    auto next = [&] {
        state = state * 1664525u + 1013904223u;
        // The lowest bits of such a generator repeat quickly, so they are shifted out. The
        // remainder gives 0 to 38.999, hence 1 to 39.999 ms.
        double ms = 1.0 + (state >> 8) % 39000 / 1000.0;
        if (state % 997 == 0)
            ms = 250.0 + state % 3000; // a stall of up to three seconds
        return ms / 1000.0;
    };
    engine::FrameStats stats;
    std::vector<double> all;
    for (int i = 0; i < 100000; ++i) {
        double t = next();
        stats.Add(t);
        all.push_back(t);
    }
    // Measured after 100,000 frames and again after two million more. Equal sizes mean storage
    // does not grow with the number of frames; the plain list of doubles ends up near 17 MB.
    std::size_t early = stats.MemoryBytes();
    for (int i = 0; i < 2000000; ++i) {
        double t = next();
        stats.Add(t);
        all.push_back(t);
    }
    EXPECT_EQ(stats.MemoryBytes(), early);
    EXPECT_LT(early, 2u * 1024u * 1024u);
    EXPECT_EQ(stats.count(), static_cast<long long>(all.size()));

    std::sort(all.begin(), all.end());
    for (double p : {1.0, 50.0, 95.0, 99.0, 99.9, 100.0}) {
        // The percentile is the value at the rank rounded up, counted from 1. For 50 percent of
        // 2,100,000 times that is rank 1,050,000, at index 1,049,999. The lower limit of 1 keeps
        // the index from going below zero.
        std::size_t rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(all.size())));
        double exact = all[std::max<std::size_t>(rank, 1) - 1] * 1000.0;
        // Times under a second must be right to 0.005 ms, while longer stalls may be off by 0.5
        // ms. The tiny extra absorbs floating-point error.
        double tolerance = exact < 1000.0 ? 0.005 + 1e-9 : 0.5 + 1e-9;
        EXPECT_NEAR(stats.PercentileMs(p), exact, tolerance) << p;
    }
    // The count is even, so the median is the mean of the two middle times and not the plain 50th
    // percentile.
    EXPECT_NEAR(stats.MedianMs(), 0.5 * (all[all.size() / 2 - 1] + all[all.size() / 2]) * 1000.0, 0.005 + 1e-9);
}

} // namespace
