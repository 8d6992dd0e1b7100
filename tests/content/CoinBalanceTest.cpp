/*
 * Checks that coin balances and the air time label stay inside the 32-bit integer range however
 * large the numbers behind them. The fixture runs the game's scenes on an in-memory store, with a
 * scripted ad network and a clock the tests set by hand. The balance test is a table: a start
 * value is stored, a credit step opens whatever scene it needs and pays coins, and the stored
 * result is compared. The cases share one engine and store, so each writes its own start value
 * first.
 */
#include "ContentFixture.h"

#include "content/Content.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Text.h"
#include "game/frontend/DailyRewardsManager.h"
#include "game/frontend/DeviceClock.h"
#include "game/frontend/Main_Menu_Ui_Manager.h"
#include "game/hud/CoinMeter.h"
#include "game/hud/MultipliedRewardClaimer.h"
#include "game/hud/UI_Manager.h"
#include "game/legacy/CoinCredit.h"
#include "game/progress/PrefKeys.h"
#include "game/services/AdService.h"
#include "platform/ScriptedAdsNetwork.h"
#include "platform/Services.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <string>

namespace {

using contenttest::ContentFixture;
using platform::AdFormat;

constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
constexpr std::uint64_t kNoon = 639'079'632'000'000'000ULL; // 1 March 2026, 12:00 local
// The clock counts in ticks of 100 nanoseconds: 3600 s times 10,000,000 ticks is one hour.
constexpr std::uint64_t kHour = 36'000'000'000ULL;

// The game's own menu and race scenes, rewarded ads granted when the test says so.
class CoinBalance : public ContentFixture {
protected:
    CoinBalance()
    {
        auto scripted = std::make_unique<platform::ScriptedAdsNetwork>();
        // The raw pointer is taken before the move, because the unique_ptr is empty afterwards.
        network = scripted.get();
        platform::Services::Of(engine).SetAds(std::move(scripted));
        // The lambda reads the member at every call, so a test moves time on just by changing
        // clock.
        engine.GetOrAddSystem<DeviceClock>().now = [this] { return clock; };
        engine.scenes().SetBuildList(content::RaceBuildList());
        engine::GameObject& services = engine.CreateGameObject("Services");
        // The ad service's object has to outlive scene loads, since ads keeps pointing at its
        // component.
        engine.MoveToPersistentScene(services);
        ads = &services.AddComponent<AdService>();
    }

    void Open(int buildIndex)
    {
        ASSERT_TRUE(engine.scenes().LoadScene(buildIndex));
        Frames(1);
        // One test may open several scenes, so initialization is finished once, while the ad is
        // made ready again after every load.
        if (!network->initialized)
            network->FinishInitialization();
        network->SetReady(AdFormat::Rewarded, ads->RewardedAdUnitId, true);
    }
    UI_Manager& Race()
    {
        Open(2);
        return *UI_Manager::instance;
    }
    Main_Menu_Ui_Manager& Menu()
    {
        Open(content::kMainMenuBuildIndex);
        return *engine.FindObjectOfType<Main_Menu_Ui_Manager>(true);
    }
    void Reward() { network->Rewarded(AdFormat::Rewarded, ads->RewardedAdUnitId); }
    static CoinMeter& MeterOn(engine::GameObject& screen) { return *screen.GetComponentInChildren<CoinMeter>(true); }
    void ClaimOn(engine::GameObject& screen)
    {
        // The claim has to come before the reward, which stands for the ad network's answer to it.
        screen.GetComponentInChildren<MultipliedRewardClaimer>(true)->Claim();
        Reward();
    }

