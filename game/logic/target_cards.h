#pragma once

class gcCard;

// How many of the two cards (either may be null) are target cards: what a
// removed pair adds to the level's progress and picks its score with.
int targetCardCount(const gcCard* a, const gcCard* b);
