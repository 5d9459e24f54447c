/*
 * Exercises card piles and the flights between them: where cards are placed, how many are drawn,
 * which one the pointer reaches, and when the landing and done callbacks run. Piles and flight
 * groups are locals of a test, while the cards come from the deck of a board started under the
 * pairs rule. Flights advance when a test updates the cards, so callbacks arrive from inside those
 * updates and whatever they point to must still exist then.
 */
#include "tests/cards/board_fixture.h"

#include "game/logic/card_flight.h"
#include "game/logic/card_pile.h"

using cardtest::BoardFixture;

namespace
{
class PileTest : public BoardFixture
{
  protected:
    void SetUp() override { start(gcDeck::kPairsRule); }

    // The id is what the landing log and the assertions tell cards apart by; the rest of the info
    // keeps its defaults.
    gcCard* newCard(int id)
    {
        gcCard* c = m_board->deck().newCard();
        gcCardInfo info;
        info.id = id;
        c->setInfo(info);
        return c;
    }

    // Updates the listed cards once per frame, in list order. Groups and piles get no step of
    // their own, so a flying card left out of the list would never land.
    void runFrames(int n, std::vector<gcCard*> cards)
    {
        for (int i = 0; i < n; ++i)
            for (gcCard* c : cards)
                c->update();
    }
};
} // namespace

TEST_F(PileTest, CardPositionsSpreadUpToMaxDrawCards)
{
    gcCardPile pile("test");
    pile.setPoint("position", KES::KS_POINTf(100, 200));
    pile.setPoint("shift_first", KES::KS_POINTf(5, 5));
    pile.setPoint("shift_one", KES::KS_POINTf(20, 0));
    // A point is position + shift_first + index * shift_one, with the index capped at
    // max_draw_cards. Under the default cap index 5 counts as 1, so x is 100 + 5 + 20 = 125.
    const std::pair<int, KES::KS_POINTf> cases[] = {{0, {105, 205}}, {1, {125, 205}}, {5, {125, 205}}};
    for (const auto& [index, point] : cases)
        EXPECT_EQ(pile.cardPosition(index), point) << index;
    pile.setInt("max_draw_cards", 3);
    // With a cap of 3, index 5 counts as 3 and x is 100 + 5 + 3 * 20 = 165.
    EXPECT_EQ(pile.cardPosition(5), KES::KS_POINTf(165, 205));
    EXPECT_EQ(pile.debugName(), "test");
    EXPECT_FALSE(pile.isFace());
}

TEST_F(PileTest, IdleGroupRunsItsDoneFunctionAtOnce)
{
    gcCardFlightGroup group;
    int done = 0;
    group.setCallbacks(
        &done, +[](void* user) { ++*static_cast<int*>(user); }, gcCardCallback());
    // The done function itself counts as one pending landing, so a group without cards starts at
    // 1. The count has to be read before isIdle, which is no plain query: it settles the group and
    // brings the count to 0.
    EXPECT_EQ(group.pendingLandings(), 1u);
    EXPECT_TRUE(group.isIdle());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(group.pendingLandings(), 0u);
}

TEST_F(PileTest, GroupCallsLandingForEachCardAndDoneAfterTheLast)
{
    gcCardFlightGroup group;
    struct Log
    {
        std::vector<int> landed;
        int done = 0;
    } log;
    // The unary plus turns a lambda without captures into the plain function pointer the callback
    // takes; the log travels as the user pointer.
    gcCardCallback landing{
        +[](void* user, gcCard* c) { static_cast<Log*>(user)->landed.push_back(c->getId()); }, &log};
    group.setCallbacks(
        &log, +[](void* user) { ++static_cast<Log*>(user)->done; }, landing);
    gcFlyProperty fly;
    std::vector<gcCard*> cards = {newCard(1), newCard(2)};
    fly.time = 0.05f;
    fly.start = cards[0]->transform();
    // With the target equal to the start the card only spends its flight time. The times of 0.05
    // and 0.2 s differ so that card 1 must land first.
    fly.target = fly.start;
    group.add(cards[0], fly);
    fly.time = 0.2f;
    group.add(cards[1], fly);
    EXPECT_FALSE(group.isIdle());
    runFrames(30, cards);
    EXPECT_EQ(log.landed, (std::vector<int>{1, 2}));
    EXPECT_EQ(log.done, 1);
    EXPECT_EQ(group.pendingLandings(), 0u);
}

