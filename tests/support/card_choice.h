#pragma once

#include <functional>
#include <utility>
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

// The matching pair among the cards that scores highest, the first found on
// a tie; two nulls when no pair matches.
inline std::pair<gcCard*, gcCard*> bestPair(const std::vector<gcCard*>& cards, const gcDeck& deck,
                                            const std::function<int(const gcCard*, const gcCard*)>& score)
{
    int best = -1;
    std::pair<gcCard*, gcCard*> pair(nullptr, nullptr);
    for (size_t i = 0; i < cards.size(); ++i)
        for (size_t j = i + 1; j < cards.size(); ++j)
        {
            if (!deck.isMatch(cards[i], cards[j]))
                continue;
            const int value = score(cards[i], cards[j]);
            if (value > best)
            {
                best = value;
                pair = {cards[i], cards[j]};
            }
        }
    return pair;
}

// The card that goes on the deck's open card and scores highest, the first
// found on a tie; null when none goes. The score also hears how many of the
// other cards would go on the chosen one next.
inline gcCard* bestOnOpenCard(const std::vector<gcCard*>& cards, const gcDeck& deck,
                              const std::function<int(const gcCard*, int follow)>& score)
{
    gcCard* best = nullptr;
    int bestScore = -1;
    for (gcCard* c : cards)
    {
        if (!deck.isMatch(deck.getOpenCard(), c))
            continue;
        int follow = 0;
        for (const gcCard* other : cards)
            if (other != c && deck.isMatch(c, other))
                ++follow;
        const int value = score(c, follow);
        if (value > bestScore)
        {
            bestScore = value;
            best = c;
        }
    }
    return best;
}
