/*
 * Checks the store that keeps one recorded ride per planet and stage: what it finds, how it names
 * and places its records, and how it copes with broken files and a killed process. Ride makes the
 * sample tracks and WriteProgress the player's keys. The damage test closes its stores, spoils one
 * file and opens everything again, so what it then checks comes from the files. The kill test
 * forks a child that saves without end and reports each save through a pipe, then compares the
 * stored state with the last report.
 */
#include "game/race/GhostStore.h"

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/prefs/RecordStore.h"
#include "engine/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <functional>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using engine::testing::ReadBytes;
using engine::testing::TempDir;
using engine::testing::WriteBytes;

// A ride of the stage: poses every 0.05 s (more of them, closer together, when asked for).
GhostTrack Ride(LevelType planet, int stage, float rideTime, int poses = 0)
{
    // One gap per 0.05 s plus the pose at the start: 30 s makes 600 gaps and so 601 poses. A
    // larger count asked for wins, a smaller one is raised to this.
    poses = std::max(poses, static_cast<int>(std::ceil(rideTime / 0.05f)) + 1);
    GhostTrack track;
    track.planet = planet;
    track.stage = stage;
    track.character = 2;
    track.rideTime = rideTime;
    // Spreads the poses so that the last one falls on the end of the ride: 99.99 s with 2001 poses
    // gives gaps of 0.049995 s.
    track.interval = rideTime / static_cast<float>(poses - 1);
    for (int i = 0; i < poses; ++i) {
        GhostPose pose;
        pose.bicyclePosition = {0, -static_cast<float>(i), 150.0f + 10.0f * static_cast<float>(i)};
        pose.riderPosition = pose.bicyclePosition + engine::Vector3(0, 1.6f, 0);
        track.poses.push_back(pose);
    }
    return track;
}

// The progress a player has, as a store holds it between runs.
void WriteProgress(engine::PrefsStore& prefs)
{
    prefs.SetInt("Coins", 420);
    prefs.SetInt("GreenCurrentCheckPoint", 4);
    prefs.SetFloat("GreenCurrentAirTime", 31.5f);
    prefs.SetInt("AvailablePlanets", 2);
}

TEST(GhostStore, KeepsOneRidePerPlanetAndStage)
{
    GhostStore ghosts(engine::RecordStore::OpenInMemory());
    EXPECT_FALSE(ghosts.Find(LevelType::greenLevel, 0));
    ghosts.Keep(Ride(LevelType::greenLevel, 0, 35.0f));
    ghosts.Keep(Ride(LevelType::greenLevel, 3, 41.0f));
    ghosts.Keep(Ride(LevelType::waterLevel, 0, 38.0f));
    ghosts.Keep(Ride(LevelType::greenLevel, 0, 33.5f)); // replaces the first

    auto green0 = ghosts.Find(LevelType::greenLevel, 0);
    ASSERT_TRUE(green0);
    EXPECT_EQ(green0->rideTime, 33.5f);
    EXPECT_EQ(ghosts.Find(LevelType::greenLevel, 3)->rideTime, 41.0f);
    EXPECT_FALSE(ghosts.Find(LevelType::greenLevel, 1));
    EXPECT_FALSE(ghosts.Find(LevelType::desertLevel, 0));
    // Stage 10 and planet 11 lie just past the ranges a ride may have, 0 to 9 and 0 to 10; the
    // lookup finds nothing there.
    EXPECT_FALSE(ghosts.Find(LevelType::greenLevel, 10));
    EXPECT_FALSE(ghosts.Find(static_cast<LevelType>(11), 0));

    std::vector<std::pair<LevelType, int>> all;
    for (const GhostTrack& t : ghosts.All())
        all.emplace_back(t.planet, t.stage);
    // The order counts too, and the ride kept twice for green stage 0 appears once.
    EXPECT_EQ(all, (std::vector<std::pair<LevelType, int>>{
                       {LevelType::greenLevel, 0}, {LevelType::greenLevel, 3}, {LevelType::waterLevel, 0}}));

    std::string why;
    EXPECT_TRUE(ghosts.Drop(LevelType::greenLevel, 3, why));
    EXPECT_FALSE(ghosts.Find(LevelType::greenLevel, 3));
    EXPECT_TRUE(ghosts.Find(LevelType::greenLevel, 0));
}

