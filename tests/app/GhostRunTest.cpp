// The real program's ghosts: kept beside the store by a headless race, listed and deleted with
// `downhill ghosts`, and no part of the race's arithmetic.
#include "app/ProgramRunner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace {

namespace fs = std::filesystem;
using app_test::ProgramRun;
using app_test::ProgramRunner;

// Runs the program through seeded headless races and checks the recordings left in the folder
// beside the store, the effect of racing against one, and the subcommand that lists and deletes
// them. Within a test the runs share nothing but the files in the runner's folder, so the store
// name decides which progress and ghosts a run sees. A race has to come first to leave a
// recording; later calls then copy, list, delete or damage it. Exit codes are checked before the
// output is compared, so a failed start is not mistaken for a difference in behaviour.
class GhostRun : public testing::Test {
protected:
    ProgramRun Downhill(const std::string& store, const std::string& args)
    {
        return runner.Run("--prefs " + (runner.Dir() / store).string() + " " + args);
    }
    // The suffix goes after the whole file name, so the store "p.sqlite" keeps its ghosts in
    // "p.sqlite.ghosts".
    fs::path Ghosts(const std::string& store) { return runner.Dir() / (store + ".ghosts"); }
    // The summary line without the wall-clock figures, which no two runs share.
    static std::string Summary(const std::string& out)
    {
        std::smatch m;
        static const std::regex line(R"(frames=\d+ game_time=[0-9.]+)");
        // Output without a summary gives an empty string, which would equal another missing
        // summary; callers check for that first.
        return std::regex_search(out, m, line) ? m.str() : std::string();
    }

    ProgramRunner runner{"ghost-run"};
};

// Rides one seed three times, from stores that differ only in the ghost: none, one to race
// against, and one present but switched off. The run without a ghost is the reference for the
// other two.
TEST_F(GhostRun, ASeededRunGivesTheSameSummaryLogAndProgressWithAGhostAndWithout)
{
    // Another seed's ride of stage 0, to race against.
    ProgramRun first = Downhill("ghosts.sqlite", "--headless --scene 2 --frames 2700 --autopilot --seed 2");
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    // Stage 0 is kept as number 1: file names and the ghosts command count stages from one.
    ASSERT_TRUE(fs::is_regular_file(Ghosts("ghosts.sqlite") / "Green-1.rec"));

    // Through the first gate, its reward screen and on into stage 1.
    const std::string race = "--headless --scene 2 --frames 3000 --autopilot --seed 1";
    ProgramRun without = Downhill("without.sqlite", race);
    // Only the ghost folder is copied, not the store, so this race also starts from fresh
    // progress. The copy has to be there before the run starts.
    fs::copy(Ghosts("ghosts.sqlite"), Ghosts("with.sqlite"));
    ProgramRun with = Downhill("with.sqlite", race);
    ASSERT_EQ(without.code, 0) << without.out << without.err;
    ASSERT_EQ(with.code, 0) << with.out << with.err;

    ASSERT_FALSE(Summary(without.out).empty()) << without.out;
    EXPECT_EQ(Summary(with.out), Summary(without.out));
    EXPECT_NE(without.log.find("Autopilot: stage 1"), std::string::npos) << "the run got past the gate";
    // The logs must match in full, so a run that loads a ghost may not log even one line more.
    EXPECT_EQ(with.log, without.log);
    EXPECT_EQ(Downhill("with.sqlite", "prefs dump").out, Downhill("without.sqlite", "prefs dump").out);

    // The ghost switched off in the settings: the same race again.
    fs::copy(Ghosts("ghosts.sqlite"), Ghosts("off.sqlite"));
    // This creates the store with a setting the reference store never had set, so the dumps are
    // not compared for this run.
    ASSERT_EQ(Downhill("off.sqlite", "prefs set Ghost 0").code, 0);
    ProgramRun off = Downhill("off.sqlite", race);
    ASSERT_EQ(off.code, 0) << off.out << off.err;
    EXPECT_EQ(Summary(off.out), Summary(without.out));
    EXPECT_EQ(off.log, without.log);
}

