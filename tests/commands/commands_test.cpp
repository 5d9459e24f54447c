/*
 * Plays the different moves through a command history on sample levels and checks that undoing
 * them brings the board back. The usual test takes a snapshot, runs a command, looks at its
 * effect, undoes it and compares a second snapshot with the first. Commands start card flights, so
 * run and undo let the board settle before the state is read. The current player is a global
 * pointer to the fixture's own profile, set by startLevel and reset in TearDown.
 */
#include "tests/cards/board_fixture.h"

#include <map>

#include "game/logic/command_history.h"
#include "game/logic/commands.h"
#include "game/logic/player.h"

using cardtest::BoardFixture;

namespace
{

// What is compared for one card. Where it lies is not part of this; BoardState compares the piles
// by their counts.
struct CardState
{
    int value;
    bool removed;
    bool open;
    bool joker;
    bool operator==(const CardState& o) const
    {
        return value == o.value && removed == o.removed && open == o.open && joker == o.joker;
    }
};

// Everything a move can change: every card, the piles, the pass count, the
// open card and the profile's counters.
struct BoardState
{
    // Keyed by card id, so the comparison does not depend on the order in which the deck lists its
    // cards.
    std::map<int, CardState> cards;
    int addPile = 0;
    std::vector<int> slots;
    int passes = 0;
    // Compared by address, so a snapshot is meaningful only while the same level stays loaded.
    const gcCard* openCard = nullptr;
    std::map<std::string, int> counters;

    bool operator==(const BoardState& o) const
    {
        return cards == o.cards && addPile == o.addPile && slots == o.slots && passes == o.passes &&
               openCard == o.openCard && counters == o.counters;
    }
    bool operator!=(const BoardState& o) const { return !(*this == o); }
};

// GoogleTest finds this overload through the argument's namespace, so it must stay in the same one
// as BoardState. A card prints as id:value plus flags: 7:12oj is card 7 with value 12, open and a
// joker. A missing open card prints as -1.
void PrintTo(const BoardState& s, std::ostream* out)
{
    *out << "add " << s.addPile << " passes " << s.passes << " slots";
    for (int n : s.slots)
        *out << " " << n;
    *out << " open " << (s.openCard ? s.openCard->getId() : -1) << " counters";
    for (const auto& c : s.counters)
        *out << " " << c.first << "=" << c.second;
    *out << " cards";
    for (const auto& c : s.cards)
        *out << " " << c.first << ":" << c.second.value << (c.second.removed ? "r" : "")
             << (c.second.open ? "o" : "") << (c.second.joker ? "j" : "");
}

class Commands : public BoardFixture
{
  protected:
    void TearDown() override
    {
        // The commands hold pointers to the deck and its cards, so they go before the base
        // fixture's teardown. The global player pointer is reset because m_player dies with the
        // fixture.
        m_history.clear();
        gGameContext::setCurrentPlayer(nullptr);
        BoardFixture::TearDown();
    }

    // Loads a level with a known profile and waits for the deal to finish. A failed ASSERT in here
    // returns from this helper only; the calling test carries on.
    void startLevel(const char* pack, const char* file, int rule)
    {
        start(rule, false);
        // Moves are to go through m_history, not through the host.
        m_host->runCommands = false;
        // The start values all differ, so a wrong property shows up: using a joker must give 1 and
        // 6, a reshuffle 0 and 8.
        m_player.setProperty("player_joker_amount", 2);
        m_player.setProperty("player_shuffle_amount", 1);
        m_player.setProperty("player_joker_counter", 5);
        m_player.setProperty("player_shuffle_counter", 7);
        gGameContext::setCurrentPlayer(&m_player);
        ASSERT_TRUE(loadLevel(loadLevelFile(pack, file)));
        ASSERT_TRUE(settle());
    }

    // Call it on a settled board; during a flight, cards and piles may still be changing.
    BoardState snapshot() const
    {
        BoardState s;
        for (const gcCard* c : m_board->deck().getCards())
            s.cards[c->getId()] = {c->getValue(), c->isRemoved(), c->isOpen(), c->isJoker()};
        gcCardsDeck& cards = m_board->cardsDeck();
        s.addPile = cards.addPile().count();
        for (int i = 0; i < cards.slotCount(); ++i)
            s.slots.push_back(cards.slot(i).count());
        s.passes = cards.getPasses();
        // Only the chain rule plays onto the open card; the pairs rule leaves
        // whatever the last take put there.
        if (m_board->deck().getRule() == gcDeck::kChainRule)
            s.openCard = m_board->deck().getOpenCard();
        // Walks whatever properties the profile has, so one that a command added and its undo left
        // behind would also make two snapshots differ.
        for (const auto& entry : m_player.getProperties().entries())
            s.counters[entry.first] = m_player.getProperty(entry.first);
        return s;
    }

