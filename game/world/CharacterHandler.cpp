/*
 * Switches the glider object on or off, doing nothing when none is set.
 */
#include "game/world/CharacterHandler.h"

#include "engine/core/GameObject.h"

void CharacterHandler::EneableGlider()
{
    if (glider)
        glider->SetActive(true);
}

void CharacterHandler::DisableGlider()
{
    if (glider)
        glider->SetActive(false);
}
