/*
 * Declares the board object that keeps the cards of a level, the two decks beside them and the
 * group of flights that moves them. Work that has to wait for a flight resumes in the private
 * static handlers, which take the board as an untyped self pointer. The card lists, draw list and
 * target list all hold raw card pointers, so one card can stand in several of them at once.
 */
#pragma once

#include <list>
#include <vector>

#include "engine/core/listener.h"
#include "engine/core/value_types.h"
#include "game/logic/card_flight.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"

class gcCard;
class gcCardSheet;
namespace pugi
{
class xml_node;
}

// The level in play: reads a level file into cards laid out in overlapping
// layers, marks target and bonus cards, flies cards in and out, routes
// clicks and hover tests, runs the win test and records the throws (target
// cards removed per throw) that results and bowling frames are made of.
class gcGameBoard : public KES::gListener
{
  public:
    // A continuation: runs when the last card of a flight group has landed.
    typedef void (*Continuation)(void* user);

    explicit gcGameBoard(gcCardSheet* sheet);
    ~gcGameBoard() override;
    // Copying and assigning are disabled because the lists hold raw card pointers, which a
    // memberwise copy would share with the original board.
    gcGameBoard(const gcGameBoard&) = delete;
    gcGameBoard& operator=(const gcGameBoard&) = delete;

    void loadSettings();
    void loadSettingsFrom(const pugi::xml_node& root);
    void loadResources();
    void releaseResources();

    bool loadLevel(const pugi::xml_node& level);
    bool restart();
    bool nextBall();
    bool leave(Continuation continuation, void* user);

    int click(int button);
    int hoverTest();
    void draw();
    void update();
    gcCard* findMatch(const gcCard* card) const;
    bool flightsBusy() const;
    // The active flag and the input block are separate members, so a caller that lifts a block
    // through setInputBlocked leaves the active state as it was.
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setInputBlocked(bool blocked) { m_inputBlocked = blocked; }
    bool isInputBlocked() const { return m_inputBlocked; }
    void autoPair();

    int getLevelNumber() const { return m_levelNumber; }
    int getTargetCount() const { return m_targetCount; }
    int getStockCount() const { return m_stockCount; }
    int getBonusCount() const { return m_bonusCount; }
    int getReservePiles() const { return m_reservePiles; }
    // Returns the live vector, not a snapshot, so a reference kept by the caller shows later
    // throws too.
    const std::vector<int>& getThrows() const { return m_throws; }
    int getThrowsSum() const;
    int removedTargetCount() const;
    bool isComplete() const { return m_complete; }

    gcDeck& deck() { return m_deck; }
    gcCardsDeck& cardsDeck() { return m_cardsDeck; }
    // The const covers the list, not its cards: callers can't add or remove entries, but they can
    // change a card through its pointer.
    const std::vector<gcCard*>& cards() const { return m_cards; }
    const std::vector<gcCard*>& drawList() const { return m_drawList; }
    const std::vector<gcCard*>& targets() const { return m_targets; }
    gcFlyProperty& flyPair() { return m_flyPair; }
    gcFlyProperty& flyAll() { return m_flyAll; }
    KES::KS_TRANSFORM3& offset() { return m_offset; }
    gcCardFlightGroup& flights() { return m_flights; }
    bool isLevelCard(const gcCard* card) const;

    // Non-flying cards first, then by zLayer, lowest first; ties keep their
    // order.
    static void sortDrawList(std::vector<gcCard*>& list);

  private:
    // Unlike flyOff it takes no user argument, so a caller can't choose here what the continuation
    // receives.
    void flyIn(bool skipRemoved, Continuation continuation);
    void flyOff(bool skipRemoved, Continuation continuation, void* user);
    void markBonusCards();
    void winTest();
    void recordThrow();
    void redeal();

    // These handlers are static because a Continuation is a plain function pointer, to which a
    // member function can't convert; self carries the object instead.
    static void onFlownIn(void* self);
    static void onShown(void* self);
    static void onFlownOffForRedeal(void* self);
    static void onFlownOffForReshuffle(void* self);
    static void onWinTest(void* self);
    static void onLandedBack(void* self, gcCard* card);

    static void onPairRemoved(void* self, gcCard* a, gcCard* b);
    static void onPairRestored(void* self, gcCard* a, gcCard* b);
    static void onCardToOpenPile(void* self, gcCard* card);
    static void onOpenPileCardRestored(void* self, gcCard* card);
    static void onChainCardRemoved(void* self);
    static void onAddDeckExhausted(void* self);
    static void onReshuffle(void* self, std::vector<int>* values);

    gcCardSheet* m_sheet = nullptr;
    KES::KS_TRANSFORM3 m_offset;
    std::vector<int> m_throws;
    int m_thrownTotal = 0;
    gcDeck m_deck;
    gcCardsDeck m_cardsDeck;
    bool m_active = false;
    bool m_complete = false;
    bool m_inputBlocked = false;
    int m_levelNumber = 0;
    int m_stockCount = 0;
    int m_bonusCount = 0;
    int m_targetCount = 0;
    int m_reservePiles = 0;
    gcFlyProperty m_flyPair;
    gcFlyProperty m_flyAll;
    std::vector<gcCard*> m_cards;
    std::vector<gcCard*> m_drawList;
    std::vector<gcCard*> m_targets;
    // Members are destroyed in reverse order of declaration, so the flights go before the card
    // lists, and those before the decks.
    gcCardFlightGroup m_flights;
    std::vector<int> m_savedValues;
    std::list<int> m_deckValues;
};
