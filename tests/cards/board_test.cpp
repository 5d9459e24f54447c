/*
 * Checks the board's rules by playing small levels written as XML: covering, pairs and chains,
 * undo, wins, re-deals, bonus marks, reshuffles and drawing order. A typical test loads a level,
 * lets the cards land, clicks some of them and compares the board's state with the counts kept by
 * the host. All of them run without a renderer. Some effects show during the click, others after a
 * flush or a landing, so where settle() stands in a test is part of what it checks.
 */
#include "tests/cards/board_fixture.h"

#include <cmath>

using cardtest::BoardFixture;

namespace
{
// Card 2 lies on card 1; cards 3 and 4 are open. Values fixed: 2, 3 and 4
// are rank 7, card 1 rank 0; the add pile holds two rank-9 cards.
const char* kLayered = R"(<level levelNumber="3" numberOfBonusCards="0" numberOfCardsInStockPile="2"
        numberOfReservePiles="2" deck="9 22">
  <card id="1" zLayer="1" x="200" y="200" assignedValue="0" isSpecial="true"><over>2</over></card>
  <card id="2" zLayer="2" x="220" y="250" assignedValue="5"><under>1</under></card>
  <card id="3" zLayer="1" x="500" y="200" assignedValue="18" isSpecial="true"/>
  <card id="4" zLayer="1" x="700" y="200" assignedValue="31"/>
  <card id="5" zLayer="1" x="850" y="200" assignedValue="13" isSpecial="true"/>
  <card id="6" zLayer="1" x="100" y="450" assignedValue="44"/>
</level>)";

class BoardTest : public BoardFixture
{
  protected:
    // Returns with the deal landed and its queued events sent. A failed ASSERT ends this helper
    // and not the test.
    void loadLayered(int rule = gcDeck::kPairsRule)
    {
        start(rule, false);
        ASSERT_TRUE(loadLevel(parseLevel(kLayered)));
        ASSERT_TRUE(settle());
    }

    // Does not wait for the flights, so the caller can look at the board while the cards are still
    // in the air.
    void pair(int a, int b)
    {
        clickAt(card(a));
        clickAt(card(b));
    }
};
} // namespace

TEST_F(BoardTest, LevelLoadReadsTheHeaderAndLaysCardsOutWithTheOffset)
{
    loadLayered();
    EXPECT_EQ(m_board->getLevelNumber(), 3);
    // The targets are the cards marked isSpecial: 1, 3 and 5.
    EXPECT_EQ(m_board->getTargetCount(), 3);
    EXPECT_EQ(m_board->getStockCount(), 2);
    EXPECT_EQ(m_board->getReservePiles(), 2);
    ASSERT_EQ(m_board->cards().size(), 6u);
    // The sample settings move the layout down by 40.
    EXPECT_FLOAT_EQ(card(1)->getInitialInfo().y, 240.0f);
    EXPECT_FLOAT_EQ(card(1)->transform().position.y, 240.0f);
    EXPECT_FLOAT_EQ(card(1)->transform().position.x, 200.0f);
    EXPECT_FALSE(card(1)->isFaceShowing()) << "covered: its back shows";
    EXPECT_TRUE(card(2)->isFaceShowing());
    EXPECT_EQ(m_host->started, 1);
    EXPECT_EQ(m_host->opened, 1);
    EXPECT_EQ(m_host->shown, 1);
    EXPECT_TRUE(m_board->isActive());
}

TEST_F(BoardTest, CoveringAndUncoveringAsCardsLeaveAndReturn)
{
    loadLayered();
    // Values 5 and 18 both leave 5 when divided by 13, so the cards match.
    pair(2, 3);
    EXPECT_TRUE(card(1)->isOpen()) << "uncovered at once";
    // Leaves the pointer on card 1, so that it is hovered while open; the last part of this test
    // depends on that.
    pointAt(card(1));
    ASSERT_TRUE(settle());
    EXPECT_TRUE(card(1)->getInfo().hover);
    EXPECT_TRUE(card(1)->isFaceShowing());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(card(2)->isRemoved() && card(3)->isRemoved());
    EXPECT_EQ(card(2)->getInfo().zLayer, 500);

    ASSERT_TRUE(m_board->deck().restorePair(card(2), card(3)));
    EXPECT_TRUE(card(1)->isOpen()) << "covered again only when the card has landed";
    ASSERT_TRUE(settle());
    EXPECT_FALSE(card(1)->isOpen());
    EXPECT_FALSE(card(1)->isFaceShowing());
    // One entry, so the return neither lost the cover nor added it twice.
    EXPECT_EQ(card(1)->getInfo().over, (std::vector<int>{2}));
    EXPECT_FLOAT_EQ(card(2)->transform().position.x, 220.0f);
    // The level's y of 250 plus the layout offset of 40.
    EXPECT_FLOAT_EQ(card(2)->transform().position.y, 290.0f);
    EXPECT_EQ(m_board->flights().pendingLandings(), 0u);

    // Card 1 was last hovered while open; now covered, it must not take a
    // click meant for the card on it.
    EXPECT_TRUE(card(1)->getInfo().hover);
    // The result -109 means that a card took the click; 1 means that it fell through to the board.
    EXPECT_EQ(clickAt(card(2)), -109);
    EXPECT_TRUE(card(2)->isSelected());
    EXPECT_FALSE(card(1)->isSelected());
}

