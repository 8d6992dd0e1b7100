/*
 * Hands each entering coin to CreditOneCoin and leaves the coin object itself unchanged.
 */
#include "game/legacy/CoinCheck.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "game/legacy/CoinCredit.h"

void CoinCheck::OnTriggerEnter(engine::Collider& other)
{
    if (other.gameObject().CompareTag("Coin"))
        CollectCoin();
}

void CoinCheck::CollectCoin() { CreditOneCoin(); }
