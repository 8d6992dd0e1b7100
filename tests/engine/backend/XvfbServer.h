#pragma once
// A private X server for window tests, shared by every test program (header only, so that any of them
// can include it without building another source).
#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_display {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    // Starts Xvfb on a display number it picks itself and waits until it says it takes connections
    // (-displayfd): a cold machine starting many servers at once can take many seconds, so the bound
    // is generous and only an Xvfb that never gets there fails.
    bool Start(std::string& error, std::chrono::seconds bound = std::chrono::seconds(60))
    {
        Stop();
        int ready[2];
        if (pipe(ready) != 0) {
            error = "cannot start Xvfb: no pipe";
            return false;
        }
        fcntl(ready[0], F_SETFD, FD_CLOEXEC);
        const std::string fd = std::to_string(ready[1]);
        pid = fork();
        if (pid < 0) {
            close(ready[0]);
            close(ready[1]);
            error = "cannot start Xvfb: fork failed";
            return false;
        }
        if (pid == 0) {
            close(ready[0]);
            int devnull = open("/dev/null", O_RDWR);
            if (devnull >= 0) {
                dup2(devnull, 0);
                dup2(devnull, 1);
                dup2(devnull, 2);
            }
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + bound;
        bool done = false, ended = false;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline -
                                                                                     std::chrono::steady_clock::now());
            if (left.count() <= 0)
                break;
            pollfd p{ready[0], POLLIN, 0};
            const int n = poll(&p, 1, static_cast<int>(left.count()));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            char c = 0;
            const ssize_t got = read(ready[0], &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) { // Xvfb ended before it was ready
                ended = true;
                break;
            }
            if (c == '\n') {
                done = true;
                break;
            }
            number += c;
        }
        close(ready[0]);
        if (!done || number.empty()) {
            Stop();
            if (!ended)
                error = "Xvfb did not take connections within " + std::to_string(bound.count()) + " s";
            else if (access("/usr/bin/Xvfb", X_OK) == 0 || access("/usr/local/bin/Xvfb", X_OK) == 0)
                error = "Xvfb stopped before it took connections";
            else
                error = "Xvfb is not installed";
            return false;
        }
        display = ":" + number;
        return true;
    }

    void Stop()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = -1;
        display.clear();
    }

    bool Running() const { return pid > 0; }
    // ":N", empty until started.
    const std::string& Display() const { return display; }

private:
    pid_t pid = -1;
    std::string display;
};

} // namespace testing_display
