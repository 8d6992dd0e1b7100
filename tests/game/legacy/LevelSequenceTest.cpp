// The glider mode's level sequence: resuming the saved level, moving on and replaying, the two keys and the
// analytics events of each level.
#include "LegacyFixture.h"

#include "game/legacy/LevelLoader.h"
#include "game/legacy/LoadData.h"

namespace legacytest {
namespace {

// The order of the build list fixes the indices the tests use: Loader is 0 and L1 to L3 are 1 to
// 3. A saved LastScene is such an index, so inserting a scene would shift the expected values.
class Sequence : public LegacyFixture {
protected:
    Sequence()
    {
        engine::BuildList list;
        list.Add("Loader", [this](engine::Scene&) { Make("Loader").AddComponent<LoadData>(); });
        for (const char* name : {"L1", "L2", "L3"})
            list.Add(name, [this](engine::Scene&) {
                auto& level = Make("Level").AddComponent<LoadNextLevel>();
                level.levelNumberText = &Make("LevelNumber").AddComponent<engine::Text>();
                Make("First").AddComponent<LevelLoader>();
            });
        engine.scenes().SetBuildList(std::move(list));
    }

    // The analytics events, in order.
    std::vector<platform::ScriptedAnalytics::Call> Calls()
    {
        // The matches are copied out, so a result taken earlier does not change when the recorder
        // receives more calls.
        std::vector<platform::ScriptedAnalytics::Call> out;
        for (const auto& call : analytics->calls)
            if (call.what == "event")
                out.push_back(call);
        return out;
    }
    static std::string Get(const platform::ScriptedAnalytics::Call& call, const std::string& parameter)
    {
        for (const auto& p : call.parameters)
            if (p.name == parameter)
                return p.value;
        // A visible marker makes an absent parameter fail differently from one that was sent
        // empty.
        return "<missing>";
    }

    std::string Active() { return engine.scenes().GetActiveScene().name(); }
    // Looks the instance up anew on each call. Don't keep the reference across a scene change,
    // because the next level brings its own component.
    LoadNextLevel& Level() { return *LoadNextLevel::instance; }
    std::string Label() { return Level().levelNumberText->text; }
    // The default of -100 is a number no test stores, so a missing key cannot pass for a stored 0
    // or -3.
    int Key(const char* key) { return store->GetInt(key, -100); }

