/*
 * Looks up the game object on each call and forwards the action.
 */
#include "game/screens/game_action.h"

#include "game/logic/game.h"
#include "game/screens/screen_factory.h"

void doGameAction(const char* action)
{
    if (gcGame* game = screensGame())
        game->doAction(action);
}
