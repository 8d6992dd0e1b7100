#include "MenuFixture.h"

#include "game/progress/PrefKeys.h"

#include <limits>

namespace menutest {
namespace {

class ChestCountRange : public MenuFixture {};

// A damaged store's chest count past the sixth is read as the sixth; claiming it moves on from the chest
// claimed, whatever the stored number, and the series starts over.
TEST_F(ChestCountRange, ClaimingFromACountPastTheLastChestStartsTheSeriesOver)
{
    for (const int stored : {8, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(stored);
        store->SetInt(PrefKeys::UnlockCount, stored);
        store->SetInt(PrefKeys::Coins, 10);
        const content::MenuTuning tuning;
        store->SetString(PrefKeys::Indexed(PrefKeys::LastChestOpenTimePrefix, 5),
                         std::to_string(clock - 200ULL * 3600ULL * kSecond)); // long run out
        OpenMenu(tuning);
        Frames(1);
        ASSERT_EQ(chests().unlockCount, 5);
        ASSERT_TRUE(chests().CurrentChestReady());
        chests().GiveReward(5);
        EXPECT_EQ(Int(PrefKeys::Coins), 10 + tuning.rewardAmounts[5]);
        EXPECT_EQ(Int(PrefKeys::UnlockCount), 0) << "the series starts over at the first chest";
        EXPECT_EQ(chests().unlockCount, 0);
    }
}

} // namespace
} // namespace menutest