TEST(GhostStore, NamesPlanetsAsTheirKeysDoAndStagesAsTheDisplayShowsThem)
{
    // Stages count from 0 in the code and from 1 in the name, so stage 9 ends in "-10".
    EXPECT_EQ(GhostStore::RecordName(LevelType::greenLevel, 0), "Green-1");
    EXPECT_EQ(GhostStore::RecordName(LevelType::highGrassLevel, 9), "HighGrass-10");
    EXPECT_EQ(GhostStore::RecordName(LevelType::fallguysLevel, 2), "FallGuys-3");
    EXPECT_EQ(GhostStore::PlanetNamed("highgrass"), LevelType::highGrassLevel);
    EXPECT_EQ(GhostStore::PlanetNamed("WATER"), LevelType::waterLevel);
    EXPECT_FALSE(GhostStore::PlanetNamed("Mars"));
    EXPECT_FALSE(GhostStore::PlanetNamed(""));
    // The suffix goes after the whole file name, extension included.
    EXPECT_EQ(GhostStore::FolderOf("/home/p/.local/share/downhill/prefs.sqlite"),
              "/home/p/.local/share/downhill/prefs.sqlite.ghosts");
}

TEST(GhostStore, TheRunningEngineKeepsItsGhostsBesideItsStoresFile)
{
    TempDir dir;
    const std::string path = dir.File("prefs.sqlite");
    {
        // Declared before the engine, so it is destroyed after it; the engine is handed only a raw
        // pointer.
        auto prefs = engine::PrefsStore::Open(path);
        engine::Engine e;
        e.SetPrefs(prefs.get());
        GhostStore& ghosts = GhostStore::Of(e);
        EXPECT_EQ(&GhostStore::Of(e), &ghosts);
        EXPECT_EQ(ghosts.records().folder(), path + ".ghosts");
        ghosts.Keep(Ride(LevelType::lavaLevel, 5, 40.0f));
    }
    // Looked for once the engine and the prefs are gone, so the ride has to be on disk by then.
    // Stage 5 gives the 6 in the name.
    EXPECT_TRUE(fs::is_regular_file(path + ".ghosts/Lava-6.rec"));

    auto memory = engine::PrefsStore::OpenInMemory();
    engine::Engine e;
    e.SetPrefs(memory.get());
    // Prefs without a file give no place for a folder, so the ghosts stay in memory as well.
    EXPECT_FALSE(GhostStore::Of(e).records().isPersistent());
}

// One way to spoil a ghost: make gets the path of its record file and changes what is stored
// there.
struct Hurt {
    const char* name;
    std::function<void(const std::string& file)> make;
};

// Whatever is wrong with a ghost's file, the ghost is dropped with one line and the progress is left
// exactly as it was.
TEST(GhostStore, ADamagedGhostIsDroppedWithOneLineAndTheProgressUntouched)
{
    auto rewrite = [](const std::string& file, const std::function<void(std::string&)>& change) {
        std::string bytes = ReadBytes(file);
        change(bytes);
        WriteBytes(file, bytes);
    };
    // The first three cases break the bytes of the record. The last two go through
    // RecordStore::Put, which writes a sound record, so only a look at the ride inside can refuse
    // it.
    const Hurt cases[] = {
        {"a flipped bit", [&](const std::string& f) { rewrite(f, [](std::string& b) { b[500] ^= 0x04; }); }},
        {"cut short", [&](const std::string& f) { rewrite(f, [](std::string& b) { b.resize(b.size() / 2); }); }},
        {"garbage", [](const std::string& f) { WriteBytes(f, std::string(3000, '\x7f')); }},
        {"another stage's ride", [](const std::string& f) {
             // A whole record, checksum and all, of the ride of stage 2 under stage 1's name.
             auto records = engine::RecordStore::Open(fs::path(f).parent_path().string());
             std::string why;
             // "Green-1" is the name for stage index 0, while this ride says index 1 and would
             // belong under "Green-2".
             records->Put("Green-1", Ride(LevelType::greenLevel, 1, 30.0f).Encode(), why);
         }},
        {"a ride no ghost can have", [](const std::string& f) {
             GhostTrack bad = Ride(LevelType::greenLevel, 0, 30.0f);
             // This rotation has length 2, and a pose's rotation must have length 1.
             bad.poses[3].riderRotation = {2, 0, 0, 0};
             auto records = engine::RecordStore::Open(fs::path(f).parent_path().string());
             std::string why;
             records->Put("Green-1", bad.Encode(), why);
         }},
    };
    for (const Hurt& hurt : cases) {
        SCOPED_TRACE(hurt.name);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite");
        std::vector<engine::PrefEntry> progress;
        {
            auto prefs = engine::PrefsStore::Open(path);
            WriteProgress(*prefs);
            progress = prefs->Dump();
            // The stores live only in this block, so they are closed before the file is spoiled.
            GhostStore ghosts(engine::RecordStore::Open(GhostStore::FolderOf(path)));
            ghosts.Keep(Ride(LevelType::greenLevel, 0, 30.0f));
            ghosts.Keep(Ride(LevelType::greenLevel, 1, 31.0f));
        }
        const std::string file = GhostStore::FolderOf(path) + "/Green-1.rec";
        hurt.make(file);

        // Capturing starts before the stores open, so a line logged while opening would count
        // against the single one allowed.
        engine::LogCapture log;
        auto prefs = engine::PrefsStore::Open(path);
        GhostStore ghosts(engine::RecordStore::Open(GhostStore::FolderOf(path)));
        EXPECT_FALSE(ghosts.Find(LevelType::greenLevel, 0));
        // Stops the test here on a wrong count, because the next checks read the first line.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("Ghosts: the ghost of Green stage 1"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("dropped it"), std::string::npos) << log.lines()[0];
        EXPECT_FALSE(fs::exists(file));
        // With the file removed, the second look meets a ghost that is simply absent, which is no
        // reason for another line.
        EXPECT_FALSE(ghosts.Find(LevelType::greenLevel, 0));
        EXPECT_EQ(log.lines().size(), 1u) << "dropped once, not again at every look";
        ASSERT_TRUE(ghosts.Find(LevelType::greenLevel, 1)) << "the other ghosts stay";

        const std::vector<engine::PrefEntry> after = prefs->Dump();
        // The loop below reads both lists by the same index, so their sizes must agree first.
        ASSERT_EQ(after.size(), progress.size());
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(after[i].key, progress[i].key);
            EXPECT_EQ(after[i].text, progress[i].text);
        }
        EXPECT_TRUE(prefs->lastProblem().empty()) << prefs->lastProblem();
    }
}

