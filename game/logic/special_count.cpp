/*
 * Counts the special cards among two, taking null as not special.
 */
#include "game/logic/special_count.h"

#include "game/logic/card.h"

int specialCount(const gcCard* a, const gcCard* b)
{
    return (a != nullptr && a->isSpecial() ? 1 : 0) + (b != nullptr && b->isSpecial() ? 1 : 0);
}