TEST_F(BoardTest, UndoingASlotPairLeavesNoLandingCallbackBehind)
{
    start(gcDeck::kPairsRule, false);
    ASSERT_TRUE(
        loadLevel(parseLevel(R"(<level numberOfCardsInStockPile="2" numberOfReservePiles="1" deck="9 22">
        <card id="1" zLayer="1" x="200" y="200" assignedValue="0" isSpecial="true"><over>2</over></card>
        <card id="2" zLayer="2" x="220" y="250" assignedValue="5"><under>1</under></card>
        <card id="3" zLayer="1" x="500" y="200" assignedValue="18"/></level>)")));
    ASSERT_TRUE(settle());
    // One click fills both slots from the two stock cards, 9 and 22, which share a rank and so can
    // be paired.
    clickAddPile();
    ASSERT_TRUE(settle());
    gcCard* a = m_board->cardsDeck().slot(0).top();
    gcCard* b = m_board->cardsDeck().slot(1).top();
    ASSERT_TRUE(a && b);
    clickAt(a);
    clickAt(b);
    ASSERT_TRUE(settle());
    ASSERT_TRUE(a->isRemoved() && b->isRemoved());
    // Compared with the count after the undo, because a slot card covers nothing on the board and
    // has no covering to put back when it lands.
    const size_t before = m_board->flights().pendingLandings();
    ASSERT_TRUE(m_board->deck().restorePair(a, b));
    EXPECT_EQ(m_board->flights().pendingLandings(), before);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_board->cardsDeck().slot(0).top(), a) << "back in its slot";
    // The next board pair's flight must not cover card 1 again when it lands.
    pair(2, 3);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(card(1)->isOpen());
    // A callback left from the undo would show up here as a cover on card 1.
    EXPECT_TRUE(card(1)->getInfo().over.empty());
}

TEST_F(BoardTest, ABonusThatClearsTheLevelDoesNotTakeThePairsOwnTargetAgain)
{
    loadLayered();
    // The level asks for no bonus cards, so the mark is set by hand on the partner of target 3.
    card(4)->setBonus(true);
    m_host->autoPairOnBonus = true;
    pair(3, 4);
    // The pair (3, 4) and, from the bonus, the other targets 1 and 5 with
    // one free card: nothing twice.
    std::vector<gcCard*> removed;
    for (const auto& [a, b] : m_host->removedPairs)
    {
        removed.push_back(a);
        removed.push_back(b);
    }
    std::vector<gcCard*> unique = removed;
    // std::unique compares neighbours only, so equal pointers must be brought together first.
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "a card removed twice";
    EXPECT_EQ(m_host->removedPairs.size(), 2u);
    // Values 0 and 13 share a rank, so 1 and 5 can go together, even though card 2 still lies on
    // card 1.
    EXPECT_TRUE(card(1)->isRemoved() && card(3)->isRemoved() && card(5)->isRemoved());
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_host->completed, 1);
    // A single throw that took all three targets.
    EXPECT_EQ(m_board->getThrows(), (std::vector<int>{3}));
}

TEST_F(BoardTest, BonusMarksGoToPlainCardsOnlyAndStopWhenThereAreNoMore)
{
    struct Case
    {
        int asked;
        int marked;
    };
    // Cards 2, 3 and 5 are the plain ones, so three marks are the most there can be. Asking for 50
    // also shows that the search for a free card comes to an end.
    const Case cases[] = {{0, 0}, {2, 2}, {3, 3}, {4, 3}, {50, 3}};
    for (const Case& k : cases)
    {
        start(gcDeck::kPairsRule, false);
        std::string xml = R"(<level numberOfBonusCards=")" + std::to_string(k.asked) + R"(">
            <card id="1" isSpecial="true" assignedValue="-1"/><card id="2" assignedValue="-1"/>
            <card id="3" assignedValue="-1"/><card id="4" isSpecial="true" assignedValue="-1"/>
            <card id="5" assignedValue="-1"/></level>)";
        ASSERT_TRUE(loadLevel(parseLevel(xml)));
        int marked = 0;
        for (const gcCard* c : m_board->cards())
        {
            if (c->isBonus())
            {
                ++marked;
                EXPECT_FALSE(c->isSpecial());
                EXPECT_TRUE(c->getInitialInfo().bonus);
            }
        }
        EXPECT_EQ(marked, k.marked) << k.asked << " asked";
        // Each case needs a new board. GoogleTest calls TearDown() once more at the end, which
        // finds everything already released.
        TearDown();
    }
}