    // Two open board cards that match, or nothing.
    std::pair<gcCard*, gcCard*> openPair() const
    {
        std::vector<gcCard*> open = reachable();
        // With j starting at i + 1, two cards are tried once and a card is never paired with
        // itself. The isLevelCard tests keep cards from the piles out.
        for (size_t i = 0; i < open.size(); ++i)
            for (size_t j = i + 1; j < open.size(); ++j)
                if (m_board->isLevelCard(open[i]) && m_board->isLevelCard(open[j]) &&
                    m_board->deck().isMatch(open[i], open[j]))
                    return {open[i], open[j]};
        return {nullptr, nullptr};
    }

    // The first reachable card of the level itself, or null when there is none.
    gcCard* openBoardCard() const
    {
        for (gcCard* c : reachable())
            if (m_board->isLevelCard(c))
                return c;
        return nullptr;
    }

    // Hands the command over to the history, which deletes it on failure. A caller's own pointer
    // to it may therefore be used only after this returned true, and until the command is undone.
    bool run(KICommandBase* command)
    {
        const bool done = m_history.execute(command);
        EXPECT_TRUE(settle());
        return done;
    }
    bool undo()
    {
        const bool done = m_history.undo();
        EXPECT_TRUE(settle());
        return done;
    }

    gPlayer_Solitaire m_player;
    KCCommandHistory m_history;
};

TEST_F(Commands, RemovePairAndItsUndo)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    const BoardState before = snapshot();
    const auto pair = openPair();
    ASSERT_NE(pair.first, nullptr);
    ASSERT_TRUE(run(new sgCommand_RemovePair(&m_board->deck(), pair.first, pair.second)));
    EXPECT_EQ(m_history.getCommands().back()->getName(), "remove_pair");
    EXPECT_TRUE(pair.first->isRemoved());
    EXPECT_TRUE(pair.second->isRemoved());
    // Without this check a command that did nothing would pass the undo test below.
    EXPECT_NE(snapshot(), before);

    ASSERT_TRUE(undo());
    EXPECT_EQ(snapshot(), before);
    EXPECT_TRUE(m_history.empty());
}

TEST_F(Commands, RemovePairTheDeckRefusesLeavesNoEntry)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    gcCard* card = openBoardCard();
    ASSERT_NE(card, nullptr);
    // A card paired with itself and a card without a partner are both refused, and the failed
    // commands are not kept.
    EXPECT_FALSE(run(new sgCommand_RemovePair(&m_board->deck(), card, card)));
    EXPECT_FALSE(run(new sgCommand_RemovePair(&m_board->deck(), card, nullptr)));
    EXPECT_TRUE(m_history.empty());
    EXPECT_FALSE(card->isRemoved());
}

TEST_F(Commands, JokerUseAndItsUndo)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    gcCard* card = openBoardCard();
    ASSERT_NE(card, nullptr);
    const BoardState before = snapshot();

    // Executed directly instead of through run(), whose settle() would let the queued event be
    // handled before the test can look for it.
    ASSERT_TRUE(m_history.execute(new sgCommand_JokerUse(card)));
    const std::vector<int>& queue = m_dispatcher->getQueue();
    EXPECT_NE(std::find(queue.begin(), queue.end(), int(kEventJokerUsed)), queue.end());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(card->isJoker());
    EXPECT_EQ(m_player.getProperty("player_joker_amount"), 1);
    EXPECT_EQ(m_player.getProperty("player_joker_counter"), 6);
    EXPECT_EQ(m_host->sounds.back(), "joker_use");

    // A joker cannot be made a joker again.
    EXPECT_FALSE(run(new sgCommand_JokerUse(card)));
    EXPECT_EQ(m_history.size(), 1u);
    // The refused second use costs nothing: the amount stays at 1.
    EXPECT_EQ(m_player.getProperty("player_joker_amount"), 1);

    // The snapshot includes the profile's properties, so this also proves that the amount is back
    // at 2 and the counter at 5.
    ASSERT_TRUE(undo());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Commands, JokerUseNeedsAJokerAndAProfile)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    gcCard* card = openBoardCard();
    m_player.setProperty("player_joker_amount", 0);
    EXPECT_FALSE(run(new sgCommand_JokerUse(card)));
    m_player.setProperty("player_joker_amount", 3);
    // A joker is available now, but there is no current player to take it from.
    gGameContext::setCurrentPlayer(nullptr);
    EXPECT_FALSE(run(new sgCommand_JokerUse(card)));
    EXPECT_FALSE(card->isJoker());
    EXPECT_TRUE(m_history.empty());
    // m_player can still be read directly, as only the global pointer to it was cleared.
    EXPECT_EQ(m_player.getProperty("player_joker_amount"), 3);
}

