/*
 * Checks a store that keeps each record in a file of its own, the record's name plus .rec, inside
 * a folder that appears with the first successful Put. Where a result has to come from the disk, a
 * test writes through one store and reads through another opened later on the same folder. Damage
 * to a file and kills during a save run as parameterised cases: one set alters a finished file,
 * the other stops a child process while it saves. The tests that fork reap the child with waitpid
 * before they open the folder again, because opening clears unfinished files by whether their
 * writer still exists.
 */
#include "engine/prefs/RecordStore.h"

#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;
using Found = RecordStore::Found;

// Repeatable noise: the same size and seed give the same bytes, so a test can rebuild the expected
// content instead of keeping it. The unsigned arithmetic wraps by definition, and the top byte of
// the state is taken because the low bits of such a generator repeat after short cycles.
std::string Bytes(std::size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    std::uint32_t state = seed * 2654435761u + 1;
    for (char& c : bytes) {
        state = state * 1664525u + 1013904223u;
        c = static_cast<char>(state >> 24);
    }
    return bytes;
}

std::vector<std::string> Files(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code passed in, a folder that does not exist gives an empty list instead of
    // an exception. The order of a directory listing is unspecified, hence the sort below.
    for (auto& entry : fs::directory_iterator(folder, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(RecordStore, KeepsRecordsAcrossOpeningsWithEveryByteAsPut)
{
    TempDir dir;
    const std::string folder = dir.File("prefs.sqlite.ghosts");
    // The explicit count is needed because the text starts with a zero byte, at which a plain
    // conversion would stop and give an empty string. Ten takes the nine characters written plus
    // the literal's closing zero, so the record is 70010 bytes long.
    const std::string binary = std::string("\0\xff\n\r zero", 10) + Bytes(70000, 1);
    {
        auto store = RecordStore::Open(folder);
        EXPECT_TRUE(store->isPersistent());
        EXPECT_FALSE(fs::exists(folder)) << "no folder until something is kept";
        std::string why;
        ASSERT_TRUE(store->Put("Green-1", binary, why)) << why;
        ASSERT_TRUE(store->Put("Lava_10", "small", why)) << why;
        ASSERT_TRUE(store->Put("empty", "", why)) << why;
        ASSERT_TRUE(store->Put("Green-1", binary + "more", why)) << why; // replaces
    }
    // The first store is gone by now, so what this one returns was read from the folder.
    auto store = RecordStore::Open(folder);
    std::string bytes, why;
    ASSERT_EQ(store->Get("Green-1", bytes, why), Found::Yes) << why;
    EXPECT_EQ(bytes, binary + "more");
    ASSERT_EQ(store->Get("empty", bytes, why), Found::Yes);
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(store->Get("Green-2", bytes, why), Found::No);
    // Names come in byte order, where capitals sort before small letters: G, L, then e.
    EXPECT_EQ(store->Names(), (std::vector<std::string>{"Green-1", "Lava_10", "empty"}));
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"Green-1.rec", "Lava_10.rec", "empty.rec"}))
        << "nothing left under a passing name";

    ASSERT_TRUE(store->Remove("Lava_10", why)) << why;
    EXPECT_TRUE(store->Remove("Lava_10", why)) << "removing what is not there is no failure";
    EXPECT_EQ(store->Get("Lava_10", bytes, why), Found::No);
    EXPECT_EQ(Files(folder), (std::vector<std::string>{"Green-1.rec", "empty.rec"}));
}

TEST(RecordStore, InMemoryRecordsLastTheSessionAndTouchNoFile)
{
    auto store = RecordStore::OpenInMemory();
    EXPECT_FALSE(store->isPersistent());
    std::string bytes, why;
    ASSERT_TRUE(store->Put("a", "one", why));
    ASSERT_EQ(store->Get("a", bytes, why), Found::Yes);
    EXPECT_EQ(bytes, "one");
    EXPECT_EQ(store->Names(), std::vector<std::string>{"a"});
    EXPECT_TRUE(store->Remove("a", why));
    EXPECT_EQ(store->Get("a", bytes, why), Found::No);
}

TEST(RecordStore, NamesThatCouldLeaveTheFolderAreRefused)
{
    TempDir dir;
    auto store = RecordStore::Open(dir.File("records"));
    // Each name breaks one rule: empty, path separators, a dot, a byte outside ASCII, one
    // character too many, a zero byte inside. The last needs its count of 3, or it would shrink to
    // the valid name "a".
    for (const std::string& name : {std::string(), std::string("../prefs"), std::string("a/b"), std::string("a.b"),
                                    std::string("caf\xc3\xa9"), std::string(65, 'x'), std::string("a\0b", 3)}) {
        SCOPED_TRACE(name);
        std::string bytes, why;
        EXPECT_FALSE(store->Put(name, "x", why));
        EXPECT_EQ(store->Get(name, bytes, why), Found::No);
    }
    // 64 is the longest length accepted; the 65 above is the first refused.
    EXPECT_TRUE(RecordStore::IsValidName(std::string(64, 'x')));
    EXPECT_FALSE(fs::exists(dir.File("records")));
    // This is where "../prefs" would have ended up, one level above the records folder.
    EXPECT_FALSE(fs::exists(dir.File("prefs.rec")));
}

