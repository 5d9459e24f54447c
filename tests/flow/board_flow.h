#pragma once

#include <cmath>

#include "game/logic/card.h"
#include "game/logic/card_pile.h"
#include "game/logic/cards_deck.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "game/screens/levels_window.h"
#include "game/screens/packs_window.h"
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

    // From the title to a level of a pack in easy mode, by clicks.
    void enterLevel(size_t pack, size_t level)
    {
        ASSERT_TRUE(shownAndIdle("title"));
        clickWidget("title", 1);
        ASSERT_TRUE(shownAndIdle("mode_select"));
        clickWidget("mode_select", 2);
        ASSERT_TRUE(shownAndIdle("packs"));
        auto* packs = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
        ASSERT_NE(packs, nullptr);
        ASSERT_LT(pack, packs->getPages().getItems().size());
        const KES::KS_POINT packAt = centre(packs->getPages().getItems()[pack]->getTopWidget());
        clickAt(packAt.x, packAt.y);
        ASSERT_TRUE(shownAndIdle("levels"));
        ASSERT_TRUE(hidden("window_black_screen"));
        auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(windows()->find("levels"));
        ASSERT_NE(levels, nullptr);
        ASSERT_NE(levels->getShownGrid(), nullptr);
        ASSERT_LT(level, levels->getShownGrid()->getItems().size());
        const KES::KS_POINT levelAt = centre(levels->getShownGrid()->getItems()[level]->getTopWidget());
        clickAt(levelAt.x, levelAt.y);
        ASSERT_TRUE(until([&] { return gameplay() && gameplay()->isLevelLoaded() && !isShown("levels"); }));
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

    // Title, play, easy, the first pack, its first level.
    void startFirstLevel()
    {
        clickWidget("title", 1);
        clickWidget("mode_select", 2);
        ASSERT_TRUE(shownAndIdle("packs"));
        auto* packs = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
        const KES::KS_POINT packAt = centre(packs->getPages().getItems()[0]->getTopWidget());
        clickAt(packAt.x, packAt.y);
        ASSERT_TRUE(shownAndIdle("levels"));
        ASSERT_TRUE(hidden("window_black_screen"));
        auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(windows()->find("levels"));
        const KES::KS_POINT levelAt = centre(levels->getShownGrid()->getItems()[0]->getTopWidget());
        clickAt(levelAt.x, levelAt.y);
        ASSERT_TRUE(until([&] { return gameplay() && gameplay()->isLevelLoaded() && !isShown("levels"); }));
    }
};