    // The frame after the request lets the scene open and its components start, so labels, keys
    // and events can be checked on return.
    void Open(int buildIndex)
    {
        engine.scenes().LoadScene(buildIndex);
        Frames(1);
    }
};

TEST_F(Sequence, TheLoaderResumesTheSavedLevelThreeSecondsAfterItsFirstFrame)
{
    struct Case {
        const char* name;
        bool hasKey;
        int stored;
        const char* opens;
        const char* line;
    };
    const Case cases[] = {
        {"fresh install", false, 0, "L1", "No key found. Loading first level."},
        {"first run stored 0", true, 0, "L1", "Key found, Loading level0"},
        {"saved level", true, 2, "L2", "Key found, Loading level2"},
        {"last level", true, 3, "L3", "Key found, Loading level3"},
        {"a level this build lacks", true, 42, "L1", "Key found, Loading level42"},
        {"a negative index", true, -3, "L1", "Key found, Loading level-3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store is shared by all the cases, and the fresh install case writes both keys
        // itself, so each pass clears them first.
        store->DeleteKey("LastScene");
        store->DeleteKey("LevelNumber");
        if (c.hasKey)
            store->SetInt("LastScene", c.stored);
        engine::LogCapture log;
        Open(0);
        // Open already ran one frame, so this makes 175, just short of the 180 frames in three
        // seconds. The next 12 take it to 187, past the switch.
        Seconds(2.9);
        EXPECT_EQ(Active(), "Loader");
        Seconds(0.2);
        EXPECT_EQ(Active(), c.opens);
        EXPECT_EQ(log.Count(c.line), 1);
        // A stored 0 is within range although it opens L1 and not the scene at index 0, so it must
        // not log the warning. 42 and -3 open L1 too, but with the warning.
        const bool outOfRange = c.stored < 0 || c.stored > 3;
        EXPECT_EQ(log.Count("LastScene " + std::to_string(c.stored) + " is not a level of this build"), outOfRange ? 1 : 0);
        if (!c.hasKey) {
            EXPECT_EQ(Key("LastScene"), 0);
            EXPECT_EQ(Key("LevelNumber"), 1);
        } else {
            EXPECT_EQ(Key("LastScene"), c.stored); // resuming changes nothing
        }
    }
}

TEST_F(Sequence, WinningMovesOnAndTheLastLevelWrapsToTheFirstWhileTheCountGoesOn)
{
    store->SetInt("LevelNumber", 5);
    // Opens L2 directly, so the loader has no part in the keys. The level number 5 and the build
    // index 2 are independent: one is the count shown to the player, the other the scene to open.
    Open(2);
    EXPECT_EQ(Label(), "Level 5");
    Level().LoadLevel();
    Frames(1);
    EXPECT_EQ(Active(), "L3");
    EXPECT_EQ(Key("LastScene"), 3);
    EXPECT_EQ(Key("LevelNumber"), 6);
    EXPECT_EQ(Label(), "Level 6");
    // From index 3 the next scene is 1, not 0, because index 0 holds the loader. The count is not
    // wrapped and goes from 6 to 7.
    Level().LoadLevel();
    Frames(1);
    EXPECT_EQ(Active(), "L1");
    EXPECT_EQ(Key("LastScene"), 1);
    EXPECT_EQ(Key("LevelNumber"), 7);
}

TEST_F(Sequence, ALevelOpenedOnAFreshInstallShowsLevelZeroAndItsWinStoresOne)
{
    Open(1);
    EXPECT_EQ(Label(), "Level 0");
    EXPECT_FALSE(store->HasKey("LevelNumber"));
    Level().LoadLevel();
    // Checked before any frame runs: the win writes both keys within the call, not when the next
    // scene opens. The missing count was read as 0, so the stored value is 1.
    EXPECT_EQ(Key("LevelNumber"), 1);
    EXPECT_EQ(Key("LastScene"), 2);
    Frames(1);
    EXPECT_EQ(Label(), "Level 1");
}

TEST_F(Sequence, TheEventsCarryTheCountBeforeAndAfterTheWin)
{
    store->SetInt("LevelNumber", 2);
    Open(1);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].name, platform::AnalyticsNames::EventLevelStart);
    EXPECT_EQ(Get(Calls()[0], platform::AnalyticsNames::ParameterLevelName), "2");
    EXPECT_EQ(Calls()[0].parameters.size(), 1u);

    Level().LoadLevel();
    Frames(1);
    ASSERT_EQ(Calls().size(), 3u);
    // The end event carries the old count 2, while the start event that follows carries the stored
    // new count 3. Both come from one win, so the order of reading and writing the key matters.
    EXPECT_EQ(Calls()[1].name, platform::AnalyticsNames::EventLevelEnd);
    EXPECT_EQ(Get(Calls()[1], platform::AnalyticsNames::ParameterLevelName), "2");
    EXPECT_EQ(Get(Calls()[1], platform::AnalyticsNames::ParameterSuccess), "true");
    EXPECT_EQ(Calls()[2].name, platform::AnalyticsNames::EventLevelStart);
    EXPECT_EQ(Get(Calls()[2], platform::AnalyticsNames::ParameterLevelName), "3");

    // A failure replays the same scene and changes no key.
    Level().RestartLevel();
    Frames(1);
    EXPECT_EQ(Active(), "L2");
    EXPECT_EQ(Key("LastScene"), 2);
    EXPECT_EQ(Key("LevelNumber"), 3);
    ASSERT_EQ(Calls().size(), 5u);
    EXPECT_EQ(Calls()[3].name, platform::AnalyticsNames::EventLevelEnd);
    EXPECT_EQ(Get(Calls()[3], platform::AnalyticsNames::ParameterLevelName), "3");
    EXPECT_EQ(Get(Calls()[3], platform::AnalyticsNames::ParameterSuccess), "false");
    // The replay sends a start event of its own with the same number, which makes five events:
    // start 2, end 2, start 3, failed end 3, start 3.
    EXPECT_EQ(Get(Calls()[4], platform::AnalyticsNames::ParameterLevelName), "3");
}

TEST_F(Sequence, TheFirstLevelControlOpensBuildIndexOne)
{
    store->SetInt("LastScene", 3);
    Open(3);
    engine.FindObjectOfType<LevelLoader>()->StartLevel();
    Frames(1);
    // L1 is open while LastScene still says 3: this control skips the saving that a win does, so
    // the saved place survives.
    EXPECT_EQ(Active(), "L1");
    EXPECT_EQ(Key("LastScene"), 3);
}

} // namespace
} // namespace legacytest
