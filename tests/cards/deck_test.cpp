/*
 * Checks the deck's rules under both game types: the order values are dealt in, which cards match,
 * what a click does, reshuffling, and removing and restoring pairs. Most tests place cards with
 * cardWith, which fixes the value so that the deal has no say; the dealing tests use newCard or
 * dealValue instead. Where clicks or removals are tested the host's commands are switched off, so
 * the results come from the deck itself. Events are posted through the dispatcher, both to watch
 * the deck and to trigger its reactions.
 */
#include "tests/cards/board_fixture.h"

using cardtest::BoardFixture;

namespace
{
class DeckTest : public BoardFixture
{
  protected:
    gcDeck& deck() { return m_board->deck(); }

    // A card with a fixed value and id, open, at a place of its own.
    gcCard* cardWith(int id, int value)
    {
        // The info set below replaces whatever the new card was dealt, and a value other than -1
        // is fixed, so reshuffles leave it alone.
        gcCard* c = deck().newCard();
        gcCardInfo info;
        info.id = id;
        info.value = value;
        info.open = true;
        // Places follow a grid of ten ids to a row: id 12 lands at x = 280, y = 230. Cards with
        // different ids therefore do not share a spot.
        info.x = float(100 + 90 * (id % 10));
        info.y = float(100 + 130 * (id / 10));
        c->setInfo(info);
        return c;
    }
};

// One row of the match table: the rule it applies to, two card values, whether the first card is
// turned into a joker, and the expected answer. A value's rank is value % 13 and its suit is value
// / 13.
struct MatchCase
{
    int rule;
    int a;
    int b;
    bool jokerA;
    bool match;
};
} // namespace

TEST_F(DeckTest, PairsDealComesRankByRankAfterARefill)
{
    start(gcDeck::kPairsRule, false);
    // Puts the deal back at the start of a refill, so the order below does not depend on values
    // handed out earlier.
    deck().restartDeal();
    std::vector<int> dealt;
    for (int i = 0; i < 52; ++i)
        dealt.push_back(deck().dealValue());
    const std::vector<int> first12 = {0, 13, 26, 39, 1, 14, 27, 40, 2, 15, 28, 41};
    EXPECT_EQ(std::vector<int>(dealt.begin(), dealt.begin() + 12), first12);
    // The suit moves fastest and the rank goes up after four cards. For k = 5 this gives 13 * 1 +
    // 1 = 14, the second card of rank 1.
    for (int k = 0; k < 52; ++k)
        EXPECT_EQ(dealt[size_t(k)], 13 * (k % 4) + k / 4) << k;
    // The next deal starts a new refill with the counter back at 13.
    EXPECT_EQ(deck().dealValue(), 0);
    EXPECT_EQ(deck().dealValue(), 13);
}

// Here the values simply count up from 0 to 51 and then begin again, without the grouping by rank
// used for pairs.
TEST_F(DeckTest, ChainDealComesInOrder)
{
    start(gcDeck::kChainRule, false);
    deck().restartDeal();
    for (int v = 0; v < 52; ++v)
        EXPECT_EQ(deck().dealValue(), v);
    EXPECT_EQ(deck().dealValue(), 0);
}

// Works because the pairs deal hands out four cards of one rank before the next. Six cards are 0,
// 13, 26, 39, 1 and 14: four of rank 0 and two of rank 1, so no rank is left with an odd card.
TEST_F(DeckTest, AnyEvenNumberOfDealtCardsPairsUp)
{
    start(gcDeck::kPairsRule, false);
    for (int count : {2, 6, 24, 30, 52})
    {
        deck().clear();
        for (int i = 0; i < count; ++i)
            deck().newCard();
        // A null list means the whole deck; a list limits the reshuffle to the cards in it.
        deck().reshuffle(nullptr);
        int ranks[13] = {};
        for (const gcCard* c : deck().getCards())
            ++ranks[c->getValue() % 13];
        for (int r = 0; r < 13; ++r)
            EXPECT_EQ(ranks[r] % 2, 0) << count << " cards, rank " << r;
    }
}