TEST_F(BoardTest, WinTestRunsOncePerDealAndRestartsWaitForFlights)
{
    loadLayered();
    pair(2, 3);
    ASSERT_TRUE(settle());
    // Takes the last two targets, 1 and 5. There is no settle() before the next checks because
    // they need the cards in flight.
    pair(1, 5);
    EXPECT_FALSE(m_board->restart()) << "refused while cards fly";
    EXPECT_FALSE(m_board->nextBall());
    EXPECT_FALSE(m_board->leave(nullptr, nullptr));
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_host->completed, 1);
    EXPECT_TRUE(m_board->isComplete());
    // Another win test in the same deal changes nothing.
    postGameEvent<kEventChainCardRemoved>(*m_dispatcher);
    m_dispatcher->flushQueued();
    // The second flush sends whatever the first one may have queued.
    m_dispatcher->flushQueued();
    EXPECT_EQ(m_host->completed, 1);
    EXPECT_EQ(m_board->getThrows(), (std::vector<int>{3}));

    ASSERT_TRUE(m_board->restart());
    EXPECT_FALSE(m_board->isComplete());
    // A restart forgets the throws, while nextBall() keeps them.
    EXPECT_TRUE(m_board->getThrows().empty());
    ASSERT_TRUE(settle());
    // Both counts run on from the first deal, so 2 means one more of each.
    EXPECT_EQ(m_host->started, 2);
    EXPECT_EQ(m_host->opened, 2);
    for (const gcCard* c : m_board->cards())
        EXPECT_FALSE(c->isRemoved());
    EXPECT_FALSE(card(1)->isOpen()) << "covered again after the re-deal";
    pair(2, 3);
    ASSERT_TRUE(settle());
    pair(1, 5);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_host->completed, 2) << "once more for the new deal";
}

TEST_F(BoardTest, NextBallKeepsTheThrows)
{
    loadLayered();
    pair(2, 3);
    ASSERT_TRUE(settle());
    postGameEvent<kEventAddDeckExhausted>(*m_dispatcher);
    // Card 3 is the one target taken so far. The throw is recorded during the post, with no flush
    // needed.
    EXPECT_EQ(m_board->getThrows(), (std::vector<int>{1}));
    ASSERT_TRUE(m_board->nextBall());
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_board->getThrows(), (std::vector<int>{1}));
    pair(2, 3);
    ASSERT_TRUE(settle());
    pair(1, 5);
    ASSERT_TRUE(settle());
    // The new deal brings all targets back, so the second throw counts three and not the two that
    // were left.
    EXPECT_EQ(m_board->getThrows(), (std::vector<int>{1, 3}));
}

TEST_F(BoardTest, ClicksOnEmptySpaceClearTheSelection)
{
    loadLayered();
    EXPECT_EQ(clickAt(card(3), 2), -109) << "a right click acts as a left click on a board card";
    EXPECT_TRUE(card(3)->isSelected());
    // An empty spot: x 600 lies between cards 3 and 4 at 500 and 700, and y 450 is far below their
    // row at 240.
    m_input->m_pointer = KES::KS_POINT(600, 650 - 200);
    m_board->hoverTest();
    EXPECT_EQ(m_board->click(1), 1);
    EXPECT_FALSE(card(3)->isSelected());
    EXPECT_EQ(m_host->clicked, 1);
    m_board->setInputBlocked(true);
    EXPECT_EQ(clickAt(card(3)), 1) << "blocked: the click falls through to the board";
    m_board->setInputBlocked(false);
    // An inactive board answers 0, unlike a blocked one, which still answers 1.
    m_board->setActive(false);
    EXPECT_EQ(clickAt(card(3)), 0);
}

