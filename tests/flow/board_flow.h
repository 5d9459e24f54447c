#pragma once

#include <cmath>

#include "game/logic/card.h"
#include "game/logic/card_pile.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "game/screens/levels_window.h"
#include "game/screens/packs_window.h"
#include "tests/flow/flow_fixture.h"
#include "tests/support/card_choice.h"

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

    bool settled()
    {
        // A throw's popup blocks the level's input until it has hidden, an
        // earned trophy's popup until the player closes it.
        return until(
            [&]
            {
                if (closeTrophyPopup())
                    return false;
                return board().isComplete() ||
                       (!board().flightsBusy() && !gGameContext::isInputLocked() &&
                        !isShown("gameplay_score") && windows()->getShowQueue().empty());
            },
            60 * 20);
    }

    gcCard* cardById(int id) { return board().deck().findCard(id); }

    // Cards that would open when this one leaves the board.
    int uncovers(const gcCard* c)
    {
        int n = 0;
        for (int id : c->getInfo().under)
            if (const gcCard* below = cardById(id))
                if (below->getInfo().over.size() == 1)
                    ++n;
        return n;
    }

    // One move by clicks, as a careful player makes it: the best matching
    // pair (or card on the open one), else the draw pile.
    bool playMove()
    {
        std::vector<gcCard*> open = reachableCards(board());
        gcDeck& deck = board().deck();
        if (deck.getRule() == gcDeck::kPairsRule)
        {
            const auto score = [&](const gcCard* a, const gcCard* b)
            {
                return 1000 * (int(coversItsRank(board(), a)) + int(coversItsRank(board(), b))) +
                       100 * (uncovers(a) + uncovers(b)) +
                       10 * (int(!board().isLevelCard(a)) + int(!board().isLevelCard(b)));
            };
            const std::pair<gcCard*, gcCard*> pair = bestPair(open, deck, score);
            if (pair.first)
            {
                clickCard(pair.first);
                clickCard(pair.second);
                return true;
            }
        }
        else if (gcCard* best = bestOnOpenCard(
                     open, deck, [&](const gcCard* c, int follow) { return 10 * uncovers(c) + follow; }))
        {
            clickCard(best);
            return true;
        }
        // The draw pile, also when empty: a click there may start its next
        // pass. Stuck for good after a few clicks that change nothing.
        const int before = board().removedTargetCount() * 1000 + int(board().cardsDeck().addPile().count());
        clickAddPile();
        settled();
        const int after = board().removedTargetCount() * 1000 + int(board().cardsDeck().addPile().count());
        m_idleDraws = after == before ? m_idleDraws + 1 : 0;
        return m_idleDraws < 3;
    }

    int m_idleDraws = 0;

    // Plays until the finish panel shows.
    bool winByClicks()
    {
        for (int moves = 0; moves < 600; ++moves)
        {
            // A deal with no moves left ends in the finish panel too: play
            // it again.
            if (!board().isComplete() && isShown("gameplay_finish"))
            {
                clickWidget("gameplay_finish", 2);
                if (!hidden("gameplay_finish"))
                    return false;
            }
            if (!settled())
                return false;
            if (board().isComplete())
                return true;
            if (playMove())
                continue;
            // Stuck: a joker from the HUD's button takes an open card.
            gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
            std::vector<gcCard*> open = reachableCards(board());
            if (!player || player->getProperty("player_joker_amount") == 0 || open.empty())
                return false;
            m_idleDraws = 0;
            game()->doAction("level_use_joker");
            clickCard(open.front());
        }
        return false;
    }
};