// A kill while the game saves at a gate (its progress keys, then its ghost) leaves a store that opens
// without a word, and the ghost as it was before that save or after it.
TEST(GhostStore, AKillWhileSavingAtAGateLeavesTheStoreWholeAndTheOldGhostOrTheNew)
{
    // The number of reports to wait for before the kill, so that it strikes early and later in the
    // run of saves.
    for (int kills : {2, 7, 25}) {
        SCOPED_TRACE(kills);
        TempDir dir;
        const std::string path = dir.File("prefs.sqlite");
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        // The stores are opened in the child after the fork, as an SQLite connection must not be
        // carried across one.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(pipeFds[0]);
            engine::Debug::SetConsoleEnabled(false);
            auto prefs = engine::PrefsStore::Open(path);
            GhostStore ghosts(engine::RecordStore::Open(GhostStore::FolderOf(path)));
            // Has no end of its own: the child leaves by the signal, or with _exit(1) when a save
            // or a report fails.
            for (int i = 1;; ++i) {
                prefs->SetInt("GreenCurrentCheckPoint", i % 10);
                prefs->SetInt("Coins", i);
                // Each save a little faster, with more poses than the one before.
                if (!ghosts.Keep(Ride(LevelType::greenLevel, 0, 100.0f - 0.01f * static_cast<float>(i), 2000 + i)))
                    ::_exit(1);
                // Sent only after the keys and the ghost are stored, so a reported number stands
                // for a finished save.
                if (::write(pipeFds[1], &i, sizeof i) != sizeof i)
                    ::_exit(1);
            }
        }
        ::close(pipeFds[1]);
        int value = 0, reports = 0, last = 0;
        // Goes on reading after the kill to collect reports already in the pipe, so last can
        // exceed kills. The read ends when no write end is open, which is why the parent closes
        // its own copy first.
        while (::read(pipeFds[0], &value, sizeof value) == sizeof value) {
            last = value;
            if (++reports == kills)
                ::kill(child, SIGKILL);
        }
        ::close(pipeFds[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child that gave up with _exit(1) fails here, as it was not ended by a signal.
        ASSERT_TRUE(WIFSIGNALED(status)) << status;

        engine::LogCapture log;
        auto prefs = engine::PrefsStore::Open(path);
        GhostStore ghosts(engine::RecordStore::Open(GhostStore::FolderOf(path)));
        auto ghost = ghosts.Find(LevelType::greenLevel, 0);
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
        ASSERT_TRUE(ghost);
        // Save i has 2000 + i poses, more than Ride's own minimum, so the count tells which save
        // this is: 2007 poses mean save 7.
        const int saved = static_cast<int>(ghost->poses.size()) - 2000;
        // The kill can fall between storing a ghost and reporting it. With 7 reported last, the
        // ghost may be that of save 7 or 8.
        EXPECT_TRUE(saved == last || saved == last + 1) << "ghost of save " << saved << ", last reported " << last;
        const int coins = prefs->GetInt("Coins", -1);
        // Coins is written before the ghost, so it can already belong to the save after the last
        // report, but to none beyond. A missing key reads as -1 and fails.
        EXPECT_GE(coins, last);
        EXPECT_LE(coins, last + 1);
    }
}

} // namespace