TEST_F(Commands, ShuffleUseAndItsUndo)
{
    startLevel("Pack01", "level02.xml", gcDeck::kPairsRule);
    const BoardState before = snapshot();
    // The values in deck order before the shuffle; the command must save this same list, as its
    // undo puts the values back.
    std::vector<int> values;
    m_board->deck().collectValues(values, nullptr);

    auto* shuffle = new sgCommand_ShuffleUse(m_board.get());
    ASSERT_TRUE(run(shuffle));
    EXPECT_EQ(shuffle->getSavedValues(), values);
    EXPECT_EQ(m_player.getProperty("player_shuffle_amount"), 0);
    EXPECT_EQ(m_player.getProperty("player_shuffle_counter"), 8);
    EXPECT_NE(std::find(m_host->sounds.begin(), m_host->sounds.end(), "reshuffle_use"), m_host->sounds.end());
    std::vector<int> shuffled;
    m_board->deck().collectValues(shuffled, nullptr);
    // The shuffle has to change the order, or the undo would have nothing to prove.
    EXPECT_NE(shuffled, values);

    // None left: the next one fails and leaves no entry.
    EXPECT_FALSE(run(new sgCommand_ShuffleUse(m_board.get())));
    EXPECT_EQ(m_history.size(), 1u);

    ASSERT_TRUE(undo());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Commands, TakeFromAddDeckAndItsUndo)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    const BoardState before = snapshot();
    // A take deals one card to each slot, so with two slots and at least two cards in the add pile
    // exactly two cards move.
    ASSERT_EQ(m_board->cardsDeck().slotCount(), 2);
    ASSERT_GE(before.addPile, 2);

    auto* take = new sgCommand_TakeFromAddDeck(&m_board->cardsDeck());
    ASSERT_TRUE(run(take));
    EXPECT_EQ(take->getMovedCards().size(), 2u);
    EXPECT_EQ(m_board->cardsDeck().addPile().count(), before.addPile - 2);
    EXPECT_EQ(m_board->cardsDeck().slot(0).count(), 1);

    ASSERT_TRUE(undo());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Commands, UndoingATakeOfAnEmptyAddPileUndoesTheRecycle)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    // Deals until the add pile is empty. These takes stay in the history, and the single undo at
    // the end must leave them alone.
    while (m_board->cardsDeck().addPile().count() > 0)
        ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));
    const BoardState before = snapshot();
    // With empty slots the recycle would have nothing to gather.
    ASSERT_GT(before.slots[0] + before.slots[1], 0);

    auto* take = new sgCommand_TakeFromAddDeck(&m_board->cardsDeck());
    // On an empty add pile the take deals nothing. It gathers the slots' cards back into the add
    // pile and counts one more pass, which is why no moved cards are listed.
    ASSERT_TRUE(run(take));
    EXPECT_TRUE(take->getMovedCards().empty());
    EXPECT_EQ(m_board->cardsDeck().getPasses(), before.passes + 1);
    EXPECT_EQ(m_board->cardsDeck().addPile().count(), before.slots[0] + before.slots[1]);

    ASSERT_TRUE(undo());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(Commands, UndoingATakeActsOnEverySlot)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    m_host->slots = 3;
    // The slot count set on the host takes effect on the deck through this call.
    m_board->cardsDeck().refreshSlotCount();
    ASSERT_EQ(m_board->cardsDeck().slotCount(), 3);
    // Take until the add pile holds fewer cards than there are slots.
    while (m_board->cardsDeck().addPile().count() >= 3)
        ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));
    const int left = m_board->cardsDeck().addPile().count();
    // The loop stops at 0, 1 or 2 cards. The test needs 1 or 2, so that the last take fills some
    // slots but not all three.
    ASSERT_GT(left, 0);
    auto* take = new sgCommand_TakeFromAddDeck(&m_board->cardsDeck());
    ASSERT_TRUE(run(take));
    EXPECT_EQ(int(take->getMovedCards().size()), left);
    EXPECT_EQ(m_board->cardsDeck().addPile().count(), 0);

    // The undo sends each slot's top card back, not only the moved ones.
    ASSERT_TRUE(undo());
    EXPECT_EQ(m_board->cardsDeck().addPile().count(), 3);
}

