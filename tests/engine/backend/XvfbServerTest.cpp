/*
 * Runs real Xvfb processes to check that XvfbServer waits for a slow start, gives each server its
 * own display, and reports a failed start with the right reason. WrappedXvfb puts a script named
 * Xvfb first in PATH, where the launch in Start finds it, so a test can delay or break the start
 * without touching the server class.
 */
#include "engine/backend/XvfbServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

bool TakesConnections(const std::string& display)
{
    // A display such as ":99" becomes /tmp/.X11-unix/X99. The string must not be empty, or substr
    // throws.
    const std::string path = "/tmp/.X11-unix/X" + display.substr(1);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // One byte is held back so that the zeroed address keeps its terminator.
    path.copy(address.sun_path, sizeof(address.sun_path) - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool connected = fd >= 0 && connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        close(fd);
    return connected;
}

// PATH with a folder in front holding an Xvfb that first runs `before`.
class WrappedXvfb {
public:
    explicit WrappedXvfb(const std::string& before)
        : dir(fs::temp_directory_path() / ("downhill-xvfb-" + std::to_string(getpid())))
    {
        fs::create_directories(dir);
        {
            std::ofstream script(dir / "Xvfb");
            // The real program is named by its full path, since a PATH lookup would find this
            // script again. With exec it keeps the process id that Stop signals, and "$@" hands on
            // the -displayfd arguments.
            script << "#!/bin/sh\n" << before << "\nexec /usr/bin/Xvfb \"$@\"\n";
        }
        fs::permissions(dir / "Xvfb", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        oldPath = path ? path : "";
        setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);
    }
    ~WrappedXvfb()
    {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }

private:
    fs::path dir;
    std::string oldPath;
};

TEST(XvfbServer, WaitsForAServerThatIsSlowToComeUpAndPicksItsOwnDisplay)
{
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "Xvfb missing (scripts/setup installs it)";
    testing_display::XvfbServer first, second;
    std::string error;
    {
        // As slow as a cold machine starting many servers at once.
        WrappedXvfb slow("sleep 6");
        // Start returns once the server has reported its display, so the wrapper can be removed
        // straight after.
        ASSERT_TRUE(first.Start(error)) << error;
    }
    ASSERT_TRUE(second.Start(error)) << error;
    EXPECT_NE(first.Display(), second.Display());
    EXPECT_TRUE(TakesConnections(first.Display())) << first.Display();
    EXPECT_TRUE(TakesConnections(second.Display())) << second.Display();
    first.Stop();
    EXPECT_FALSE(first.Running());
    // Stopping one server must leave the other one running.
    EXPECT_TRUE(TakesConnections(second.Display()));
}

TEST(XvfbServer, AServerThatStopsOrNeverComesUpIsReportedWithoutWaitingOnIt)
{
    struct Case {
        const char* before;
        std::chrono::seconds bound;
        const char* reason;
    };
    // With "exit 3" the pipe closes and Start gives up at once despite its 60 seconds. With "exec
    // sleep 30" the pipe stays open until the one-second bound passes, and the sleep itself
    // receives the signal from Stop.
    const Case cases[] = {
        {"exit 3", std::chrono::seconds(60), "Xvfb stopped before it took connections"},
        {"exec sleep 30", std::chrono::seconds(1), "Xvfb did not take connections within 1 s"},
    };
    if (access("/usr/bin/Xvfb", X_OK) != 0)
        GTEST_SKIP() << "Xvfb missing (scripts/setup installs it)";
    for (const Case& c : cases) {
        WrappedXvfb broken(c.before);
        testing_display::XvfbServer server;
        std::string error;
        EXPECT_FALSE(server.Start(error, c.bound)) << c.before;
        EXPECT_EQ(error, c.reason);
        // Start calls Stop on failure, which clears the process id and the display.
        EXPECT_FALSE(server.Running());
        EXPECT_TRUE(server.Display().empty());
    }
}

} // namespace
