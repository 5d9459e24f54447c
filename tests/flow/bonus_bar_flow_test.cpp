#include "tests/flow/board_flow.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/event_dispatcher.h"
#include "engine/core/listener.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/particle_system.h"
#include "engine/graphics/particles.h"
#include "engine/gui/label.h"
#include "engine/gui/progress_bar.h"
#include "game/logic/game_events.h"
#include "game/logic/player.h"
#include "game/screens/hud_level_progress.h"
#include "tests/support/card_choice.h"

namespace
{

// The first level of the first pack, with its bonus cards, played by clicks
// while the bonus bar under the top band is watched.
class BonusBarFlow : public BoardFlow
{
  protected:
    gcHUD_LevelProgress_Bonus* hud()
    {
        return dynamic_cast<gcHUD_LevelProgress_Bonus*>(gameplay()->hud().find("HUD_bonus"));
    }

    // Hears the bonus payments the bar raises; the game's dispatcher goes
    // with the game at the end of the test, before the probe does.
    void listen()
    {
        bindGameEvent<kEventBonusPoints>(
            m_probe, this,
            +[](void* self, unsigned amount) { static_cast<BonusBarFlow*>(self)->m_paid.push_back(amount); });
        gGameContext::getEventDispatcher()->addListener(&m_probe);
    }

    bool settled()
    {
        return until(
            [&]
            {
                if (closeTrophyPopup())
                    return false;
                return !board().flightsBusy() && !gGameContext::isInputLocked() &&
                       !isShown("gameplay_score") && windows()->getShowQueue().empty();
            },
            60 * 20);
    }

    static std::string describe(const gcCard* c)
    {
        const KES::KS_VECTOR3f& p = c->transform().position;
        return std::to_string(c->getId()) + " at " + std::to_string(int(p.x)) + "," +
               std::to_string(int(p.y)) + (c->isJoker() ? " (joker)" : "");
    }

    // Open cards the scripted player may take: no bonus card (a bonus drawn
    // may clear the level), and target cards only while taking two of them
    // leaves one, so the level goes on.
    std::vector<gcCard*> playable()
    {
        const bool targetsToSpare = board().getTargetCount() - board().removedTargetCount() > 2;
        std::vector<gcCard*> cards;
        for (gcCard* c : reachableCards(board()))
            if (!c->isBonus() && (targetsToSpare || !c->getInfo().isSpecial))
                cards.push_back(c);
        return cards;
    }

    // Two playable cards by clicks, target cards last; one of them is made a
    // joker when none match.
    void removeAPair()
    {
        ASSERT_TRUE(settled());
        const auto plainFirst = [](const gcCard* a, const gcCard* b)
        { return 2 - int(a->getInfo().isSpecial) - int(b->getInfo().isSpecial); };
        std::vector<gcCard*> cards = playable();
        std::pair<gcCard*, gcCard*> pair = bestPair(cards, board().deck(), plainFirst);
        if (pair.first == nullptr)
        {
            ASSERT_GE(cards.size(), 2u);
            gcCard* joker = cards.front();
            for (gcCard* c : cards)
                if (!c->getInfo().isSpecial)
                    joker = c;
            game()->doAction("level_use_joker");
            clickCard(joker);
            ASSERT_TRUE(settled());
            ASSERT_TRUE(joker->isJoker());
            pair = bestPair(playable(), board().deck(), plainFirst);
            ASSERT_NE(pair.first, nullptr);
        }
        clickCard(pair.first);
        clickCard(pair.second);
        ASSERT_TRUE(pair.first->isRemoved() && pair.second->isRemoved())
            << describe(pair.first) << " and " << describe(pair.second);
    }

    // One move: a pair of playable cards, or a draw when there are not two
    // to reach. Checks the points the bar counts and that it fills towards
    // them from where it stood.
    void move()
    {
        ASSERT_TRUE(settled());
        const int max = m_hud->maxPoints();
        const int before = m_hud->points();
        const float from = m_hud->bar()->getPercent();
        if (playable().size() < 2)
        {
            // A streak longer than the saved length keeps its points.
            const int kept = m_hud->pending() > m_hud->savePoints() ? before : before - m_hud->pending();
            ASSERT_GT(board().cardsDeck().addPile().count(), 0u) << "nothing left to draw";
            clickAddPile();
            ASSERT_TRUE(settled());
            EXPECT_EQ(m_hud->points(), kept);
            EXPECT_EQ(m_hud->pending(), 0);
        }
        else
        {
            removeAPair();
            if (HasFatalFailure())
                return;
            ASSERT_EQ(m_hud->points(), std::min(max, before + 1));
            EXPECT_EQ(pendingText(), std::to_wstring(m_hud->pending()));
            if (m_hud->points() > before)
            {
                EXPECT_LT(m_hud->bar()->getPercent(), m_hud->targetPercent()) << "filling";
                EXPECT_GE(m_hud->bar()->getPercent(), from) << "from where it stood";
            }
        }
        ASSERT_TRUE(filled());
        EXPECT_NEAR(m_hud->bar()->getPercent(), 100.0f * float(m_hud->points()) / float(max), 1e-3f);
        EXPECT_FLOAT_EQ(m_hud->bar()->getFill().getWidth(), 300.0f * m_hud->bar()->getFraction());
    }

