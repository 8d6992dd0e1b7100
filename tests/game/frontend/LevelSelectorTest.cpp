#include "MenuFixture.h"

#include "engine/render/RenderSettings.h"
#include "game/frontend/LevelShowCaseManager.h"
#include "game/progress/PrefKeys.h"

namespace menutest {
namespace {

class LevelSelectorTest : public MenuFixture {};

TEST_F(LevelSelectorTest, PlayFadesOutLoadsTheRaceAndFadesInOverIt)
{
    engine::LogCapture log;
    OpenMenu();
    ASSERT_TRUE(Tap("PlayButton"));
    EXPECT_TRUE(selector().fadeBG->gameObject().activeSelf());
    Seconds(1.2);
    EXPECT_TRUE(log.Contains("Loading"));
    EXPECT_TRUE(log.Contains("Loading Done"));
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 2);
}

} // namespace
} // namespace menutest
