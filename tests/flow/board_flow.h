#pragma once

#include <cmath>

#include "game/logic/card.h"
#include "game/logic/card_pile.h"
#include "game/logic/cards_deck.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "tests/flow/flow_fixture.h"

// The flow run with a level on the board: the clicks a player makes on its
// cards and on the draw pile.
class BoardFlow : public FlowRun
{
  protected:
    gcGameplay* gameplay() { return game() ? game()->getGameplay() : nullptr; }
    gcGameBoard& board() { return gameplay()->board(); }

    void clickCard(const gcCard* card)
    {
        const KES::KS_VECTOR3f& p = card->transform().position;
        clickAt(int(std::lround(p.x)), int(std::lround(p.y)));
    }

    // On its top card, or where the pile lies when it is empty.
    void clickAddPile()
    {
        gcCardPile& pile = board().cardsDeck().addPile();
        KES::KS_POINTf p = pile.get("position").m_point;
        if (const gcCard* top = pile.top())
            p = top->transform().getPositionXY();
        clickAt(int(std::lround(p.x)), int(std::lround(p.y)));
    }
};
