// A flipped bit in any file the store leaves on disk: no value may change without a line saying so.
#include "engine/prefs/PrefsStore.h"

#include "engine/core/Debug.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

// The values as the game leaves them after a while: each written more than once, one deleted.
std::map<std::string, int> WriteAWhile(PrefsStore& store)
{
    std::map<std::string, int> values;
    for (int round = 0; round < 4; ++round) {
        for (int k = 0; k < 12; ++k) {
            std::string key = "Key" + std::to_string(k);
            int value = round * 1000 + k;
            store.SetInt(key, value);
            values[key] = value;
        }
        store.SetString("AdType", "SkipLevel" + std::to_string(round));
    }
    store.DeleteKey("Key11");
    values.erase("Key11");
    return values;
}

struct Outcome {
    int changed = 0;
    int missing = 0;
};

Outcome Read(PrefsStore& store, const std::map<std::string, int>& values)
{
    Outcome outcome;
    for (const auto& [key, value] : values) {
        if (!store.HasKey(key))
            ++outcome.missing;
        else if (store.GetInt(key, -1) != value)
            ++outcome.changed;
    }
    if (!store.HasKey("AdType"))
        ++outcome.missing;
    else if (store.GetString("AdType") != "SkipLevel3")
        ++outcome.changed;
    if (store.HasKey("Key11"))
        ++outcome.changed;
    return outcome;
}

TEST(PrefsStoreBitFlip, NoFlippedBitInTheFilesAKilledSessionLeavesChangesAValueUnsaid)
{
    // The files as they are while the store is open, which is what a killed game leaves: the
    // database, its log and the log's index. Each copy gets one flipped bit and is opened afresh:
    // every bit of the database header, and a spread over the rest of every file.
    TempDir dir(fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp");
    std::string path = dir.File("prefs.sqlite");
    auto store = PrefsStore::Open(path);
    const std::map<std::string, int> values = WriteAWhile(*store);
    std::map<std::string, std::string> files;
    for (auto& entry : fs::directory_iterator(dir.path()))
        files[entry.path().filename().string()] = ReadBytes(entry.path().string());
    ASSERT_TRUE(files.count("prefs.sqlite"));

    fs::create_directory(dir.File("flip"));
    Debug::SetConsoleEnabled(false);
    int opened = 0;
    for (const auto& [name, pristine] : files) {
        std::size_t headerEnd = name == "prefs.sqlite" ? std::min<std::size_t>(100, pristine.size()) : 0;
        std::size_t step = std::max<std::size_t>(1, pristine.size() / 300);
        for (std::size_t at = 0; at < pristine.size() && !::testing::Test::HasFailure();
             at += at < headerEnd ? 1 : step) {
            for (int bit = 0; bit < 8; bit += at < headerEnd ? 1 : 3) {
                fs::remove_all(dir.File("flip"));
                fs::create_directory(dir.File("flip"));
                for (const auto& [other, bytes] : files) {
                    std::string copy = bytes;
                    if (other == name)
                        copy[at] = static_cast<char>(copy[at] ^ (1 << bit));
                    WriteBytes(dir.File("flip/" + other), copy);
                }
                LogCapture log;
                auto flipped = PrefsStore::Open(dir.File("flip/prefs.sqlite"));
                Outcome outcome = Read(*flipped, values);
                ++opened;
                std::string where = name + " byte " + std::to_string(at) + " bit " + std::to_string(bit);
                EXPECT_EQ(outcome.changed, 0) << where;
                if (outcome.missing > 0) {
                    EXPECT_FALSE(log.lines().empty()) << where << ": " << outcome.missing << " values lost unsaid";
                }
            }
        }
    }
    Debug::SetConsoleEnabled(true);
    EXPECT_GT(opened, 800);
}

} // namespace
} // namespace engine