// Pairs need equal ranks. The chain rule needs neighbouring ranks in either direction, whatever
// the suit, and the ends join, so rank 12 goes with both 11 and 0. For example 3 and 30 match
// because 30 % 13 is 4, but 12 and 25 do not, as both are rank 12.
TEST_F(DeckTest, MatchesUnderEachRule)
{
    const MatchCase cases[] = {
        {gcDeck::kPairsRule, 5, 18, false, true}, // both rank 7
        {gcDeck::kPairsRule, 5, 6, false, false},   {gcDeck::kPairsRule, 0, 39, false, true},
        {gcDeck::kPairsRule, 5, 6, true, true},     // joker
        {gcDeck::kChainRule, 12, 0, false, true},   // Ace and "2"
        {gcDeck::kChainRule, 0, 12, false, true},   // "2" and Ace
        {gcDeck::kChainRule, 12, 11, false, true},  // Ace and King
        {gcDeck::kChainRule, 11, 12, false, true},  // King and Ace
        {gcDeck::kChainRule, 12, 13, false, true},  // "2" of another suit
        {gcDeck::kChainRule, 12, 24, false, true},  // King of another suit
        {gcDeck::kChainRule, 12, 25, false, false}, // two Aces
        {gcDeck::kChainRule, 12, 10, false, false}, {gcDeck::kChainRule, 3, 30, false, true},
        {gcDeck::kChainRule, 3, 20, true, true},
    };
    // The rule is chosen when the board starts, so the table is walked once for each rule and rows
    // of the other one are skipped.
    for (int rule : {gcDeck::kPairsRule, gcDeck::kChainRule})
    {
        start(rule, false);
        for (const MatchCase& k : cases)
        {
            if (k.rule != rule)
                continue;
            gcCard* a = cardWith(1, k.a);
            gcCard* b = cardWith(2, k.b);
            if (k.jokerA)
                a->makeJoker();
            EXPECT_EQ(deck().isMatch(a, b), k.match) << rule << ": " << k.a << " " << k.b;
            // A card has its own rank, so under the pairs rule a plain comparison would accept it;
            // identity has to be checked as well.
            EXPECT_FALSE(deck().isMatch(a, a)) << "a card never matches itself";
            EXPECT_FALSE(deck().isMatch(a, nullptr));
        }
        TearDown();
    }
}

TEST_F(DeckTest, PairsClicksSelectReplaceAndMatch)
{
    start(gcDeck::kPairsRule, false);
    gcCard* five = cardWith(1, 5);
    gcCard* six = cardWith(2, 6);
    gcCard* fiveAgain = cardWith(3, 18);
    std::vector<gcCard*> selected;
    std::vector<std::pair<gcCard*, gcCard*>> matched;
    KES::gListener probe;
    // The unary plus turns the lambda into a plain function pointer. It cannot capture anything,
    // so the vector is handed over as the user pointer and cast back.
    bindGameEvent<kEventCardSelected>(
        probe, &selected,
        +[](void* log, gcCard* c) { static_cast<std::vector<gcCard*>*>(log)->push_back(c); });
    bindGameEvent<kEventPairMatched>(
        probe, &matched,
        +[](void* log, gcCard* a, gcCard* b) {
            static_cast<std::vector<std::pair<gcCard*, gcCard*>>*>(log)->push_back({a, b});
        });
    m_dispatcher->addListener(&probe);
    m_host->runCommands = false;

    EXPECT_TRUE(deck().onCardClicked(five));
    EXPECT_TRUE(deck().onCardClicked(six));
    EXPECT_FALSE(five->isSelected()) << "a second card that does not match replaces the first";
    EXPECT_TRUE(six->isSelected());
    EXPECT_EQ(deck().getSelected(), six);
    EXPECT_TRUE(deck().onCardClicked(five));
    // 18 has rank 5 like the selected card, so this click reports a pair and clears the selection.
    // It is not logged as a selection, which is why that log ends with three entries and not four.
    EXPECT_TRUE(deck().onCardClicked(fiveAgain));
    ASSERT_EQ(matched.size(), 1u);
    EXPECT_EQ(matched[0], std::make_pair(five, fiveAgain));
    EXPECT_EQ(deck().getSelected(), nullptr);
    EXPECT_EQ(selected, (std::vector<gcCard*>{five, six, five}));
}

