/*
 * Runs hostile and ordinary link values through the settings parser into WebLinks::Open, with a
 * fake opener recording what gets through. Log file and stdout are both captured while the cases
 * run, then released before the checks. The two texts must pass the same checks: one line per
 * case, no raw control bytes, and the expected wording.
 */
#include "platform/WebLinks.h"

#include "engine/core/Debug.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Slurp(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Links come from the settings file, so a link is outside text: whatever it holds, the log file and the
// terminal get one escaped line for it, and only a clean web address reaches the opener.
TEST(WebLinks, ALinkFromTheSettingsFileIsLoggedEscapedWhateverItHolds)
{
    struct Case {
        const char* json; // the settings file's value, as JSON
        bool opened;
        const char* logged;
    };
    const Case cases[] = {
        {R"("https://x.org/\u001b[2J\u001b[31m")", false, "Web link refused: \"https://x.org/\\x1b[2J\\x1b[31m\""},
        {R"("https://x.org/\u0007")", false, "Web link refused: \"https://x.org/\\x07\""},
        {R"("https://x.org/\r")", false, "Web link refused: \"https://x.org/\\r\""},
        {R"("x\nError: the store is gone")", false, "Web link refused: \"x\\nError: the store is gone\""},
        {R"("https://x.org/\u009b31m")", false, "Web link refused: \"https://x.org/\\u009b31m\""},
        {R"("https://x.org/caf\u00e9")", true, "Web link: https://x.org/caf\xc3\xa9"},
    };
    std::vector<std::string> opened;
    WebLinks::SetOpener([&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The process id keeps test runs going on at the same time out of each other's directory.
    auto dir = std::filesystem::temp_directory_path() / ("downhill-links-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    ASSERT_TRUE(engine::Debug::OpenLogFile((dir / "downhill.log").string()));
    engine::Debug::SetVerbose(true);
    ::testing::internal::CaptureStdout();
    for (const Case& c : cases) {
        engine::Settings settings;
        std::string error;
        ASSERT_TRUE(settings.LoadText(std::string(R"({"links": {"rateUs": )") + c.json + "}}", error)) << error;
        EXPECT_EQ(WebLinks::Open(settings.GetString("links.rateUs")), c.opened) << c.json;
    }
    engine::Debug::SetVerbose(false);
    // The log is closed before it is read back and its directory removed.
    engine::Debug::CloseLogFile();
    const std::string terminal = ::testing::internal::GetCapturedStdout();
    const std::string file = Slurp(dir / "downhill.log");
    std::filesystem::remove_all(dir);
    // The opener holds a reference to the local vector, so it must be unset before the test
    // returns.
    WebLinks::SetOpener(nullptr);

    EXPECT_EQ(opened, std::vector<std::string>{"https://x.org/caf\xc3\xa9"});
    for (const std::string* text : {&file, &terminal}) {
        // Six cases must give six newlines; a raw one from "x\nError" would make seven.
        EXPECT_EQ(std::count(text->begin(), text->end(), '\n'), static_cast<long>(std::size(cases))) << *text;
        // Unsigned matters: as a signed char, the \xc3 of the accented letter would be negative
        // and fail the 0x20 bound.
        for (unsigned char c : *text)
            EXPECT_TRUE(c == '\n' || (c >= 0x20 && c != 0x7f)) << int(c) << " in " << *text;
        for (const Case& c : cases)
            EXPECT_NE(text->find(std::string(c.logged) + "\n"), std::string::npos) << c.logged << " in " << *text;
    }
}

} // namespace
