#include "game/logic/commands.h"

#include "engine/core/event_dispatcher.h"
#include "game/logic/card.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/play_host.h"
#include "game/logic/player.h"

namespace
{
const char* const kJokerAmount = "player_joker_amount";
const char* const kJokerCounter = "player_joker_counter";
const char* const kShuffleAmount = "player_shuffle_amount";
const char* const kShuffleCounter = "player_shuffle_counter";

gPlayer_Solitaire* player()
{
    return gGameContext::getCurrentPlayer();
}
} // namespace

sgCommand_JokerUse::sgCommand_JokerUse(gcCard* card) : KICommandBase("joker_use"), m_card(card) {}

bool sgCommand_JokerUse::execute()
{
    gPlayer_Solitaire* profile = player();
    if (!m_card || !profile || m_card->isJoker() || profile->getProperty(kJokerAmount) < 1)
        return false;
    m_card->makeJoker();
    profile->subtractProperty(kJokerAmount, 1);
    profile->addProperty(kJokerCounter, 1);
    gcPlayHost::get()->playSound("joker_use");
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->send(kEventJokerUsed, true);
    return true;
}

void sgCommand_JokerUse::undo()
{
    m_card->clearJoker();
    if (gPlayer_Solitaire* profile = player())
    {
        profile->addProperty(kJokerAmount, 1);
        profile->subtractProperty(kJokerCounter, 1);
    }
}

sgCommand_RemovePair::sgCommand_RemovePair(gcDeck* deck, gcCard* first, gcCard* second)
    : KICommandBase("remove_pair"), m_deck(deck), m_first(first), m_second(second)
{
}

bool sgCommand_RemovePair::execute()
{
    // A pair the deck refuses (a missing card, one card twice) was never
    // removed, so there is nothing an undo could give back.
    if (!m_deck)
        return false;
    m_firstWasJoker = m_first && m_first->isJoker();
    m_secondWasJoker = m_second && m_second->isJoker();
    return m_deck->removePair(m_first, m_second);
}

void sgCommand_RemovePair::undo()
{
    m_deck->restorePair(m_first, m_second);
    // The joker was paid for by its own command; taking the pair back must
    // not lose it, or undoing that command later refunds a joker the board
    // no longer shows.
    if (m_firstWasJoker)
        m_first->makeJoker();
    if (m_secondWasJoker)
        m_second->makeJoker();
}

sgCommand_RemoveChain::sgCommand_RemoveChain(gcDeck* deck, gcCard* card)
    : KICommandBase("remove_pair"), m_deck(deck), m_card(card)
{
}

bool sgCommand_RemoveChain::execute()
{
    // Without an open pile the deck moves nothing.
    if (!m_deck || !m_card || !m_deck->getOpenCard())
        return false;
    m_wasJoker = m_card->isJoker();
    m_deck->moveToOpenPile(m_card);
    return true;
}

void sgCommand_RemoveChain::undo()
{
    m_deck->restoreFromOpenPile(m_card);
    if (m_wasJoker)
        m_card->makeJoker();
}

sgCommand_ShuffleUse::sgCommand_ShuffleUse(gcGameBoard* board) : KICommandBase("shuffle_use"), m_board(board)
{
}

bool sgCommand_ShuffleUse::execute()
{
    gPlayer_Solitaire* profile = player();
    if (!m_board || !profile || profile->getProperty(kShuffleAmount) < 1)
        return false;
    profile->subtractProperty(kShuffleAmount, 1);
    profile->addProperty(kShuffleCounter, 1);
    gcDeck& deck = m_board->deck();
    deck.collectValues(m_savedValues, deck.getRule() == gcDeck::kChainRule ? &m_board->drawList() : nullptr);
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->sendIntVector(kEventReshuffle, nullptr);
    gcPlayHost::get()->playSound("reshuffle_use");
    return true;
}

void sgCommand_ShuffleUse::undo()
{
    if (gPlayer_Solitaire* profile = player())
    {
        profile->addProperty(kShuffleAmount, 1);
        profile->subtractProperty(kShuffleCounter, 1);
    }
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->sendIntVector(kEventReshuffle, &m_savedValues);
}

sgCommand_TakeFromAddDeck::sgCommand_TakeFromAddDeck(gcCardsDeck* cardsDeck)
    : KICommandBase("take_from_add_deck"), m_cardsDeck(cardsDeck)
{
}

bool sgCommand_TakeFromAddDeck::execute()
{
    if (!m_cardsDeck)
        return false;
    m_moved = m_cardsDeck->take();
    return true;
}

void sgCommand_TakeFromAddDeck::undo()
{
    // An empty take means the add pile had run out and the slots were
    // recycled into it; otherwise every slot gives its top card back.
    if (m_moved.empty())
    {
        m_cardsDeck->undoRecycle();
        return;
    }
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->send(kEventAddDeckTakeUndone);
}