TEST_F(DeckTest, AllowedIdsFilterClicks)
{
    for (int rule : {gcDeck::kPairsRule, gcDeck::kChainRule})
    {
        start(rule, false);
        gcCard* a = cardWith(1, 5);
        // Under the chain rule both 5 and 7 follow the open 6, so only the filter can be the
        // reason that card 1 is refused.
        gcCard* b = cardWith(2, rule == gcDeck::kChainRule ? 7 : 6);
        deck().setOpenCard(cardWith(3, 6));
        m_host->runCommands = false;
        EXPECT_EQ(deck().allowCard(2), b);
        EXPECT_FALSE(deck().onCardClicked(a)) << rule;
        EXPECT_TRUE(deck().onCardClicked(b)) << rule;
        deck().clearAllowed();
        // With the filter cleared, the card that was just refused is accepted with nothing else
        // changed.
        EXPECT_TRUE(deck().onCardClicked(a)) << rule;
        TearDown();
    }
}

TEST_F(DeckTest, ChainClicksNeedAnOpenCardThatFollows)
{
    start(gcDeck::kChainRule, false);
    gcCard* king = cardWith(1, 11);
    gcCard* three = cardWith(2, 1);
    m_host->runCommands = false;
    // Without an open card there is nothing to follow, so a click is refused whatever the value.
    EXPECT_FALSE(deck().onCardClicked(king)) << "no open card yet";
    deck().setOpenCard(cardWith(3, 12));
    EXPECT_TRUE(deck().onCardClicked(king));
    // Rank 1 is two steps from the open Ace at 12, going round through 0, so it is no neighbour.
    EXPECT_FALSE(deck().onCardClicked(three));
}

TEST_F(DeckTest, ClearForgetsTheOpenCard)
{
    start(gcDeck::kChainRule, false);
    gcCard* open = cardWith(1, 12);
    deck().setOpenCard(open);
    // The open card belongs to the deck being emptied, so the pointer to it has to go too.
    deck().clear();
    EXPECT_EQ(deck().getOpenCard(), nullptr);
    // A joker used on the (former) open card must find nothing to match.
    gcCard* joker = cardWith(2, 4);
    joker->makeJoker();
    // A joker matches any other card, so the null check has to come before the joker check.
    EXPECT_FALSE(deck().isMatch(deck().getOpenCard(), joker));
    EXPECT_FALSE(deck().onCardClicked(joker));
}

TEST_F(DeckTest, ReshuffleGivesJokersBackAndKeepsFixedValues)
{
    start(gcDeck::kPairsRule, false);
    gcCard* fixed = cardWith(1, 9);
    std::vector<gcCard*> dealt;
    // These cards keep the value they were dealt, unlike the fixed one, so they are the ones a
    // reshuffle may change.
    for (int i = 0; i < 8; ++i)
        dealt.push_back(deck().newCard());
    dealt[3]->makeJoker();
    deck().reshuffle(nullptr);
    EXPECT_EQ(m_host->jokersReturned, 1);
    EXPECT_FALSE(dealt[3]->isJoker());
    EXPECT_EQ(fixed->getValue(), 9);
    std::vector<int> before;
    deck().collectValues(before, &dealt);

    // The same seed gives the same order: shuffles run on the engine's
    // generator.
    std::vector<int> first;
    KCRandom::instance()->setSeed(77);
    deck().reshuffle(&dealt);
    deck().collectValues(first, &dealt);
    // The starting order is put back before the second shuffle, since the same seed gives the same
    // result only from the same order.
    deck().assignValues(before, &dealt);
    std::vector<int> second;
    KCRandom::instance()->setSeed(77);
    deck().reshuffle(&dealt);
    deck().collectValues(second, &dealt);
    EXPECT_EQ(first, second);
    // Sorted, both lists must be equal: a shuffle moves values between the cards but adds and
    // loses none.
    std::sort(first.begin(), first.end());
    std::sort(before.begin(), before.end());
    EXPECT_EQ(first, before);

    // Values of the wrong length are refused.
    deck().assignValues({1, 2}, &dealt);
    std::vector<int> after;
    deck().collectValues(after, &dealt);
    EXPECT_EQ(after, second);
}

