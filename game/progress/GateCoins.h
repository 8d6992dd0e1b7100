#pragma once
#include <cstdint>

// The coins a gate has earned until its reward pallet stores them. The gate stores the stage at once and
// the pallet the coins 3 s later; a run that ends between the two would keep the stage and lose the coins
// picked up on it. So the gate also stores the balance it has earned (the balance at the scene's start
// plus the coins picked up), before the stage; the pallet's save settles it, or else the next run does.
// The owed value is a balance, not an amount to add: settling it twice, or after the pallet stored it,
// pays nothing more.
namespace GateCoins {

// At a gate, before its stage is stored.
void Owe(std::int32_t balance);
// The coins are stored: nothing is owed.
void Paid();
// At the start of a scene that reads the balance: a balance still owed is stored, unless the stored one
// is as high already.
void Settle();

} // namespace GateCoins
