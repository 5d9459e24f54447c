#pragma once

#include <vector>

#include "game/logic/command_history.h"

class gcCard;
class gcCardsDeck;
class gcDeck;
class gcGameBoard;

// The five moves of a level. The counters they change ("player_...") are
// the current profile's; without a current profile the moves that spend a
// counter cannot be made.

// Turns a card into a joker for one "player_joker_amount".
class sgCommand_JokerUse : public KICommandBase
{
  public:
    explicit sgCommand_JokerUse(gcCard* card);
    bool execute() override;
    void undo() override;

  private:
    gcCard* m_card = nullptr;
};

// Removes a matched pair under the pairs rule.
class sgCommand_RemovePair : public KICommandBase
{
  public:
    sgCommand_RemovePair(gcDeck* deck, gcCard* first, gcCard* second);
    bool execute() override;
    void undo() override;

  private:
    gcDeck* m_deck = nullptr;
    gcCard* m_first = nullptr;
    gcCard* m_second = nullptr;
    // Removal takes the joker off a card; the undo puts it back.
    bool m_firstWasJoker = false;
    bool m_secondWasJoker = false;
};

// Moves a card onto the open pile under the chain rule.
class sgCommand_RemoveChain : public KICommandBase
{
  public:
    sgCommand_RemoveChain(gcDeck* deck, gcCard* card);
    bool execute() override;
    void undo() override;

  private:
    gcDeck* m_deck = nullptr;
    gcCard* m_card = nullptr;
    bool m_wasJoker = false;
};

// Reshuffles the cards in play for one "player_shuffle_amount"; the undo
// deals the values saved before the shuffle back.
class sgCommand_ShuffleUse : public KICommandBase
{
  public:
    explicit sgCommand_ShuffleUse(gcGameBoard* board);
    bool execute() override;
    void undo() override;
    const std::vector<int>& getSavedValues() const { return m_savedValues; }

  private:
    gcGameBoard* m_board = nullptr;
    std::vector<int> m_savedValues;
};

// Deals from the add pile onto the slots, or recycles the slots when the
// add pile is empty.
class sgCommand_TakeFromAddDeck : public KICommandBase
{
  public:
    explicit sgCommand_TakeFromAddDeck(gcCardsDeck* cardsDeck);
    bool execute() override;
    void undo() override;
    const std::vector<gcCard*>& getMovedCards() const { return m_moved; }

  private:
    gcCardsDeck* m_cardsDeck = nullptr;
    std::vector<gcCard*> m_moved;
};