    std::uint64_t clock = kNoon;
    platform::ScriptedAdsNetwork* network = nullptr;
    AdService* ads = nullptr;
};

// Every way coins reach the balance, from a balance near the top of its range: the sum is held at the
// largest balance, never wrapped round to a negative one.
TEST_F(CoinBalance, EveryCreditNearTheTopOfTheRangeStopsAtTheLargestBalance)
{
    struct Case {
        const char* path;
        const char* key;
        std::int32_t start;
        std::function<void()> credit;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"the reward pallet stores the coins picked up", PrefKeys::Coins, kMost - 3,
         [this] {
             // Five coins on kMost - 3 would make kMost + 2, two past what the type holds.
             UI_Manager& ui = Race();
             for (int i = 0; i < 5; ++i)
                 ui.IncreseCoinCount();
             ui.EnableRewardPallet();
         },
         kMost},
        {"the win screen stores the coins picked up", PrefKeys::Coins, kMost - 3,
         [this] {
             UI_Manager& ui = Race();
             for (int i = 0; i < 5; ++i)
                 ui.IncreseCoinCount();
             ui.EnableWinUI();
         },
         kMost},
        {"the multiplier's reward comes on top of the stored total", PrefKeys::Coins, kMost - 20,
         [this] {
             UI_Manager& ui = Race();
             for (int i = 0; i < 5; ++i)
                 ui.IncreseCoinCount();
             ui.EnableRewardPallet();
             // The pallet alone brings the balance to kMost - 20 + 5 = kMost - 15, so the claim
             // has to add the rest.
             MeterOn(*ui.rewardPallet).ShowCoinMultiplication(5);
             ClaimOn(*ui.rewardPallet);
         },
         kMost},
        {"the meter multiplies a great many coins", PrefKeys::Coins, 0,
         [this] {
             UI_Manager& ui = Race();
             // Times five this is 3,000,000,000, above 2,147,483,647, so the product has to be
             // held as well as the sum.
             ui.collectedCoins = 600'000'000;
             ui.EnableWinUI();
             CoinMeter& meter = MeterOn(*ui.winUI);
             meter.ShowCoinMultiplication(5);
             EXPECT_EQ(meter.multipliedCoins, kMost);
             EXPECT_EQ(meter.coinMultiplier->text, std::to_string(kMost));
             ClaimOn(*ui.winUI);
         },
         kMost},
        {"the race shows the balance and the coins picked up", PrefKeys::Coins, kMost,
         [this] {
             UI_Manager& ui = Race();
             for (int i = 0; i < 3; ++i)
                 ui.IncreseCoinCount();
             // The sum kMost + 3 is only displayed here, so the label is what must stop at the
             // limit.
             Frames(2);
             EXPECT_EQ(ui.coinCounter->text, std::to_string(kMost));
         },
         kMost},
        {"a rewarded ad's 10 coins", PrefKeys::Coins, kMost - 4,
         [this] {
             Menu().Get10Coins();
             Reward();
         },
         kMost},
        {"a chest", PrefKeys::Coins, kMost - 10,
         [this] {
             Menu();
             clock += kHour; // the first chest waits a quarter of an hour
             Frames(2);
             DailyRewardsManager& chests = *engine.FindObjectOfType<DailyRewardsManager>(true);
             ASSERT_TRUE(chests.CurrentChestReady());
             chests.GiveReward(0);
             EXPECT_EQ(store->GetInt(PrefKeys::UnlockCount), 1) << "the chest was paid";
         },
         kMost},
        {"the glider game's coin, a balance of its own", PrefKeys::coin, kMost, [] { CreditOneCoin(); }, kMost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Stored before credit runs, so a scene that credit loads starts from this balance.
        store->SetInt(c.key, c.start);
        c.credit();
        EXPECT_EQ(store->GetInt(c.key), c.expected);
    }
}

// The planet's air time is stored as a float; the label shows its whole seconds, held within the range
// a whole number can show.
TEST_F(CoinBalance, TheAirTimeLabelHoldsAStoredAirTimeOfAnySize)
{
    // 12.7 loses its fraction rather than rounding to 13. The others lie outside the int range,
    // where a plain cast from float is undefined in C++, so the expected text is the nearest
    // limit.
    const std::pair<float, const char*> cases[] = {
        {12.7f, "Air Time : 12"},
        {3e9f, "Air Time : 2147483647"},
        {-3e9f, "Air Time : -2147483648"},
        {1e38f, "Air Time : 2147483647"},
    };
    for (const auto& [stored, shown] : cases) {
        SCOPED_TRACE(stored);
        store->SetInt("GreenCurrentCheckPoint", 0);
        store->SetFloat("GreenCurrentAirTime", stored);
        UI_Manager& ui = Race();
        Frames(1);
        EXPECT_EQ(ui.airTimeIndicator->text, shown);
    }
}

} // namespace
