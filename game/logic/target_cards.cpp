/*
 * Counts the cards whose isSpecial is true; null adds 0.
 */
#include "game/logic/target_cards.h"

#include "game/logic/card.h"

int targetCardCount(const gcCard* a, const gcCard* b)
{
    return (a != nullptr && a->isSpecial() ? 1 : 0) + (b != nullptr && b->isSpecial() ? 1 : 0);
}
