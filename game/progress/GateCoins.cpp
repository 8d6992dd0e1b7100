/*
 * Keeps a gate's balance under its own key, whose presence alone marks a debt: Owe writes it, and
 * Paid or Settle deletes it.
 */
#include "game/progress/GateCoins.h"

#include "engine/core/Debug.h"
#include "game/progress/PlayerPrefs.h"
#include "game/progress/PrefKeys.h"

#include <fmt/format.h>

namespace GateCoins {

void Owe(std::int32_t balance)
{
    PlayerPrefs::SetInt(PrefKeys::GateCoins, balance);
}

void Paid()
{
    if (PlayerPrefs::HasKey(PrefKeys::GateCoins))
        PlayerPrefs::DeleteKey(PrefKeys::GateCoins);
}

void Settle()
{
    if (!PlayerPrefs::HasKey(PrefKeys::GateCoins))
        return;
    const int owed = PlayerPrefs::GetInt(PrefKeys::GateCoins);
    const int stored = PlayerPrefs::GetInt(PrefKeys::Coins, PrefKeys::CoinsWhenMissing);
    // With 120 owed and 100 stored, 120 replaces 100; with 150 stored, nothing is written. A
    // missing coin key is written even when 0 is owed.
    if (stored < owed || !PlayerPrefs::HasKey(PrefKeys::Coins)) {
        PlayerPrefs::SetInt(PrefKeys::Coins, owed);
        engine::Debug::Log(fmt::format("The coins of the last gate passed are stored: balance {}", owed));
    }
    PlayerPrefs::DeleteKey(PrefKeys::GateCoins);
}

} // namespace GateCoins
