#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Random.h"
#include "game/hud/UI_Manager.h"

namespace {

using contenttest::ContentFixture;

class GreenPlanetFinish : public ContentFixture {};

// The last stage on autopilot, from its gate to the finish: the throw comes to rest, the win screen
// stores the coins and resets the planet, and the level-end event goes out.
TEST_F(GreenPlanetFinish, TheLastStageOnAutopilotEndsOnTheWinScreenWithThePlanetReset)
{
    engine::Random::InitState(1);
    store->SetInt("GreenCurrentCheckPoint", 9);
    store->SetFloat("GreenCurrentAirTime", 12.0f);
    store->SetInt("Coins", 30);
    content::RaceOptions options;
    options.autopilot = true;
    engine.scenes().SetBuildList(content::RaceBuildList(options));
    engine::LogCapture log;
    ASSERT_TRUE(engine.scenes().LoadScene(2));
    UI_Manager* ui = UI_Manager::instance.get();
    ASSERT_NE(ui, nullptr);
    int frames = 0;
    while (!(ui->winUI && ui->winUI->activeSelf()) && frames < 60 * 75) {
        Frames(1);
        ++frames;
    }
    ASSERT_TRUE(ui->winUI->activeSelf()) << "no win screen after " << frames << " frames";
    EXPECT_TRUE(log.Contains("Reached"));
    EXPECT_FALSE(ui->failUI->activeSelf());
    EXPECT_EQ(store->GetInt("Coins"), 30 + ui->collectedCoins);
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 0);
    EXPECT_EQ(store->GetFloat("GreenCurrentAirTime"), 0.0f);
}

} // namespace
