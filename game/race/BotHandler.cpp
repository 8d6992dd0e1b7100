#include "game/race/BotHandler.h"

// Bots stand where they are until the bot driver is built.
void BotHandler::ActivateAi() {}
