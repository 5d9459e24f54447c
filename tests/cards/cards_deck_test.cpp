/*
 * Checks the stock side of a level: the add pile, the slots it deals into, recycling, undo and the
 * order the piles are drawn in. loadStock builds a small level and waits until its cards have
 * landed; the tests then call take, recycle or click and look at the piles. Those moves start
 * flights, so settle normally runs before the result is checked. The host double supplies the
 * number of slots and records the actions and exhausted events the deck sends out.
 */
#include "tests/cards/board_fixture.h"

#include <cstring>

#include "engine/data/plist.h"

using cardtest::BoardFixture;

namespace
{
class CardsDeckTest : public BoardFixture
{
  protected:
    gcCardsDeck& cardsDeck() { return m_board->cardsDeck(); }

    // A level with one board card and the given add-pile header.
    void loadStock(int stock, int reserve, const std::string& deckValues = "")
    {
        std::string xml = "<level numberOfCardsInStockPile='" + std::to_string(stock) +
                          "' numberOfReservePiles='" + std::to_string(reserve) + "'";
        // Without the attribute the stock cards get their values from the deal. With it, the
        // listed values go to the first cards in turn.
        if (!deckValues.empty())
            xml += " deck='" + deckValues + "'";
        xml += "><card id='1' x='100' y='100' assignedValue='-1' isSpecial='true'/></level>";
        // These assertions return from the helper only, so a failed load is recorded but the
        // calling test carries on.
        ASSERT_TRUE(loadLevel(parseLevel(xml)));
        ASSERT_TRUE(settle());
    }
};
} // namespace

// Three cards are stocked but only two values are listed: 10001 gets 7, 10002 gets 8, and 10003
// keeps -1 as its initial value and is dealt one.
TEST_F(CardsDeckTest, AddPileTakesTheLevelsValuesFirstAndKeepsTheFirstCardOnTop)
{
    start(gcDeck::kPairsRule, false);
    loadStock(3, 1, "7 8");
    gcCardPile& pile = cardsDeck().addPile();
    ASSERT_EQ(pile.count(), 3);
    EXPECT_EQ(pile.top()->getId(), 10001);
    EXPECT_EQ(pile.top()->getValue(), 7);
    EXPECT_EQ(card(10002)->getValue(), 8);
    EXPECT_EQ(card(10003)->getInitialInfo().value, -1) << "a dealt value";
    // The z layer follows the place in the stock, so the third card has 3, although the first card
    // is the one on top.
    EXPECT_EQ(card(10003)->getInfo().zLayer, 3);
    EXPECT_FALSE(pile.top()->isOpen());
}

// One take moves one card to each slot while the pile lasts. With three cards and two slots, the
// first take moves 10001 and 10002, and the second has only 10003 left for slot 0, which makes the
// counts 2 and 1.
TEST_F(CardsDeckTest, TakeFillsSlotsInOrderUntilThePileIsEmpty)
{
    start(gcDeck::kPairsRule, false);
    loadStock(3, 1);
    std::vector<gcCard*> moved = cardsDeck().take();
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0]->getId(), 10001);
    EXPECT_EQ(moved[1]->getId(), 10002);
    ASSERT_TRUE(settle());
    EXPECT_EQ(cardsDeck().slot(0).top(), moved[0]);
    EXPECT_TRUE(moved[0]->isOpen()) << "slots show faces";
    moved = cardsDeck().take();
    ASSERT_EQ(moved.size(), 1u) << "one card left goes onto the first slot only";
    EXPECT_EQ(cardsDeck().slot(0).count(), 2);
    EXPECT_EQ(cardsDeck().slot(1).count(), 1);
    ASSERT_TRUE(settle());
    const int before = m_host->exhausted;
    // Keeps the host from answering the exhausted event with a recycle, so the add pile stays
    // empty and just the event is counted.
    m_host->recycleOnExhaust = false;
    moved = cardsDeck().take();
    EXPECT_TRUE(moved.empty());
    EXPECT_EQ(m_host->exhausted, before + 1) << "an empty add pile during a level posts event 17";
}

