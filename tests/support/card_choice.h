#pragma once

#include <vector>

#include "game/logic/card.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"

// What a scripted player sees on a running board when it picks a move.

// The cards a click can reach now: open board cards showing their faces
// and, under the pairs rule, the slots' top cards.
inline std::vector<gcCard*> reachableCards(gcGameBoard& board)
{
    std::vector<gcCard*> out;
    for (gcCard* c : board.drawList())
        if (c->isOpen() && !c->isRemoved() && c->isFaceShowing())
            out.push_back(c);
    if (board.deck().getRule() == gcDeck::kPairsRule)
        for (gcCard* c : board.cardsDeck().topCards())
            if (!c->isRemoved())
                out.push_back(c);
    return out;
}

// True when the card lies on a card of its own rank still in play: it must
// leave with one of the others before they are spent.
inline bool coversItsRank(gcGameBoard& board, const gcCard* c)
{
    for (int id : c->getInfo().under)
        if (const gcCard* below = board.deck().findCard(id))
            if (!below->isRemoved() && below->getValue() % 13 == c->getValue() % 13)
                return true;
    return false;
}