TEST_F(Commands, RemoveChainAndItsUndo)
{
    startLevel("Pack03", "level01.xml", gcDeck::kChainRule);
    // A chain move needs an open card to play onto; if the deal left none, a take provides it.
    if (!m_board->deck().getOpenCard())
    {
        ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));
    }
    ASSERT_NE(m_board->deck().getOpenCard(), nullptr);
    // Deal until some open board card follows the open card.
    gcCard* next = nullptr;
    // The limit of 20 makes a deal without a follower fail at the assertion below instead of
    // looping forever.
    for (int tries = 0; !next && tries < 20; ++tries)
    {
        for (gcCard* c : reachable())
        {
            if (m_board->isLevelCard(c) && m_board->deck().isMatch(m_board->deck().getOpenCard(), c))
                next = c;
        }
        if (!next)
        {
            ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));
        }
    }
    ASSERT_NE(next, nullptr);
    // Drops the takes that prepared the board, so that the chain move is the only entry left to
    // undo.
    m_history.clear();
    const BoardState before = snapshot();

    ASSERT_TRUE(run(new sgCommand_RemoveChain(&m_board->deck(), next)));
    // The chain command goes by the same name as the pair command.
    EXPECT_EQ(m_history.getCommands().back()->getName(), "remove_pair");
    EXPECT_TRUE(next->isRemoved());
    // The played card becomes the open card. Under the chain rule the snapshot records that card,
    // so the undo must also bring the earlier one back.
    EXPECT_EQ(m_board->deck().getOpenCard(), next);

    ASSERT_TRUE(undo());
    EXPECT_EQ(snapshot(), before);
}

// A joker played in a pair or onto the open pile comes back a joker: it
// was paid for by its own command, which may still be undone later.
TEST_F(Commands, TakingBackAJokersMoveKeepsTheJoker)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    std::vector<gcCard*> open;
    for (gcCard* c : reachable())
        if (m_board->isLevelCard(c))
            open.push_back(c);
    ASSERT_GE(open.size(), 2u);
    ASSERT_TRUE(run(new sgCommand_JokerUse(open[0])));
    // Taken after the joker was made, so the undo of the pair must lead back to a board that still
    // has it.
    const BoardState withJoker = snapshot();
    // open[1] was picked without regard to its value; the joker is what makes the two match.
    ASSERT_TRUE(m_board->deck().isMatch(open[0], open[1]));
    ASSERT_TRUE(run(new sgCommand_RemovePair(&m_board->deck(), open[0], open[1])));
    ASSERT_TRUE(undo());
    EXPECT_TRUE(open[0]->isJoker());
    EXPECT_EQ(snapshot(), withJoker);
}

TEST_F(Commands, TakingBackAJokerPlayedOntoTheOpenPileKeepsTheJoker)
{
    startLevel("Pack03", "level01.xml", gcDeck::kChainRule);
    if (!m_board->deck().getOpenCard())
    {
        ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));
    }
    gcCard* card = openBoardCard();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(run(new sgCommand_JokerUse(card)));
    const BoardState withJoker = snapshot();
    // No search for a follower is needed here, unlike in the plain chain test: as a joker the card
    // fits the open card whatever its value was.
    ASSERT_TRUE(run(new sgCommand_RemoveChain(&m_board->deck(), card)));
    ASSERT_TRUE(undo());
    EXPECT_TRUE(card->isJoker());
    EXPECT_EQ(snapshot(), withJoker);
}

TEST_F(Commands, RemoveChainWithoutAnOpenPileFails)
{
    startLevel("Pack03", "level01.xml", gcDeck::kChainRule);
    gcCard* card = openBoardCard();
    ASSERT_NE(card, nullptr);
    // Takes away the card a chain move is played onto; the command must then fail and leave the
    // board card in place.
    m_board->deck().setOpenCard(nullptr);
    EXPECT_FALSE(run(new sgCommand_RemoveChain(&m_board->deck(), card)));
    EXPECT_TRUE(m_history.empty());
    EXPECT_FALSE(card->isRemoved());
}

// A run of different moves taken back one by one, newest first, passes
// back through every earlier state.
TEST_F(Commands, UndoWalksBackThroughEveryState)
{
    startLevel("Pack01", "level01.xml", gcDeck::kPairsRule);
    // states[i] holds the board as it was before move i, so undoing move i must lead back to it.
    std::vector<BoardState> states{snapshot()};
    ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));
    states.push_back(snapshot());
    ASSERT_TRUE(run(new sgCommand_JokerUse(openBoardCard())));
    states.push_back(snapshot());
    const auto pair = openPair();
    ASSERT_NE(pair.first, nullptr);
    ASSERT_TRUE(run(new sgCommand_RemovePair(&m_board->deck(), pair.first, pair.second)));
    states.push_back(snapshot());
    // No snapshot follows the fourth move, because no undo leads back to the state after it.
    ASSERT_TRUE(run(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck())));

    // The test compares i before lowering it, so the body sees 3, 2, 1, 0 and the unsigned index
    // is never used after wrapping.
    for (size_t i = states.size(); i-- > 0;)
    {
        ASSERT_TRUE(undo());
        EXPECT_EQ(snapshot(), states[i]) << "after undoing down to state " << i;
    }
    // Four moves and four undos leave the history empty, so a fifth undo must report false.
    EXPECT_FALSE(m_history.undo());
}

} // namespace
