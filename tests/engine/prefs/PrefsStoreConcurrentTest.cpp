// Several processes at one store at once.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

TEST(PrefsStoreConcurrent, ProcessesMakingANewStoreTogetherKeepEveryValue)
{
    // Each round, writers started together on a path whose folder does not exist yet: each writes
    // its own key, and every one of them must be in the store afterwards, nothing moved aside.
    constexpr int kRounds = 40;
    constexpr int kWriters = 3;
    TempDir dir;
    for (int round = 0; round < kRounds && !::testing::Test::HasFailure(); ++round) {
        std::string folder = dir.File("round" + std::to_string(round));
        std::string path = folder + "/prefs.sqlite";
        int go[2];
        ASSERT_EQ(::pipe(go), 0);
        std::vector<pid_t> writers;
        for (int w = 0; w < kWriters; ++w) {
            pid_t child = ::fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                ::close(go[1]);
                char start;
                if (::read(go[0], &start, 1) != 0) // the end of the pipe: everyone starts at once
                    ::_exit(3);
                Debug::SetConsoleEnabled(false);
                LogCapture log;
                auto store = PrefsStore::Open(path);
                store->SetInt("Writer" + std::to_string(w), w + 1);
                bool saved = store->Close();
                for (const std::string& line : log.lines()) // shown with the failure
                    std::fprintf(stderr, "writer %d: %s\n", w, line.c_str());
                ::_exit(!saved ? 1 : !log.lines().empty() ? 2 : 0);
            }
            writers.push_back(child);
        }
        ::close(go[0]);
        ::close(go[1]);
        for (pid_t writer : writers) {
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, 0), writer);
            ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
            EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round << " (1: not saved, 2: said something)";
        }
        auto store = PrefsStore::Open(path);
        for (int w = 0; w < kWriters; ++w)
            EXPECT_EQ(store->GetInt("Writer" + std::to_string(w)), w + 1) << "round " << round;
        for (auto& entry : fs::directory_iterator(folder))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "round " << round << ": " << entry.path();
    }
}

} // namespace
} // namespace engine
