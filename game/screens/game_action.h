#pragma once

// Runs one of the game object's actions ("level_pause", "level_restart" …)
// for a screen; nothing while there is no game object.
void doGameAction(const char* action);
