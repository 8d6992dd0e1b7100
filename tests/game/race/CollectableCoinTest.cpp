/*
 * Checks that a coin lies down along the ground at its start and that only the player can pick it
 * up. The slope tests place coins by hand over different ground, while the ride tests build a
 * whole race and send one chosen rider through a coin. The pick-up effect is a prefab that records
 * each object it makes, so a test can count the effects and see where they appeared.
 */
#include "game/race/RaceFixture.h"

#include "game/race/CollectableCoin.h"

namespace {

using racetest::RaceFixture;

class Coins : public RaceFixture {
protected:
    CollectableCoin& MakeCoin(const engine::Vector3& position, const engine::Quaternion& rotation = {})
    {
        engine::GameObject& coin = engine.CreateGameObject("Coin");
        coin.layer = engine::Layer::Coins;
        coin.transform().SetPositionAndRotation(position, rotation);
        auto& box = coin.AddComponent<engine::BoxCollider>();
        // A trigger reports the rider's passage without stopping it, which the ride past the coin
        // relies on.
        box.isTrigger = true;
        box.size = {3, 3, 1};
        auto& collectable = coin.AddComponent<CollectableCoin>();
        collectable.collectionParticle = engine::Prefab("PickUp", [this]() -> engine::GameObject& {
            engine::GameObject& effect = engine.CreateGameObject("PickUp");
            effects.push_back(&effect);
            return effect;
        });
        return collectable;
    }
    std::vector<engine::GameObject*> effects;
};

TEST_F(Coins, ACoinOnAThirtyDegreeSlopeLiesAlongIt)
{
    // The ground and the coin are both made between Begin and End, so the coin finds its slope
    // when it starts.
    Begin();
    MakeGround(30.0f);
    CollectableCoin& coin = MakeCoin({0, 5, 0}, engine::Quaternion::Euler(0, 40, 0));
    End();
    const engine::Vector3 normal = engine::Quaternion::Euler(30, 0, 0) * engine::Vector3::up();
    EXPECT_LT(engine::Vector3::Angle(coin.transform().up(), normal), 0.05f);
    EXPECT_NEAR(engine::Vector3::Angle(coin.transform().up(), engine::Vector3::up()), 30.0f, 0.05f);
    // Only the slope's own 30 degrees remain. Had the heading of 40 been kept on the slope, the
    // angle would be about 48.
    EXPECT_NEAR(engine::Vector3::Angle(coin.transform().forward(), engine::Vector3::forward()), 30.0f, 0.05f)
        << "the heading it was placed with is replaced";
}

TEST_F(Coins, ACoinAboveSomethingElseOrNothingKeepsItsRotation)
{
    Begin();
    // The same slope as in the test before; only the layer differs, so the layer alone decides
    // whether a coin lines up.
    MakeGround(30.0f, engine::Layer::Default);
    const engine::Quaternion placed = engine::Quaternion::Euler(0, 15, 0);
    CollectableCoin& overOther = MakeCoin({0, 5, 0}, placed);
    CollectableCoin& overNothing = MakeCoin({5000, 5, 0}, placed);
    End();
    EXPECT_LT(engine::Quaternion::Angle(overOther.transform().rotation(), placed), 1e-3f);
    EXPECT_LT(engine::Quaternion::Angle(overNothing.transform().rotation(), placed), 1e-3f);
}

class CoinRide : public Coins {
protected:
    // Rides the rider (player or bot) through a coin lying 30 units ahead of it.
    CollectableCoin& RideThrough(int riderIndex)
    {
        BuildRace(LevelType::greenLevel, {{false, {0, 0, -200}, false}});
        Player_Manger& rider = *riders[static_cast<size_t>(riderIndex)];
        FirstFrameWithoutCountdown();
        Begin();
        // At 40 units a second the rider covers these 30 in about 0.75 s, so the 1.5 s below leave
        // room to pass well beyond the coin.
        CollectableCoin& coin = MakeCoin(rider.transform().position() + engine::Vector3(0, 0, 30));
        End();
        rider.StartRunning();
        rider.m_Rigidbody->SetVelocity({0, 0, 40});
        Seconds(1.5);
        // Guards the bot's test above all: a coin left alone proves nothing unless the rider
        // really went past it.
        EXPECT_GT(rider.transform().position().z, coin.transform().position().z + 10.0f);
        return coin;
    }
};

TEST_F(CoinRide, ThePlayerCollectsACoinOnce)
{
    CollectableCoin& coin = RideThrough(0);
    EXPECT_EQ(uiManager->collectedCoins, 1);
    EXPECT_FALSE(coin.gameObject().activeSelf());
    EXPECT_FALSE(coin.gameObject().GetComponent<engine::BoxCollider>()->enabled);
    ASSERT_EQ(effects.size(), 1u);
    const engine::Vector3 expected = coin.transform().position() + engine::Vector3(0, 4.5f, 0);
    EXPECT_LT(engine::Vector3::Distance(effects[0]->transform().position(), expected), 1e-3f);
    // More time near the collected coin must not count it again or the total would pass 1.
    Seconds(0.5);
    EXPECT_EQ(uiManager->collectedCoins, 1);
    // The race display creates the balance with 0 at the start; only the result screens add to it.
    EXPECT_EQ(store->GetInt("Coins", -1), 0);
}

TEST_F(CoinRide, ABotLeavesTheCoinWhereItIs)
{
    // Index 1 is the bot, which takes the same path through the trigger as the player did, so the
    // kind of rider makes the difference.
    CollectableCoin& coin = RideThrough(1);
    EXPECT_EQ(uiManager->collectedCoins, 0);
    EXPECT_TRUE(coin.gameObject().activeSelf());
    EXPECT_TRUE(coin.gameObject().GetComponent<engine::BoxCollider>()->enabled);
    EXPECT_TRUE(effects.empty());
}

} // namespace
