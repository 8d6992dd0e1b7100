#pragma once
#include "game/progress/LevelType.h"

#include <string>
#include <string_view>

// Every key the game keeps in the preference store, with the value that counts when it is missing.
// A key holds one kind only; the comment after each says which.
namespace PrefKeys {

// Race game.
inline constexpr const char* Coins = "Coins";                             // int, missing 0
inline constexpr int CoinsWhenMissing = 0;
inline constexpr const char* CurrentCheckPointSuffix = "CurrentCheckPoint"; // int 0..9, missing 0
inline constexpr int CurrentCheckPointWhenMissing = 0;
inline constexpr const char* CurrentAirTimeSuffix = "CurrentAirTime";       // float seconds, missing 0
inline constexpr float CurrentAirTimeWhenMissing = 0.0f;
inline constexpr const char* AvailablePlanets = "AvailablePlanets";       // int, missing 0
inline constexpr int AvailablePlanetsWhenMissing = 0;
inline constexpr const char* ActiveCharaterIndex = "ActiveCharaterIndex"; // int 0..10, missing 0
inline constexpr int ActiveCharaterIndexWhenMissing = 0;
inline constexpr const char* ChaPrefix = "Cha";                           // + 1..10: int, 1 = owned, missing = not owned
inline constexpr const char* Audio = "Audio";                             // int, 1 = on; a race reads missing as 0
inline constexpr int AudioWhenMissingInRace = 0;
inline constexpr int AudioWhenMissingInMenu = 1;
inline constexpr const char* Vibration = "Vibration";                     // int, 1 = on; a race reads missing as 0
inline constexpr int VibrationWhenMissingInRace = 0;
inline constexpr int VibrationWhenMissingInMenu = 1;
inline constexpr const char* UnlockCount = "UnlockCount";                 // int 0..5, missing 0
inline constexpr int UnlockCountWhenMissing = 0;
inline constexpr const char* LastChestOpenTimePrefix = "LastChestOpenTime"; // + 0..5: string, u64 ticks; missing = not started
inline constexpr const char* RewardPrefix = "Reward";                     // + 0..5: int, missing 0
inline constexpr int RewardWhenMissing = 0;
inline constexpr const char* AdStarted = "AdStarted";                     // int, missing 0
inline constexpr int AdStartedWhenMissing = 0;
inline constexpr const char* AdType = "AdType";                           // string, missing ""
inline constexpr const char* AdTypeTenCoins = "10Coins";
inline constexpr const char* AdTypeSkipLevel = "SkipLevel";
inline constexpr const char* AdTypeCoinMultiplier = "CoinMultiplier";
inline constexpr const char* CoinMultiplied = "CoinMultiplied";           // int, missing 0
inline constexpr int CoinMultipliedWhenMissing = 0;
inline constexpr const char* FinalLevelClaim = "FinalLevelClaim";         // int, 1 = yes, missing 0
inline constexpr int FinalLevelClaimWhenMissing = 0;
inline constexpr const char* LevelNo = "LevelNo";                         // int, written, never read
inline constexpr const char* GateCoins = "GateCoins";                     // int, the balance a stored gate earned
                                                                          // until its pallet stores it; missing: none

// The player's own settings from the menu's panel; every one at its missing value plays as the game
// always did.
inline constexpr const char* ReducedMotion = "ReducedMotion";             // int, 1 = on, missing 0
inline constexpr const char* ColourBlindSafe = "ColourBlindSafe";         // int, 1 = on, missing 0
inline constexpr const char* LargerText = "LargerText";                   // int, 1 = on, missing 0
inline constexpr const char* PauseOnFocusLoss = "PauseOnFocusLoss";       // int, 1 = on, missing 1
inline constexpr const char* SteeringSensitivity = "SteeringSensitivity"; // float, 0.5..2, missing 1
inline constexpr const char* Ghost = "Ghost";                             // int, 1 = on, missing 1

// Legacy level mode; the race game neither reads nor writes these.
inline constexpr const char* LastScene = "LastScene";     // int, tested with HasKey first
inline constexpr const char* LevelNumber = "LevelNumber"; // int, missing 0
inline constexpr int LevelNumberWhenMissing = 0;
inline constexpr const char* levelNum = "levelNum";       // int, reads pass 1
inline constexpr int levelNumWhenMissing = 1;
inline constexpr const char* coin = "coin";               // int, missing 0; separate from "Coins"
inline constexpr int coinWhenMissing = 0;

// The text that forms a planet's two keys; empty for planet type 4, which has none.
std::string_view PlanetKeyPrefix(LevelType levelType);
bool HasPlanetKeys(LevelType levelType);
// "GreenCurrentCheckPoint" and so on; empty when the planet has no keys.
std::string CheckPointKey(LevelType levelType);
// "GreenCurrentAirTime" and so on; empty when the planet has no keys.
std::string AirTimeKey(LevelType levelType);
// Fixed text followed by the number in decimal: ("Cha", 3) gives "Cha3".
std::string Indexed(const char* prefix, int index);

} // namespace PrefKeys