// The reserve count gives the pass limit, with 1 as the minimum. Under the pairs rule the first
// pass uses one of them, so a reserve of 3 allows two recycles, while 0 and 1 allow none. The
// chain rule does not recycle even with a limit of 3.
TEST_F(CardsDeckTest, RecycleLimits)
{
    struct Case
    {
        int rule;
        int reserve;
        int recycles;
        const char* label;
    };
    // The label column is read for the pairs rule only, where it shows the recycles still left.
    const Case cases[] = {
        {gcDeck::kPairsRule, 0, 0, "0"},
        {gcDeck::kPairsRule, 1, 0, "0"},
        {gcDeck::kPairsRule, 3, 2, "2"},
        {gcDeck::kChainRule, 3, 0, "2"},
    };
    for (const Case& k : cases)
    {
        start(k.rule, false);
        loadStock(4, k.reserve);
        EXPECT_EQ(cardsDeck().getPassLimit(), std::max(1, k.reserve));
        if (k.rule == gcDeck::kPairsRule)
        {
            // Widens the text character by character, which works because the labels are plain
            // digits.
            EXPECT_EQ(cardsDeck().labelText(), std::wstring(k.label, k.label + std::strlen(k.label)));
        }
        else
        {
            EXPECT_EQ(cardsDeck().labelText(), std::to_wstring(cardsDeck().addPile().count()))
                << "the chain rule counts the add pile";
        }
        int done = 0;
        // Nothing is taken from the pile in this loop, so it is the number of passes that ends it
        // and not a lack of cards to send back.
        while (cardsDeck().recycle())
        {
            ++done;
            ASSERT_TRUE(settle());
        }
        EXPECT_EQ(done, k.recycles) << k.rule << " reserve " << k.reserve;
        // Each case starts a board of its own, so the old one is torn down here. The test
        // framework calls TearDown once more after the last case, so it has to cope with being run
        // twice.
        TearDown();
    }
}

TEST_F(CardsDeckTest, RecycleSendsSlotCardsBackAndUndoReturnsThem)
{
    start(gcDeck::kPairsRule, false);
    // A reserve of 2 gives a pass limit of 2 and so room for exactly one recycle. Two takes of two
    // cards empty the pile of 4 and leave two cards on each slot.
    loadStock(4, 2);
    cardsDeck().take();
    cardsDeck().take();
    ASSERT_TRUE(settle());
    ASSERT_EQ(cardsDeck().addPile().count(), 0);
    ASSERT_TRUE(cardsDeck().recycle());
    ASSERT_TRUE(settle());
    EXPECT_EQ(cardsDeck().addPile().count(), 4);
    EXPECT_EQ(cardsDeck().slot(0).count() + cardsDeck().slot(1).count(), 0);
    for (const auto& e : cardsDeck().addPile().entries())
        EXPECT_FALSE(e.card->isOpen()) << "back on the add pile, face down";
    // Undo has to restore the split between the slots as well as the total: two cards on each
    // again, not four on one.
    cardsDeck().undoRecycle();
    ASSERT_TRUE(settle());
    EXPECT_EQ(cardsDeck().addPile().count(), 0);
    EXPECT_EQ(cardsDeck().slot(0).count(), 2);
    EXPECT_EQ(cardsDeck().slot(1).count(), 2);
    EXPECT_EQ(cardsDeck().getPasses(), 1);
}

TEST_F(CardsDeckTest, SlotCountFollowsThePlayerAndRelaysThePiles)
{
    start(gcDeck::kPairsRule, false);
    loadStock(4, 1);
    ASSERT_EQ(cardsDeck().slotCount(), 2);
    const KES::KS_POINTf firstSlot = cardsDeck().slot(0).get("position").m_point;
    // Changing the host's number has no effect by itself; the deck asks again when the matching
    // property event arrives.
    m_host->slots = 3;
    KES::gPlist profile;
    postGameEvent<kEventPropertyChanged>(*m_dispatcher, std::string("player_money"), &profile);
    EXPECT_EQ(cardsDeck().slotCount(), 2) << "only the slots amount counts";
    postGameEvent<kEventPropertyChanged>(*m_dispatcher, std::string("player_slots_amount"), &profile);
    ASSERT_EQ(cardsDeck().slotCount(), 3);
    // The five are the add pile, the abyss and three slots.
    EXPECT_EQ(cardsDeck().piles().size(), 5u);
    // centre 512, slot offset 110 and step 96: the row is re-centred.
    const KES::KS_POINTf add = cardsDeck().addPile().get("position").m_point;
    // The row is 110 + 96 * 3 = 398 wide, so the add pile sits at 512 - 199 = 313. The slots
    // follow at 519, 615 and 711, and 313 and 711 are equally far from 512.
    EXPECT_FLOAT_EQ(add.x, 512.0f - (110.0f + 96.0f * 3.0f) / 2.0f);
    EXPECT_FLOAT_EQ(cardsDeck().slot(0).get("position").m_point.x, add.x + 110.0f + 96.0f);
    EXPECT_FLOAT_EQ(cardsDeck().slot(2).get("position").m_point.x, add.x + 110.0f + 96.0f * 3.0f);
    EXPECT_NE(cardsDeck().slot(0).get("position").m_point, firstSlot);
    EXPECT_TRUE(cardsDeck().slot(2).isFace()) << "a copy of the slot template";
}