// One way to spoil a record: make receives the path of a finished file and changes or replaces it
// in place.
struct Damage {
    const char* name;
    std::function<void(const std::string& file)> make;
};

// GoogleTest finds this by argument-dependent lookup and shows the case's name instead of the raw
// bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) { *out << damage.name; }

class DamagedRecord : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedRecord, IsToldApartAndLeftAsItIsUntilRemoved)
{
    TempDir dir;
    const std::string folder = dir.File("records");
    auto store = RecordStore::Open(folder);
    std::string why, bytes;
    ASSERT_TRUE(store->Put("hurt", Bytes(4000, 2), why));
    ASSERT_TRUE(store->Put("whole", Bytes(4000, 3), why));
    const std::string file = store->FileOf("hurt");
    GetParam().make(file);
    // A folder has no bytes to read, so the AFolder case leaves this empty and skips the
    // comparison below.
    std::string before = fs::is_regular_file(file) ? ReadBytes(file) : std::string();

    auto again = RecordStore::Open(folder);
    EXPECT_EQ(again->Get("hurt", bytes, why), Found::Damaged);
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(bytes.empty());
    if (fs::is_regular_file(file)) {
        EXPECT_EQ(ReadBytes(file), before) << "reading changes nothing";
    }
    // A damaged record is still listed, so a caller can find it and remove it.
    EXPECT_EQ(again->Names(), (std::vector<std::string>{"hurt", "whole"}));
    ASSERT_EQ(again->Get("whole", bytes, why), Found::Yes) << "the others are untouched";
    EXPECT_EQ(bytes, Bytes(4000, 3));

    if (!fs::is_directory(file)) {
        EXPECT_TRUE(again->Remove("hurt", why)) << why;
        EXPECT_EQ(again->Get("hurt", bytes, why), Found::No);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    ::testing::Values(
        Damage {"FlippedPayloadBit",
                [](const std::string& f) {
                    std::string b = ReadBytes(f);
                    // One bit changes and the length does not, so a check of sizes alone could not
                    // notice it.
                    b[2000] ^= 0x10;
                    WriteBytes(f, b);
                }},
        Damage {"FlippedSumBit",
                [](const std::string& f) {
                    std::string b = ReadBytes(f);
                    b.back() ^= 0x01;
                    WriteBytes(f, b);
                }},
        Damage {"CutShort", [](const std::string& f) { WriteBytes(f, ReadBytes(f).substr(0, 3000)); }},
        Damage {"GrownLonger", [](const std::string& f) { WriteBytes(f, ReadBytes(f) + "x"); }},
        Damage {"Empty", [](const std::string& f) { WriteBytes(f, ""); }},
        Damage {"AnotherFormat",
                [](const std::string& f) {
                    std::string b = ReadBytes(f);
                    b[4] = 2;
                    WriteBytes(f, b);
                }},
        Damage {"TextFile", [](const std::string& f) { WriteBytes(f, "{\"not\": \"a record\"}\n"); }},
        Damage {"TooLarge",
                [](const std::string& f) {
                    // One byte past the largest size allowed; the file is extended with zeros,
                    // without the test having to build that much data.
                    fs::resize_file(f, RecordStore::kMaxBytes + 1);
                }},
        Damage {"AFolder", [](const std::string& f) {
                    // The file has to go first, since a directory cannot be created under a name
                    // already taken.
                    fs::remove(f);
                    fs::create_directory(f);
                }}));

TEST(RecordStore, AFolderThatCannotBeMadeKeepsTheRecordForTheSession)
{
    TempDir dir;
    WriteBytes(dir.File("blocked"), "a file where the folder would go");
    // A path that runs through a regular file cannot become a folder whatever the user's rights,
    // so this fails for root as well.
    auto store = RecordStore::Open(dir.File("blocked") + "/records");
    std::string why, bytes;
    // False means only that the record is not on disk: the Get below still finds it in the same
    // store.
    EXPECT_FALSE(store->Put("r", "kept", why));
    EXPECT_FALSE(why.empty());
    ASSERT_EQ(store->Get("r", bytes, why), Found::Yes);
    EXPECT_EQ(bytes, "kept");
    EXPECT_EQ(store->Names(), std::vector<std::string>{"r"});
    EXPECT_EQ(ReadBytes(dir.File("blocked")), "a file where the folder would go");
}

TEST(RecordStore, APassingFileIsClearedOnlyWhenItsWriterIsGone)
{
    TempDir dir;
    const std::string folder = dir.File("records");
    fs::create_directory(folder);
    // A child that has ended: its id names no process any more.
    pid_t gone = ::fork();
    ASSERT_GE(gone, 0);
    if (gone == 0)
        ::_exit(0);
    // An ended child keeps its id until it is reaped, so this wait must come before the store is
    // opened.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string dead = folder + "/a.rec.saving-" + std::to_string(gone);
    // The test's parent serves as a writer that is still running under an id other than the test's
    // own.
    const std::string alive = folder + "/b.rec.saving-" + std::to_string(::getppid());
    WriteBytes(dead, "half");
    WriteBytes(alive, "busy");
    auto store = RecordStore::Open(folder);
    EXPECT_FALSE(fs::exists(dead));
    EXPECT_TRUE(fs::exists(alive)) << "another copy of the game may still be writing it";
    EXPECT_TRUE(store->Names().empty());
}

// A process killed at any moment of a save leaves the record it replaced or the new one, whole. The
// records are large, so that a kill often lands in the middle of writing one.
struct Kill {
    // The number of finished saves the parent counts before it waits delayMicroseconds and kills
    // the child. {2, 300} kills 300 microseconds after the second report, when the third save is
    // probably under way.
    int afterSaves;
    int delayMicroseconds;
};

void PrintTo(const Kill& kill, std::ostream* out) { *out << kill.afterSaves << " saves + " << kill.delayMicroseconds << " us"; }

class KilledWhileSaving : public ::testing::TestWithParam<Kill> {};

TEST_P(KilledWhileSaving, LeavesTheOldRecordOrTheNew)
{
    TempDir dir;
    const std::string folder = dir.File("records");
    // Two versions of different lengths: a mix of the two would not even have the right size.
    const std::string first = Bytes(3 << 20, 1), second = Bytes((5 << 20) / 2, 2);
    {
        auto store = RecordStore::Open(folder);
        std::string why;
        // Starting from second matters: the child's first save has i = 1 and puts first, so each
        // save replaces one version with the other.
        ASSERT_TRUE(store->Put("ride", second, why));
    }
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeFds[0]);
        auto store = RecordStore::Open(folder);
        // There is no normal way out of this loop: the child ends by the kill, or with code 1 when
        // a save or a report fails.
        for (int i = 1;; ++i) {
            std::string why;
            if (!store->Put("ride", i % 2 ? first : second, why))
                ::_exit(1);
            if (::write(pipeFds[1], &i, sizeof i) != sizeof i)
                ::_exit(1);
        }
    }
    ::close(pipeFds[1]);
    int value = 0, reports = 0;
    // Reading goes on after the kill and ends when the child's death closes the last write end,
    // which is why the parent closed its own copy first. The equality test below lets the kill
    // happen once, even if later reports are still in the pipe.
    while (::read(pipeFds[0], &value, sizeof value) == sizeof value) {
        if (++reports == GetParam().afterSaves) {
            ::usleep(static_cast<useconds_t>(GetParam().delayMicroseconds));
            ::kill(child, SIGKILL);
        }
    }
    ::close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that stopped by itself would not have been interrupted in a save, and the checks
    // below would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own: " << status;

    auto store = RecordStore::Open(folder);
    std::string bytes, why;
    ASSERT_EQ(store->Get("ride", bytes, why), Found::Yes) << why;
    EXPECT_TRUE(bytes == first || bytes == second) << "read " << bytes.size() << " bytes";
    EXPECT_EQ(Files(folder), std::vector<std::string>{"ride.rec"}) << "the killed writer's passing file is cleared";
}