TEST_F(GhostRun, TheToolListsTheKeptGhostsAndDeletesOneOrAll)
{
    EXPECT_EQ(Downhill("p.sqlite", "ghosts").out, "") << "none before a race";
    ProgramRun run = Downhill("p.sqlite", "--headless --scene 2 --frames 2700 --autopilot --seed 1");
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    ProgramRun next = Downhill("p.sqlite", "--headless --scene 3 --frames 2700 --autopilot --seed 1");
    ASSERT_EQ(next.code, 0) << next.out << next.err;

    ProgramRun list = Downhill("p.sqlite", "ghosts list");
    EXPECT_EQ(list.code, 0) << list.err;
    // The whole output has to match: Green before Desert, one line each, with a time from 20.00 to
    // 59.99 seconds.
    EXPECT_TRUE(std::regex_match(list.out, std::regex(R"(Green 1 [2-5][0-9]\.[0-9]{2} s\nDesert 1 [2-5][0-9]\.[0-9]{2} s\n)")))
        << list.out;
    EXPECT_EQ(Downhill("p.sqlite", "ghosts").out, list.out);

    // A valid request for a ghost that is not there exits with 1; a planet or stage number that
    // cannot exist, such as Mars or stage 0, exits with 2.
    ProgramRun missing = Downhill("p.sqlite", "ghosts delete green 2");
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no ghost of Green stage 2"), std::string::npos) << missing.err;
    ProgramRun unknown = Downhill("p.sqlite", "ghosts delete Mars 1");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("no planet 'Mars'"), std::string::npos) << unknown.err;
    EXPECT_EQ(Downhill("p.sqlite", "ghosts delete green 0").code, 2);

    // Planet names match in any case: "green" above and "DESERT" here both find theirs.
    ProgramRun one = Downhill("p.sqlite", "ghosts delete DESERT 1");
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_TRUE(std::regex_match(Downhill("p.sqlite", "ghosts").out, std::regex(R"(Green 1 [0-9.]+ s\n)")));
    EXPECT_FALSE(fs::exists(Ghosts("p.sqlite") / "Desert-1.rec"));

    const std::string progress = Downhill("p.sqlite", "prefs dump").out;
    ProgramRun all = Downhill("p.sqlite", "ghosts delete all");
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(Downhill("p.sqlite", "ghosts").out, "");
    // The folder itself must remain, since is_empty throws on a path that does not exist.
    EXPECT_TRUE(fs::is_empty(Ghosts("p.sqlite")));
    EXPECT_EQ(Downhill("p.sqlite", "prefs dump").out, progress) << "the progress stays";
}

TEST_F(GhostRun, ADamagedGhostIsDroppedWithOneLineAndTheRaceGoesOn)
{
    ProgramRun run = Downhill("p.sqlite", "--headless --scene 2 --frames 2700 --autopilot --seed 1");
    ASSERT_EQ(run.code, 0) << run.out << run.err;
    const fs::path file = Ghosts("p.sqlite") / "Green-1.rec";
    std::string bytes = ProgramRunner::ReadFile(file);
    // Makes sure there is a real recording to damage, and that the middle byte exists.
    ASSERT_GT(bytes.size(), 1000u);
    // Flips a single bit and keeps the length, so the damage shows in the checksum and not as a
    // short file.
    bytes[bytes.size() / 2] ^= 0x20;
    ProgramRunner::WriteFile(file, bytes);
    // Puts the progress back to stage 0, the stage whose ghost was damaged, so that the next race
    // looks for that file. The dump below is taken after this reset to be a fair baseline.
    ASSERT_EQ(Downhill("p.sqlite", "prefs set GreenCurrentCheckPoint 0").code, 0);
    const std::string progress = Downhill("p.sqlite", "prefs dump").out;

    ProgramRun again = Downhill("p.sqlite", "--headless --scene 2 --frames 600 --autopilot --seed 1");
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    // Counts the lines that mention ghosts by removing them: a log of 40 lines that shrinks to 39
    // gives 1. The dot does not match a line break, so each match stays within its own line.
    EXPECT_EQ(ProgramRunner::CountLines(again.log) - ProgramRunner::CountLines(std::regex_replace(again.log, std::regex(".*Ghosts:.*\n"), "")), 1)
        << again.log.substr(0, 3000);
    EXPECT_NE(again.log.find("Ghosts: the ghost of Green stage 1"), std::string::npos);
    EXPECT_NE(again.log.find("was damaged (checksum mismatch); dropped it"), std::string::npos);
    EXPECT_FALSE(fs::exists(file));
    EXPECT_NE(again.out.find("frames=600"), std::string::npos);
    const std::string after = Downhill("p.sqlite", "prefs dump").out;
    EXPECT_EQ(after, progress) << "600 frames reach no gate: nothing of the progress changed";
}

} // namespace