TEST_F(PileTest, MoveAllToStaggersTheTopCardFirst)
{
    gcCardPile from("from");
    gcCardPile to("to");
    to.setBool("is_face", true);
    to.setPoint("position", KES::KS_POINTf(500, 500));
    from.flyProperty().time = 0.1f;
    // This range would hold back even the first card for 0.3 s; moveAllTo uses its own stagger
    // during the move instead.
    from.flyProperty().delay = KES::KS_POINTf(0.3f, 0.4f);
    std::vector<gcCard*> cards = {newCard(1), newCard(2), newCard(3)};
    for (gcCard* c : cards)
        from.pushCard(c);
    int done = 0;
    from.moveAllTo(
        to, &done, +[](void* user) { ++*static_cast<int*>(user); });
    EXPECT_EQ(from.count(), 0);
    ASSERT_EQ(to.count(), 3);
    // Taking from the top reverses the order: cards pushed as 1, 2, 3 arrive with 3 as the first
    // entry.
    EXPECT_EQ(to.entries()[0].card, cards[2]) << "the top card goes first";
    EXPECT_EQ(to.entries()[0].source, &from);
    EXPECT_EQ(from.flyProperty().delay, KES::KS_POINTf(0.3f, 0.4f)) << "the delay range is restored";
    // Delays 0, 0.05 and 0.1 s: after 0.05 s the top card flies, the
    // bottom one has not started.
    runFrames(4, cards);
    EXPECT_TRUE(cards[2]->isFlying());
    EXPECT_FALSE(cards[0]->isFlying());
    // The last card starts at 0.1 s and flies for 0.1 s, so by now the move is over and done has
    // run once for the whole pile, not once per card.
    runFrames(60, cards);
    EXPECT_EQ(done, 1);
    for (gcCard* c : cards)
        EXPECT_TRUE(c->isOpen()) << "landed on a face pile";
}

TEST_F(PileTest, ReturnCardFliesBackToItsSource)
{
    gcCardPile slot("slot");
    gcCardPile abyss("abyss");
    slot.setBool("is_face", true);
    gcCard* c = newCard(1);
    slot.pushCard(c);
    EXPECT_FALSE(abyss.returnCard(c)) << "not in the abyss";
    // The abyss entry remembers the slot as its source, which is how returnCard knows where to
    // send the card.
    ASSERT_TRUE(slot.moveCardTo(c, abyss));
    EXPECT_FALSE(c->isOpen());
    EXPECT_EQ(slot.count(), 0);
    ASSERT_TRUE(abyss.returnCard(c));
    // The slot counts the card as soon as the return starts, before a single frame has run.
    EXPECT_EQ(slot.count(), 1);
    runFrames(60, {c});
    EXPECT_TRUE(c->isOpen());
}

TEST_F(PileTest, FacePilesDrawOnlyTheirTopCards)
{
    struct Case
    {
        bool face;
        int maxDraw;
        int drawnCards;
    };
    // The limit applies to face piles: with 2 allowed, two of three cards are drawn. A pile of
    // backs draws its three cards in spite of a limit of 1.
    const Case cases[] = {{true, 1, 1}, {true, 2, 2}, {false, 1, 3}};
    for (const Case& k : cases)
    {
        gcCardPile pile("pile");
        pile.setBool("is_face", k.face);
        pile.setInt("max_draw_cards", k.maxDraw);
        for (int i = 0; i < 3; ++i)
        {
            gcCard* c = newCard(10 + i);
            c->setOpen(k.face);
            pile.pushCard(c);
        }
        auto* device = dynamic_cast<plat::gpu::NullDevice*>(m_renderer->getDevice());
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(m_renderer->beginFrame(), 1);
        // Cleared after beginFrame so that only the pile's own draws are counted.
        device->clearRecords();
        pile.draw();
        m_renderer->endFrame();
        // A face is three quads (base, face; no highlight), a back one.
        size_t quads = 0;
        // A quad is two triangles, hence the halving.
        for (const auto& draw : device->draws())
            quads += draw.primitiveCount / 2;
        EXPECT_EQ(quads, size_t(k.drawnCards * (k.face ? 2 : 1))) << k.face << " " << k.maxDraw;
    }
}

TEST_F(PileTest, EmptyPileTestsItsBackPictureRectangle)
{
    gcCardPile pile("pile");
    pile.backPicture().setSize(84, 116);
    pile.setPosition(KES::KS_POINTf(300, 300));
    // A picture of 84 by 116 centred on (300, 300) covers x 258 to 342 and y 242 to 358, edges
    // included; 343 and 241 are one pixel outside.
    const std::pair<KES::KS_POINT, bool> cases[] = {
        {{300, 300}, true}, {{258, 242}, true}, {{342, 358}, true}, {{343, 300}, false}, {{300, 241}, false}};
    for (const auto& [point, inside] : cases)
    {
        m_input->m_pointer = point;
        EXPECT_EQ(pile.isPointerOver(), inside) << point.x << "," << point.y;
    }
    gcCard* c = newCard(1);
    pile.pushCard(c);
    m_input->m_pointer = KES::KS_POINT(300, 300);
    EXPECT_TRUE(pile.isPointerOver());
}

TEST_F(PileTest, ClickReachesOnlyTheVisibleTopCard)
{
    gcCardPile slot("slot");
    slot.setBool("is_face", true);
    slot.setPosition(KES::KS_POINTf(400, 400));
    gcCard* lower = newCard(1);
    lower->setOpen(true);
    slot.pushCard(lower);
    m_input->m_pointer = KES::KS_POINT(400, 400);
    EXPECT_TRUE(slot.hoverTest());
    gcCard* upper = newCard(2);
    upper->setOpen(true);
    slot.pushCard(upper);
    EXPECT_TRUE(slot.hoverTest());
    m_host->runCommands = false;
    EXPECT_TRUE(slot.click(1));
    // Both cards are open, so their order in the pile decides which one the click selects.
    EXPECT_TRUE(upper->isSelected());
    EXPECT_FALSE(lower->isSelected());
}
