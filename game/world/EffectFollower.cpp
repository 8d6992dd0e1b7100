/*
 * Copies the player's position only; without a player the effect stays put.
 */
#include "game/world/EffectFollower.h"

#include "engine/core/GameObject.h"

void EffectFollower::FixedUpdate()
{
    if (playerTrans)
        transform().SetPosition(playerTrans->position());
}