TEST_F(CardsDeckTest, OnlyTheLeftButtonTakesFromTheAddPile)
{
    start(gcDeck::kPairsRule, false);
    loadStock(4, 1);
    const KES::KS_POINTf p = cardsDeck().addPile().top()->transform().getPositionXY();
    m_input->m_pointer = KES::KS_POINT(int(p.x), int(p.y));
    // Unlike a board card, which accepts any button, the add pile refuses these two, and no action
    // may reach the host.
    for (int button : {2, 4})
        EXPECT_FALSE(cardsDeck().click(button));
    EXPECT_TRUE(m_host->actions.empty());
    cardsDeck().setDisabled(true);
    EXPECT_FALSE(cardsDeck().click(1));
    cardsDeck().setDisabled(false);
    EXPECT_TRUE(cardsDeck().click(1));
    // One action for the one accepted click shows that the refused and disabled clicks left no
    // trace.
    EXPECT_EQ(m_host->actions, (std::vector<std::string>{"level_take_from_add_deck"}));
}

// Under the chain rule, loading already takes the first stock card and makes it the open card on
// the single slot. That leaves 4 of the 5 cards, which is the number on the label.
TEST_F(CardsDeckTest, ChainLevelStartsWithAnOpenCard)
{
    start(gcDeck::kChainRule, false);
    loadStock(5, 0, "12");
    EXPECT_EQ(cardsDeck().slotCount(), 1);
    ASSERT_NE(m_board->deck().getOpenCard(), nullptr);
    EXPECT_EQ(m_board->deck().getOpenCard()->getValue(), 12);
    EXPECT_EQ(cardsDeck().slot(0).top(), m_board->deck().getOpenCard());
    EXPECT_EQ(cardsDeck().labelText(), L"4");
    // Undoing the take puts the card back and the open card follows.
    postGameEvent<kEventAddDeckTakeUndone>(*m_dispatcher);
    EXPECT_EQ(cardsDeck().addPile().count(), 5);
    EXPECT_EQ(m_board->deck().getOpenCard(), nullptr);
}

TEST_F(CardsDeckTest, FlyingTopCardsMoveTheirPilesToTheEndOfTheDrawOrder)
{
    start(gcDeck::kPairsRule, false);
    loadStock(6, 1);
    // With three slots one take puts a card on each, so there is a top card on every slot to
    // compare.
    m_host->slots = 3;
    cardsDeck().refreshSlotCount();
    // add pile, abyss, three slots; only the second slot's top card flies.
    cardsDeck().take();
    ASSERT_TRUE(settle());
    gcCardPile& flyingSlot = cardsDeck().slot(1);
    // The flag is set by hand after everything has landed, so exactly one pile counts as flying.
    // No real flight will clear it, which is why the test does so at the end.
    flyingSlot.top()->info().flying = true;
    cardsDeck().sortPiles();
    const std::vector<gcCardPile*>& piles = cardsDeck().piles();
    ASSERT_EQ(piles.size(), 5u);
    EXPECT_EQ(piles.back(), &flyingSlot);
    // The pile must be moved and not copied, so it may not turn up at its old place as well.
    for (size_t i = 0; i + 1 < piles.size(); ++i)
        EXPECT_NE(piles[i], &flyingSlot);
    flyingSlot.top()->info().flying = false;
}

TEST_F(CardsDeckTest, ChainRestartSendsTheOpenPileBackAndOpensAgain)
{
    start(gcDeck::kChainRule, false);
    // The stock opens with 12, an Ace, and card 1 is a King, 11, so it can be played at once. Card
    // 2 stays on the board, so the level is not finished when it is restarted.
    ASSERT_TRUE(loadLevel(parseLevel(R"(<level numberOfCardsInStockPile="3" deck="12 30 5">
        <card id="1" x="300" y="200" assignedValue="11" isSpecial="true"/>
        <card id="2" x="600" y="200" assignedValue="0" isSpecial="true"/></level>)")));
    ASSERT_TRUE(settle());
    ASSERT_EQ(m_board->deck().getOpenCard()->getId(), 10001);
    clickAt(card(1));
    ASSERT_TRUE(settle());
    EXPECT_EQ(cardsDeck().slot(0).count(), 2);
    ASSERT_TRUE(m_board->restart());
    ASSERT_TRUE(settle());
    EXPECT_FALSE(card(1)->isRemoved());
    EXPECT_EQ(m_board->drawList().size(), 2u);
    // The restart sends both cards of the open pile away and opens the stock's first card anew,
    // which leaves 3 - 1 = 2 cards in the add pile.
    EXPECT_EQ(cardsDeck().slot(0).count(), 1) << "the board card left the open pile";
    ASSERT_NE(m_board->deck().getOpenCard(), nullptr);
    EXPECT_EQ(m_board->deck().getOpenCard()->getValue(), 12) << "the stock's first card is open again";
    EXPECT_EQ(cardsDeck().addPile().count(), 2);
    // The restart counts as a start of its own, next to the one from loading.
    EXPECT_EQ(m_host->started, 2);
}