// The waits grow from 0 to 12000 microseconds so that the kills fall at different points of a
// save.
INSTANTIATE_TEST_SUITE_P(AtMoments, KilledWhileSaving,
                         ::testing::Values(Kill {1, 0}, Kill {2, 300}, Kill {3, 1000}, Kill {4, 2000}, Kill {5, 3500},
                                           Kill {6, 5000}, Kill {7, 8000}, Kill {8, 12000}));

// A save that fails part way (here the file grows past what the process may write) leaves the record
// it was to replace as it was.
TEST(RecordStore, ASaveCutShortLeavesTheOldRecord)
{
    TempDir dir;
    const std::string folder = dir.File("records");
    const std::string old = Bytes(20000, 4);
    {
        auto store = RecordStore::Open(folder);
        std::string why;
        ASSERT_TRUE(store->Put("ride", old, why));
    }
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the limit raises SIGXFSZ, which by default ends the process; ignored, it
        // lets the write fail with an error that Put can report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit {};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Room for the old record of 20000 bytes but not for the new one of 200000, so the save
        // fails after part of it could be written. The limit is set in the child and does not
        // touch the parent.
        limit.rlim_cur = 50000;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto store = RecordStore::Open(folder);
        std::string why, bytes;
        const bool saved = store->Put("ride", Bytes(200000, 5), why);
        // The session still rides with the new record.
        const bool held = store->Get("ride", bytes, why) == Found::Yes && bytes == Bytes(200000, 5);
        ::_exit(saved ? 1 : !held ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save said it succeeded, 2: the session lost the record";
    auto store = RecordStore::Open(folder);
    std::string bytes, why;
    ASSERT_EQ(store->Get("ride", bytes, why), Found::Yes) << why;
    EXPECT_EQ(bytes, old);
    // No partial file remains, whether the failed Put or the later Open removed it; the test does
    // not tell the two apart.
    EXPECT_EQ(Files(folder), std::vector<std::string>{"ride.rec"});
}

} // namespace
} // namespace engine
