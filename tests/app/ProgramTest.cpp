// Runs the real `downhill` program and checks what it prints and how it exits.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <sys/wait.h>

namespace {

struct Result {
    int code;
    std::string out;
    std::string err;
};

std::filesystem::path Scratch()
{
    auto dir = std::filesystem::temp_directory_path() / ("downhill-app-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string Slurp(const std::filesystem::path& p)
{
    std::string s;
    if (FILE* f = std::fopen(p.c_str(), "rb")) {
        std::array<char, 4096> buf;
        size_t n;
        while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0)
            s.append(buf.data(), n);
        std::fclose(f);
    }
    return s;
}

Result Downhill(const std::string& args)
{
    const char* bin = DOWNHILL_BIN;
    auto dir = Scratch();
    auto out = dir / "out.txt";
    auto err = dir / "err.txt";
    std::string cmd = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ") + bin +
                      " --log " + (dir / "test.log").string() + " " + args + " >" + out.string() + " 2>" +
                      err.string() + " </dev/null";
    int status = std::system(cmd.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Slurp(out), Slurp(err)};
}

int Lines(const std::string& s)
{
    int n = 0;
    for (char c : s)
        n += c == '\n';
    return n;
}

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = (Scratch() / ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                              ".sqlite"))
                    .string();
        std::filesystem::remove(store);
    }
    void TearDown() override { std::filesystem::remove_all(Scratch()); }
    std::string store;
};

} // namespace

TEST_F(Program, BadArgumentsPrintAUsageLineAndExit2)
{
    for (const char* args : {"--bogus", "--frames", "--headless --frames x", "--prefs"}) {
        Result r = Downhill(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(Lines(r.err), 2) << r.err; // the reason, then the usage line
        EXPECT_NE(r.err.find("usage: downhill"), std::string::npos);
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST_F(Program, PrefsToolSetsGetsDumpsAndDeletes)
{
    std::string p = "--prefs " + store + " prefs ";
    EXPECT_EQ(Downhill(p + "set Coins 120").code, 0);
    EXPECT_EQ(Downhill(p + "set GreenCurrentAirTime 2.5 --float").code, 0);
    EXPECT_EQ(Downhill(p + "set AdType SkipLevel --string").code, 0);

    Result get = Downhill(p + "get Coins");
    EXPECT_EQ(get.code, 0);
    EXPECT_EQ(get.out, "120\n");

    Result dump = Downhill(p + "dump");
    EXPECT_EQ(dump.code, 0);
    EXPECT_EQ(dump.out, "AdType string SkipLevel\nCoins int 120\nGreenCurrentAirTime float 2.5\n");

    EXPECT_EQ(Downhill(p + "delete Coins").code, 0);
    Result missing = Downhill(p + "get Coins");
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_NE(missing.err.find("no key 'Coins'"), std::string::npos) << missing.err;

    Result bad = Downhill(p + "set Coins lots");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(Lines(bad.err), 1);
}

TEST_F(Program, SceneOutsideTheBuildListIsRefused)
{
    Result r = Downhill("--headless --frames 1 --prefs " + store + " --scene 99");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.err.find("scene 99 is not in the build list"), std::string::npos) << r.err;
}

TEST_F(Program, MissingInputOrConfigFileIsAClearError)
{
    Result input = Downhill("--headless --frames 1 --prefs " + store + " --input /nonexistent/taps.txt");
    EXPECT_EQ(input.code, 2);
    EXPECT_EQ(Lines(input.err), 1) << input.err;
    Result config = Downhill("--headless --frames 1 --prefs " + store + " --config /nonexistent/settings.json");
    EXPECT_EQ(config.code, 2);
    EXPECT_EQ(Lines(config.err), 1) << config.err;
}

TEST_F(Program, HeadlessDemoEndsWithTheSummaryLine)
{
    Result r = Downhill("--headless --frames 120 --seed 3 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.err;
    std::regex summary(R"(frames=120 game_time=2\.000 wall=[0-9.]+ speed=[0-9.]+x\n$)");
    EXPECT_TRUE(std::regex_search(r.out, summary)) << r.out;
}

TEST_F(Program, CorruptStoreIsMovedAsideAndThePlayGoesOn)
{
    {
        FILE* f = std::fopen(store.c_str(), "wb");
        std::fputs("this is not a database, it is a shopping list", f);
        std::fclose(f);
    }
    Result r = Downhill("--headless --frames 5 --prefs " + store);
    EXPECT_EQ(r.code, 0) << r.err;
    bool movedAside = false;
    for (auto& entry : std::filesystem::directory_iterator(std::filesystem::path(store).parent_path()))
        if (entry.path().filename().string().find(".corrupt-") != std::string::npos)
            movedAside = true;
    EXPECT_TRUE(movedAside);
    EXPECT_EQ(Downhill("--prefs " + store + " prefs dump").code, 0);
}
