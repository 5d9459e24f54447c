#pragma once

#include <cstdint>
#include <deque>
#include <limits>
#include <vector>

#include "engine/core/listener.h"
#include "game/logic/options_listener.h"

class gcCard;
class gcCardSheet;
class KCRandom;

// A standard uniform random bit generator over the engine's KCRandom, so
// the deck's shuffles are std::shuffle driven by the game's own generator:
// seeding KCRandom pins every deal.
class gcRandomBits
{
  public:
    typedef uint32_t result_type;
    explicit gcRandomBits(KCRandom* random = nullptr);
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return 0x7FFFFFFFu; }
    result_type operator()();

  private:
    KCRandom* m_random = nullptr;
};

// Owns every card of the level in play, deals their values and decides what
// a click on a card means under the rule in force: the pairs rule (two
// cards of the same rank) or the chain rule (one rank above or below the
// card on the open pile, King, Ace and "2" following each other in a ring).
class gcDeck : public gOptionsListener
{
  public:
    enum Rule
    {
        kPairsRule = 0,
        kChainRule = 1
    };

    gcDeck(gcCardSheet* sheet, int rule);
    ~gcDeck() override;

    gcCard* newCard();
    int dealValue();
    void clear();
    void resetCards();
    // null: every card.
    void collectValues(std::vector<int>& out, const std::vector<gcCard*>* list) const;
    void reshuffle(const std::vector<gcCard*>* list);
    void assignValues(const std::vector<int>& values, const std::vector<gcCard*>* list);

    bool isMatch(const gcCard* a, const gcCard* b) const;
    static bool isPairsMatch(const gcCard* a, const gcCard* b);
    static bool isChainMatch(const gcCard* a, const gcCard* b);

    bool onCardClicked(gcCard* card);
    void clearSelection();
    bool removePair(gcCard* first, gcCard* second);
    bool restorePair(gcCard* first, gcCard* second);
    void moveToOpenPile(gcCard* card);
    bool restoreFromOpenPile(gcCard* card);
    gcCard* getOpenCard() const { return m_openCard; }
    void setOpenCard(gcCard* card) { m_openCard = card; }
    gcCard* allowCard(int id);
    void clearAllowed() { m_allowed.clear(); }
    // True while the card's removal is being announced (event 29 or 35 is
    // being delivered and the card is not marked removed yet).
    bool isBeingRemoved(const gcCard* card) const;

    void onCardFaces() override;
    void onCardBack() override;

    int getRule() const { return m_rule; }
    gcCardSheet* getSheet() const { return m_sheet; }
    const std::vector<gcCard*>& getCards() const { return m_cards; }
    gcCard* findCard(int id) const;
    gcCard* getSelected() const { return m_selected; }
    const std::vector<int>& getAllowed() const { return m_allowed; }
    const std::deque<int>& getUndealt() const { return m_values; }

    static int getDealCounter() { return s_dealCounter; }
    // Forgets the values still to deal and the deal counter (tests).
    void restartDeal();

  private:
    static void onCardBackInPlace(void* deck, gcCard* card);
    static void onTakeBegins(void* deck);
    void uncoverUnder(gcCard* card);

    int m_rule = kPairsRule;
    gcCardSheet* m_sheet = nullptr;
    std::deque<int> m_values;
    std::vector<gcCard*> m_cards;
    std::vector<int> m_allowed;
    gcCard* m_selected = nullptr;
    gcCard* m_second = nullptr;
    gcCard* m_openCard = nullptr;
    std::vector<const gcCard*> m_removing;

    static int s_dealCounter;
};