TEST_F(DeckTest, RemovalUncoversAndRestoringAJokerPairShowsTheRealFace)
{
    start(gcDeck::kPairsRule, false);
    gcCard* below = cardWith(1, 5);
    gcCard* top = cardWith(2, 8);
    gcCard* other = cardWith(3, 21);
    // The link between the two cards is written on both sides, and in the initial info as well as
    // the current one. Removal works on the current lists, while the initial ones still record who
    // covered whom.
    below->initialInfo().over = {2};
    below->info().over = {2};
    below->info().open = false;
    top->initialInfo().under = {1};
    top->info().under = {1};
    top->makeJoker();
    m_host->runCommands = false;
    // A pair needs two different cards, so the same card twice or a null is refused before
    // anything is removed.
    EXPECT_FALSE(deck().removePair(top, top));
    EXPECT_FALSE(deck().removePair(top, nullptr));
    ASSERT_TRUE(deck().removePair(top, other));
    // Card 2 was the only card on top, so taking it away opens this one.
    EXPECT_TRUE(below->isOpen());
    EXPECT_TRUE(top->isRemoved() && other->isRemoved());
    ASSERT_TRUE(deck().restorePair(top, other));
    EXPECT_FALSE(top->isRemoved());
    EXPECT_FALSE(top->isJoker());
    // The joker's cell is in column 5 and value 8 is in column 8, so u alone shows which face is
    // drawn.
    const float u = top->layer(gcCard::kLayerFace).m_vertexStorage[0].u;
    EXPECT_FLOAT_EQ(u, 8.0f / 13.0f) << "the face of its value, not the joker's";
    // Landing back in place covers the card below again.
    postGameEvent<kEventCardBackInPlace>(*m_dispatcher, top);
    EXPECT_FALSE(below->isOpen());
    EXPECT_EQ(below->getInfo().over, (std::vector<int>{2}));
}

TEST_F(DeckTest, OptionEventsRefreshPictures)
{
    start(gcDeck::kPairsRule, false);
    gcCard* c = cardWith(1, 5);
    m_sheet.setBackIndex(4);
    // Changing the sheet does not reach existing cards until this event makes them read it again.
    // Index 4 leads to cell 52 + 4 = 56, which is column 4.
    postGameEvent<kEventCardBack>(*m_dispatcher);
    EXPECT_FLOAT_EQ(c->layer(gcCard::kLayerBack).m_vertexStorage[0].u, float(56 % 13) / 13.0f);
    KES::KS_TEXTURE bigger;
    // Sized as 13 columns and 6 rows, so one cell is 100 by 140 and the card's layers have to grow
    // with it.
    bigger.width = 100 * 13;
    bigger.height = 140 * 6;
    m_sheet.setTexture(&bigger);
    postGameEvent<kEventCardFaces>(*m_dispatcher);
    EXPECT_FLOAT_EQ(c->layer(gcCard::kLayerFace).getWidth(), 100.0f);
    EXPECT_EQ(c->layer(gcCard::kLayerFace).getTexture(), &bigger);
    // The larger texture is a local of this test, so the fixture's own is put back and the event
    // posted again before it goes out of scope; otherwise the card would keep pointing to it.
    m_sheet.setTexture(m_sheetTexture);
    postGameEvent<kEventCardFaces>(*m_dispatcher);
}
