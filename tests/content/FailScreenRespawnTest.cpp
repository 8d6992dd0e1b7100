#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiSystem.h"
#include "game/hud/UI_Manager.h"
#include "game/race/CheckPointHandler.h"
#include "game/race/GameManager.h"
#include "game/race/Player_Manger.h"

#include <string>

namespace {

using contenttest::ContentFixture;
using engine::GameObject;

// The game's own green planet, knocked off and back through the fail screen's respawn button.
class FailScreenRespawn : public ContentFixture {
protected:
    void Load(int savedStage)
    {
        store->SetInt("GreenCurrentCheckPoint", savedStage);
        engine.scenes().SetBuildList(content::RaceBuildList());
        ASSERT_TRUE(engine.scenes().LoadScene(2));
        Frames(4 * 60); // past the countdown
        manager = GameManager::instance.get();
        player = manager->player->GetComponent<Player_Manger>();
        ASSERT_TRUE(player->canRun);
    }
    void RealSeconds(double s)
    {
        const double until = engine.clockUnscaledTime() + s;
        while (engine.clockUnscaledTime() < until)
            Frames(1);
    }
    // Struck, then the fail screen 6 s later and its respawn button 2 s after that.
    engine::Button& StruckUntilRespawnShows()
    {
        player->GotStruchByObstracle();
        RealSeconds(8.2);
        UI_Manager& ui = *UI_Manager::instance;
        EXPECT_TRUE(ui.failUI->activeSelf());
        for (engine::Button* b : ui.failUI->GetComponentsInChildren<engine::Button>(true))
            if (b->gameObject().name == "RespawnButton") {
                EXPECT_TRUE(b->gameObject().activeInHierarchy());
                return *b;
            }
        ADD_FAILURE() << "no respawn button";
        return *ui.failUI->GetComponentInChildren<engine::Button>(true);
    }
    // A finger on the button, as a player taps it.
    void Tap(const GameObject& button)
    {
        engine::Vector2 at;
        ASSERT_TRUE(engine::UiSystem::Of(engine).ScreenCenter(button, at));
        engine.input().QueueEvent({engine::PointerEvent::Type::Down, at});
        Frames(1);
        engine.input().QueueEvent({engine::PointerEvent::Type::Up, at});
        Frames(1);
    }

    GameManager* manager = nullptr;
    Player_Manger* player = nullptr;
};

// Both ways on from a gate's pallet reload the scene, so a crash normally comes with no gate passed in
// the scene: respawn then starts the race again at the saved stage, the last gate the player passed.
TEST_F(FailScreenRespawn, WithNoGatePassedInTheSceneRespawnStartsTheRaceAgainAtTheSavedStage)
{
    Load(3);
    const engine::Vector3 stageStart = manager->checkPointPositions[3];
    const engine::Ref<UI_Manager> crashed = UI_Manager::instance; // empties when its scene goes
    engine::Button& respawn = StruckUntilRespawnShows();
    Tap(respawn.gameObject());
    Frames(1);
    EXPECT_FALSE(crashed) << "the race scene was loaded again";
    ASSERT_TRUE(GameManager::instance);
    EXPECT_EQ(engine.scenes().GetActiveScene().buildIndex(), 2);
    EXPECT_EQ(GameManager::instance->currentCheckPoint, 3);
    EXPECT_EQ(store->GetInt("GreenCurrentCheckPoint"), 3);
    EXPECT_EQ(GameManager::instance->compitiorsParent->transform().position(), stageStart);
    EXPECT_FALSE(UI_Manager::instance->failUI->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    Frames(4 * 60);
    EXPECT_TRUE(GameManager::instance->player->GetComponent<Player_Manger>()->canRun) << "riding again";
}

// Struck between a gate and its pallet, the player is put back on the bicycle at that gate, in the scene.
TEST_F(FailScreenRespawn, AfterAGatePassedInTheSceneRespawnPutsTheRiderBackAtThatGate)
{
    Load(2);
    CheckPointHandler* gate = nullptr;
    for (CheckPointHandler* handler : engine.FindObjectsOfType<CheckPointHandler>())
        if (handler->checkPointIndex == 3)
            gate = handler;
    ASSERT_NE(gate, nullptr);
    player->ReachedCheckpoint(*gate);
    const engine::Ref<UI_Manager> ui = UI_Manager::instance;
    engine::Button& respawn = StruckUntilRespawnShows();
    respawn.Click(); // the pallet opened over the race meanwhile
    Frames(1);
    ASSERT_TRUE(ui) << "no reload";
    EXPECT_FALSE(ui->failUI->activeSelf());
    const engine::Vector3 at = player->transform().position();
    const engine::Vector3 gatePosition = gate->transform().parent()->position();
    EXPECT_NEAR(at.z, gatePosition.z + 10.0f, 0.5f);
    EXPECT_NEAR(at.x, gatePosition.x, 0.5f);
}

} // namespace
