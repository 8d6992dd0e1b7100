/*
 * Gives window tests an X display and keeps it up until the program ends. EnsureDisplay uses the
 * display named in the environment, or forks an Xvfb, waits for its socket, publishes its name
 * through DISPLAY and records its pid in a function-local static. Both paths end in
 * HoldConnection, which opens SDL's video subsystem once. A later call finds DISPLAY set and goes
 * straight to that step.
 */
#include "engine/backend/TestDisplay.h"

#include <SDL.h>

#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_display {

namespace {

bool Exists(const std::string& path)
{
    struct stat st{};
    return stat(path.c_str(), &st) == 0;
}

// Runs as a static's destructor at normal exit: it asks the server to stop, then reaps it so no
// zombie stays. The check matters because kill with pid -1 would signal every process it may.
struct XvfbProcess {
    pid_t pid = -1;
    ~XvfbProcess()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
};

XvfbProcess& Server()
{
    static XvfbProcess server;
    return server;
}

} // namespace

// An X server resets when its last client leaves, and a window opened during the reset fails. Holding
// SDL's video subsystem (and so one X connection) for the whole test program keeps it up.
bool HoldConnection(std::string& error)
{
    static bool held = false;
    if (held)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot connect to the X display: ") + SDL_GetError();
        return false;
    }
    held = true;
    return true;
}

bool EnsureDisplay(std::string& error)
{
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        return HoldConnection(error);
    if (Server().pid > 0) {
        error = "the private Xvfb is gone";
        return false;
    }
    // The start depends on the process id, so test programs running side by side tend to try
    // different numbers: pid 1234 starts at 90 + 34 = 124.
    for (int n = 90 + static_cast<int>(getpid() % 50); n < 400; ++n) {
        std::string name = ":" + std::to_string(n);
        if (Exists("/tmp/.X" + std::to_string(n) + "-lock") || Exists("/tmp/.X11-unix/X" + std::to_string(n)))
            continue;
        pid_t pid = fork();
        if (pid < 0) {
            error = "cannot start Xvfb: fork failed";
            return false;
        }
        if (pid == 0) {
            int devnull = open("/dev/null", O_WRONLY);
            if (devnull >= 0) {
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            // Reached only if the exec failed. _exit skips the static destructors and exit
            // handlers copied from the parent.
            _exit(127);
        }
        // Ready once its socket is there; gone early means the number was taken or Xvfb is missing.
        for (int i = 0; i < 250; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                // Already reaped, so the code after the loop must not signal this pid.
                pid = -1;
                break;
            }
            if (Exists("/tmp/.X11-unix/X" + std::to_string(n))) {
                usleep(20000);
                Server().pid = pid;
                setenv("DISPLAY", name.c_str(), 1);
                return HoldConnection(error);
            }
            usleep(20000);
        }
        // Still running after 250 waits of 20 ms, about five seconds.
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
            error = "Xvfb did not come up on " + name;
            return false;
        }
        if (!Exists("/usr/bin/Xvfb") && !Exists("/usr/local/bin/Xvfb")) {
            error = "Xvfb is not installed";
            return false;
        }
    }
    error = "no free display number for Xvfb";
    return false;
}

} // namespace testing_display