TEST_F(BoardTest, AnEmptyLevelIsAnEmptyBoard)
{
    start(gcDeck::kPairsRule, false);
    ASSERT_TRUE(loadLevel(parseLevel("<level/>")));
    EXPECT_TRUE(m_board->cards().empty());
    EXPECT_TRUE(m_host->sounds.empty()) << "nothing flies";
    // With no flights to wait for, one flush is enough to send the opening events.
    m_dispatcher->flushQueued();
    EXPECT_EQ(m_host->opened, 1);
    EXPECT_EQ(m_host->shown, 1);
}

TEST_F(BoardTest, DrawListPutsFlyingCardsLastThenOrdersByLayer)
{
    start(gcDeck::kPairsRule, false);
    std::vector<gcCard*> list;
    const int layers[] = {3, 1, 2, 1, 0};
    for (int i = 0; i < 5; ++i)
    {
        // The cards come straight from the deck, as sorting needs no level. Their ids are their
        // places in the list.
        gcCard* c = m_board->deck().newCard();
        gcCardInfo info;
        info.id = i;
        info.zLayer = layers[i];
        c->setInfo(info);
        list.push_back(c);
    }
    list[4]->info().flying = true;
    gcGameBoard::sortDrawList(list);
    std::vector<int> ids;
    for (const gcCard* c : list)
        ids.push_back(c->getId());
    // Layer 1 holds cards 1 and 3, which keep their order, then come layers 2 and 3. Card 4 has
    // the lowest layer but flies, so it goes last.
    EXPECT_EQ(ids, (std::vector<int>{1, 3, 2, 0, 4}));
}

TEST_F(BoardTest, ReshuffleReturnsSlotCardsUnderThePairsRule)
{
    loadLayered();
    clickAddPile();
    ASSERT_TRUE(settle());
    ASSERT_EQ(m_board->cardsDeck().addPile().count(), 0);
    postGameEvent<kEventReshuffle>(*m_dispatcher, static_cast<std::vector<int>*>(nullptr));
    // The flights start during the post itself, which is why the second post below finds the board
    // busy.
    ASSERT_TRUE(m_board->flightsBusy());
    // A second reshuffle while the first one flies is ignored.
    std::vector<int> values = {1, 2, 3, 4, 5, 6, 7, 8};
    postGameEvent<kEventReshuffle>(*m_dispatcher, &values);
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_board->cardsDeck().addPile().count(), 2);
    // Once for the deal and once for the first reshuffle; the ignored one adds nothing.
    EXPECT_EQ(m_host->shown, 2);
    EXPECT_EQ(card(1)->getValue(), 0) << "fixed values stay";
}

TEST_F(BoardTest, ChainWinComesInTheFlushAfterTheMove)
{
    start(gcDeck::kChainRule, false);
    ASSERT_TRUE(loadLevel(parseLevel(R"(<level numberOfCardsInStockPile="1" deck="12">
        <card id="1" x="300" y="200" assignedValue="11" isSpecial="true"/>
        <card id="2" x="600" y="200" assignedValue="30"/></level>)")));
    ASSERT_TRUE(settle());
    // The single stock card has been turned up as the open card, an Ace with value 12.
    ASSERT_EQ(m_board->deck().getOpenCard()->getValue(), 12);
    EXPECT_EQ(clickAt(card(2)), 1) << "a 6 does not follow an Ace: the click falls through";
    EXPECT_FALSE(card(2)->isRemoved());
    // Value 11 is the rank next to 12, so card 1 may follow. It is also the level's one target.
    EXPECT_EQ(clickAt(card(1)), -109);
    EXPECT_TRUE(card(1)->isRemoved());
    EXPECT_EQ(m_board->deck().getOpenCard(), card(1));
    EXPECT_EQ(m_board->drawList().size(), 1u) << "the card left the board for the open pile";
    // 14: the win test queues 15, which goes out in the same flush.
    m_dispatcher->flushQueued();
    EXPECT_TRUE(m_board->isComplete());
    EXPECT_EQ(m_host->completed, 1);
    EXPECT_TRUE(m_dispatcher->getQueue().empty());
    EXPECT_TRUE(card(1)->isFlying() || card(1)->queuedFlights() > 0) << "without waiting for the flight";
    ASSERT_TRUE(settle());
    EXPECT_EQ(m_board->cardsDeck().slot(0).top(), card(1));
    // Undo brings the card back and the open card before it.
    ASSERT_TRUE(m_board->deck().restoreFromOpenPile(card(1)));
    // The open card is back at once, while card 1 still has to fly to its place on the board.
    EXPECT_EQ(m_board->deck().getOpenCard()->getValue(), 12);
    ASSERT_TRUE(settle());
    EXPECT_FLOAT_EQ(card(1)->transform().position.x, 300.0f);
    EXPECT_EQ(m_board->drawList().size(), 2u);
}
