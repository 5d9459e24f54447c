#include "tests/cards/board_fixture.h"

#include <algorithm>

using cardtest::BoardFixture;

namespace
{

struct LoopCase
{
    const char* pack;
    const char* file;
    int rule;
    uint32_t seed;
};

// Plays a sample level to the win through the real board, deck and cards
// deck on the null device with a fixed frame time, the way the game's frame
// runs: hover test, update, draw, then the delivery of queued events.
class GameLoopTest : public BoardFixture, public ::testing::WithParamInterface<LoopCase>
{
  protected:
    // One frame, watching for the moment the level is complete: the win
    // test queues event 15, which the gameplay hears at the next flush, or
    // in the same flush when the win test itself ran inside one.
    void watchedFrame()
    {
        m_board->hoverTest();
        m_board->update();
        checkComplete(false);
        ASSERT_EQ(m_renderer->beginFrame(), 1);
        m_board->draw();
        m_renderer->endFrame();
        m_dispatcher->flushQueued();
        if (m_checkAtFlush)
        {
            m_checkAtFlush = false;
            EXPECT_EQ(m_host->completed, 1) << "delivered at the first flush after the win test";
        }
        checkComplete(true);
    }

    void checkComplete(bool afterFlush)
    {
        if (!m_board->isComplete() || m_sawComplete)
            return;
        m_sawComplete = true;
        const std::vector<int>& queue = m_dispatcher->getQueue();
        if (afterFlush)
        {
            // The win test ran on a queued event (the chain rule's card
            // removal): the event 15 it queued went out in that same flush.
            EXPECT_EQ(m_host->completed, 1) << "delivered in the flush that ran the win test";
            EXPECT_EQ(std::count(queue.begin(), queue.end(), int(kEventLevelComplete)), 0);
            return;
        }
        EXPECT_EQ(m_host->completed, 0) << "event 15 is queued, not delivered at once";
        EXPECT_EQ(std::count(queue.begin(), queue.end(), int(kEventLevelComplete)), 1);
        m_checkAtFlush = true;
    }

    bool settleWatched(int limit = 3600)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (!anythingFlies() && m_dispatcher->getQueue().empty())
                return true;
            watchedFrame();
        }
        return false;
    }

    bool m_sawComplete = false;
    bool m_checkAtFlush = false;
};

} // namespace

TEST_P(GameLoopTest, PlaysASampleLevelToTheWin)
{
    const LoopCase& k = GetParam();
    seed = k.seed;
    start(k.rule);
    ASSERT_TRUE(loadLevel(loadLevelFile(k.pack, k.file)));
    EXPECT_EQ(m_host->sounds, (std::vector<std::string>{"card_fly"}));
    ASSERT_TRUE(settleWatched());
    EXPECT_EQ(m_host->started, 1);
    EXPECT_EQ(m_host->opened, 1);
    EXPECT_EQ(m_host->shown, 1);
    for (const gcCard* c : m_board->cards())
        EXPECT_EQ(c->isFaceShowing(), c->getInitialInfo().over.empty()) << "card " << c->getId();

    int moves = 0;
    while (!m_board->isComplete() && moves++ < 400)
    {
        ASSERT_TRUE(playMove()) << "stuck after " << moves << " moves";
        ASSERT_TRUE(settleWatched());
    }
    ASSERT_TRUE(m_board->isComplete());
    ASSERT_TRUE(settleWatched());
    for (int i = 0; i < 120; ++i)
        watchedFrame();
    EXPECT_EQ(m_host->completed, 1) << "exactly once";

    EXPECT_EQ(m_board->removedTargetCount(), m_board->getTargetCount());
    for (const gcCard* target : m_board->targets())
        EXPECT_TRUE(target->isRemoved());
    // A throw for every exhausted add pile, and the last one at the win.
    EXPECT_EQ(m_board->getThrows().size(), size_t(m_host->exhausted + 1));
    EXPECT_EQ(m_board->getThrowsSum(), m_board->getTargetCount());
    EXPECT_FALSE(m_host->lost);
    EXPECT_FALSE(gGameContext::isInputLocked());
}

INSTANTIATE_TEST_SUITE_P(Rules, GameLoopTest,
                         ::testing::Values(LoopCase{"Pack01", "level01.xml", gcDeck::kPairsRule, 1},
                                           LoopCase{"Pack02", "level04.xml", gcDeck::kPairsRule, 5},
                                           LoopCase{"Pack03", "level01.xml", gcDeck::kChainRule, 1},
                                           LoopCase{"Pack03", "level05.xml", gcDeck::kChainRule, 3}),
                         [](const ::testing::TestParamInfo<LoopCase>& info)
                         {
                             std::string file = info.param.file;
                             return std::string(info.param.pack) + "_" + file.substr(0, file.find('.')) +
                                    (info.param.rule == gcDeck::kChainRule ? "_chain" : "_pairs");
                         });
