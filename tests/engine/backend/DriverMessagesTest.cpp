/*
 * Provokes real complaints from the ALSA and Wayland client libraries and checks that they land in
 * the engine's log as escaped text while both standard streams stay empty. SendToLog must run
 * before anything complains, and the log and stream captures must be in place by then. Each
 * library has its own block, entered when AlsaLogs or WaylandLogs returns true, and its flag
 * decides which log checks apply at the end.
 */
#include "engine/backend/DriverMessages.h"
#include "engine/core/Debug.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>

namespace {

// The libraries' own ways to complain, called as SDL's drivers would make them: the lines reach the log,
// escaped, and nothing reaches standard error or the terminal.
TEST(DriverMessages, AlsaAndWaylandComplaintsGoToTheLogOnly)
{
    engine::DriverMessages::SendToLog();
    engine::LogCapture log;
    ::testing::internal::CaptureStderr();
    ::testing::internal::CaptureStdout();
    bool triedAlsa = false, triedWayland = false;
    if (engine::DriverMessages::AlsaLogs()) {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(alsa);
        // snd_lib_error is the library's pointer to the handler it calls.
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        // The symbol is a variable holding a function pointer, so dlsym gives the variable's
        // address, which has to be dereferenced once more to reach the handler.
        auto* current = static_cast<Handler*>(dlsym(alsa, "snd_lib_error"));
        ASSERT_TRUE(current && *current);
        (*current)("pcm.c", 2666, "snd_pcm_open_noupdate", 0, "Unknown PCM %s", "default\x1b[2J");
        triedAlsa = true;
        // The snd_pcm_open of a machine without a card, the very call SDL's driver makes.
        using Open = int (*)(void**, const char*, int, int);
        if (auto open = reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open"))) {
            void* pcm = nullptr;
            if (open(&pcm, "hw:97,0", 0, 0) == 0) {
                using Close = int (*)(void*);
                reinterpret_cast<Close>(dlsym(alsa, "snd_pcm_close"))(pcm);
            }
        }
        dlclose(alsa);
    }
    if (engine::DriverMessages::WaylandLogs()) {
        void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        ASSERT_TRUE(wayland);
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        // Copied into a string because the pointer from getenv may no longer be valid once the
        // environment changes. Later the pointer serves just to tell unset from empty.
        const std::string saved = runtime ? runtime : "";
        const char* display = std::getenv("WAYLAND_DISPLAY");
        const std::string savedDisplay = display ? display : "";
        unsetenv("XDG_RUNTIME_DIR");
        unsetenv("WAYLAND_DISPLAY");
        using Connect = void* (*)(const char*);
        auto connect = reinterpret_cast<Connect>(dlsym(wayland, "wl_display_connect"));
        ASSERT_TRUE(connect);
        EXPECT_EQ(connect(nullptr), nullptr) << "no Wayland session without a runtime folder";
        if (runtime)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        if (display)
            setenv("WAYLAND_DISPLAY", savedDisplay.c_str(), 1);
        triedWayland = true;
        dlclose(wayland);
    }
    engine::Debug::Flush();
    // Both captures are collected before the skip below, so the real streams are restored on that
    // path too.
    const std::string terminal = ::testing::internal::GetCapturedStdout();
    const std::string err = ::testing::internal::GetCapturedStderr();
    if (!triedAlsa && !triedWayland)
        GTEST_SKIP() << "neither library is on this machine";
    EXPECT_EQ(err, "");
    EXPECT_EQ(terminal, "");
    if (triedAlsa) {
        EXPECT_TRUE(log.Contains("ALSA lib pcm.c:2666:(snd_pcm_open_noupdate) Unknown PCM default\\x1b[2J"));
        // One line comes from the direct handler call, and at least one more from the failed open
        // of card 97.
        EXPECT_GE(log.Count("ALSA lib "), 2);
    }
    if (triedWayland) {
        EXPECT_TRUE(log.Contains("Wayland: error: XDG_RUNTIME_DIR is invalid or not set in the environment."));
    }
}

} // namespace