    std::wstring pendingText() const
    {
        auto* label = static_cast<KES::KC_GUI_WLABEL*>(m_hud->getGuiRoot()->findById(0));
        return label->getText();
    }

    // Waits until the fill has run its course.
    bool filled()
    {
        // An earned trophy's popup pauses the level, the HUD with it, until
        // it is closed.
        return until(
            [&]
            {
                closeTrophyPopup();
                return m_hud->fillAnimation().empty();
            },
            60 * 10);
    }

    KES::gListener m_probe;
    std::vector<unsigned> m_paid;
    gcHUD_LevelProgress_Bonus* m_hud = nullptr;
};

TEST_F(BonusBarFlow, TheBarFillsAsTheStreakGrowsAndAFullBarPays)
{
    load();
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front();
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    ASSERT_NE(player, nullptr);
    player->setProperty("player_joker_amount", 30);
    listen();
    enterLevel(0, 0);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(settled());

    int bonusCards = 0;
    for (const gcCard* c : board().drawList())
        bonusCards += int(c->isBonus());
    EXPECT_GT(bonusCards, 0) << "the level marks bonus cards";

    m_hud = hud();
    ASSERT_NE(m_hud, nullptr) << "the edition's HUD has the bonus bar";
    ASSERT_TRUE(m_hud->isShown());
    KES::KC_GUI_PROGRESS_BAR* bar = m_hud->bar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FLOAT_EQ(bar->getBarSize().x, 300.0f) << "half of the bar's two-part picture";
    const int max = m_hud->maxPoints();
    ASSERT_GT(max, m_hud->savePoints() + 1);
    ASSERT_TRUE(filled());
    EXPECT_FLOAT_EQ(bar->getPercent(), 0.0f);

    // A streak as short as the saved length is lost at a draw: the bar
    // empties again.
    for (int i = 0; i < 30 && m_hud->pending() < m_hud->savePoints(); ++i)
    {
        move();
        if (HasFatalFailure())
            return;
    }
    ASSERT_EQ(m_hud->pending(), m_hud->savePoints());
    EXPECT_GT(bar->getPercent(), 0.0f);
    clickAddPile();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(filled());
    EXPECT_EQ(m_hud->points(), 0);
    EXPECT_NEAR(bar->getPercent(), 0.0f, 1e-3f);

    // Then every pair adds a point, and the bar climbs to it over its fill
    // time rather than jumping; longer streaks outlast the draws.
    const int moneyBefore = player->getProperty("player_money");
    for (int i = 0; i < 60 && m_hud->points() < max; ++i)
    {
        move();
        if (HasFatalFailure())
            return;
    }
    ASSERT_EQ(m_hud->points(), max);
    EXPECT_FALSE(board().isComplete());
    EXPECT_TRUE(bar->isFull());

    // The full bar pays its bonus once, into the player's money.
    EXPECT_EQ(m_paid, (std::vector<unsigned>{100}));
    EXPECT_GE(player->getProperty("player_money"), moneyBefore + 100);
    EXPECT_FALSE(m_hud->getGuiRoot()->findById(0)->isVisible()) << "the streak count gives way";
    EXPECT_TRUE(m_hud->getGuiRoot()->findById(3)->isVisible()) << "the burst plays";
    frames(30);
    KCParticles* win = gGameContext::getParticleLibrary()->getEffect("particle_win");
    ASSERT_NE(win, nullptr);
    EXPECT_GT(win->getSystem()->getLiveCount(), 0);

    // More moves add nothing to a full bar.
    if (playable().size() >= 2)
    {
        removeAPair();
        ASSERT_TRUE(settled());
        EXPECT_EQ(m_hud->points(), max);
    }
    clickAddPile();
    ASSERT_TRUE(settled());
    EXPECT_EQ(m_hud->points(), max);
    EXPECT_EQ(m_paid.size(), 1u);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

} // namespace
