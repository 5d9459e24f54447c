/*
 * Runs the level's cards: builds them from the level's XML, flies them in and off, passes on
 * clicks and hovers, and decides when the level is won. The deck owns the cards, while m_cards,
 * m_targets and m_drawList hold plain pointers to them, so these lists are emptied together with
 * the deck. Much of the control flow is indirect: game events reach static handlers that get the
 * board back as a void pointer, and slow steps are split in two, with the second half passed to
 * m_flights as a continuation. A redeal or reshuffle therefore starts by flying the cards off and
 * changes them only in that continuation. Requests that would start such a sequence are refused or
 * ignored while flights are under way.
 */
#include "game/logic/game_board.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/core/random.h"
#include "game/logic/card.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/gameplay_settings.h"
#include "game/logic/level_file.h"
#include "game/logic/play_host.h"
#include "game/logic/required_xml.h"

namespace
{
// Compared with the other cards' zLayer in sortDrawList, so a removed pair is drawn over resting
// cards of a lower layer.
constexpr int kRemovedPairLayer = 500;

// Works on a copy, so a flight's end point can be computed without moving the card itself; only x
// and y are replaced.
KES::KS_TRANSFORM3 movedTo(const KES::KS_TRANSFORM3& transform, const KES::KS_POINTf& point)
{
    KES::KS_TRANSFORM3 t = transform;
    t.setPositionXY(point.x, point.y);
    return t;
}
} // namespace

// The cards deck works on this board's own m_deck. Each handler is bound with the board as its
// object, which is what the static functions cast back, and the bindings are in place before the
// board starts listening.
gcGameBoard::gcGameBoard(gcCardSheet* sheet)
    : m_sheet(sheet), m_deck(sheet, gGameContext::getRuleMode()), m_cardsDeck(&m_deck)
{
    bindGameEvent<kEventPairRemoved>(*this, this, &gcGameBoard::onPairRemoved);
    bindGameEvent<kEventPairRestored>(*this, this, &gcGameBoard::onPairRestored);
    bindGameEvent<kEventCardToOpenPile>(*this, this, &gcGameBoard::onCardToOpenPile);
    bindGameEvent<kEventOpenPileCardRestored>(*this, this, &gcGameBoard::onOpenPileCardRestored);
    bindGameEvent<kEventChainCardRemoved>(*this, this, &gcGameBoard::onChainCardRemoved);
    bindGameEvent<kEventAddDeckExhausted>(*this, this, &gcGameBoard::onAddDeckExhausted);
    bindGameEvent<kEventReshuffle>(*this, this, &gcGameBoard::onReshuffle);
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        d->addListener(this);
}

gcGameBoard::~gcGameBoard()
{
    // The cards go with the deck; nothing of ours may call back into them.
    m_flights.clear();
    m_flights.clearCards();
}

void gcGameBoard::loadSettings()
{
    const std::string name = gcGameplaySettings::documentName();
    pugi::xml_document* document = requireXml(name);
    if (!document)
        return;
    loadSettingsFrom(gcGameplaySettings::root(*document));
    releaseXml(document);
}

// The current values are put into the settings first, so whatever readBoard leaves alone keeps its
// value instead of falling back to a default.
void gcGameBoard::loadSettingsFrom(const pugi::xml_node& root)
{
    gcGameplaySettings settings;
    settings.flyPair = m_flyPair;
    settings.flyAll = m_flyAll;
    settings.offset = m_offset;
    settings.readBoard(root);
    m_flyPair = settings.flyPair;
    m_flyAll = settings.flyAll;
    m_offset = settings.offset;
}

void gcGameBoard::loadResources()
{
    loadSettings();
    m_cardsDeck.loadResources();
}

void gcGameBoard::releaseResources()
{
    m_cardsDeck.releaseResources();
}

bool gcGameBoard::isLevelCard(const gcCard* card) const
{
    return card && std::find(m_cards.begin(), m_cards.end(), card) != m_cards.end();
}

// List order is drawing order, so the last card ends up on top: resting cards first, then flying
// ones, each group by rising zLayer. Resting cards on layers 7 and 1 and a flying one on layer 3
// come out as 1, 7, 3. The stable sort keeps cards of equal rank in their previous order, so they
// don't swap places between sorts.
void gcGameBoard::sortDrawList(std::vector<gcCard*>& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const gcCard* a, const gcCard* b)
                     {
                         if (a->isFlying() != b->isFlying())
                             return !a->isFlying();
                         return a->getInfo().zLayer < b->getInfo().zLayer;
                     });
}

bool gcGameBoard::loadLevel(const pugi::xml_node& level)
{
    // Everything that still points to the previous level's cards is emptied before new ones are
    // made.
    m_deck.clear();
    m_cards.clear();
    m_drawList.clear();
    m_targets.clear();
    m_flights.clearCards();

    const gcLevelHeader header = gcLevelHeader::read(level);
    m_levelNumber = header.levelNumber;
    m_stockCount = header.stockCount;
    m_bonusCount = int(header.bonusCount);
    m_reservePiles = header.reservePiles;
    m_deckValues = header.deckValues;

    m_targetCount = 0;
    for (pugi::xml_node element = level.child("card"); element; element = element.next_sibling("card"))
    {
        gcCard* card = m_deck.newCard();
        card->loadFromXml(element);
        if (card->isSpecial())
        {
            // Special cards are the targets: the level is won when all of them are removed.
            ++m_targetCount;
            m_targets.push_back(card);
        }
        // The board offset goes into the initial position, the current one and the transform
        // alike, so the three agree. With an offset of 20, a card the file puts at x 100 has 120
        // in both infos.
        gcCardInfo& initial = card->initialInfo();
        initial.x += m_offset.position.x;
        initial.y += m_offset.position.y;
        card->info().x = initial.x;
        card->info().y = initial.y;
        card->transform().move(m_offset.position.x, m_offset.position.y);
        m_cards.push_back(card);
        m_drawList.push_back(card);
    }

    markBonusCards();
    sortDrawList(m_drawList);
    m_cardsDeck.startLevel(m_stockCount, m_deckValues, m_reservePiles);
    m_throws.clear();
    m_deck.reshuffle(nullptr);
    // Leftover flights are dropped before flyIn queues the new ones; clearing after it would
    // discard the deal.
    if (!m_active)
    {
        m_flights.clear();
        m_active = true;
    }
    flyIn(false, &gcGameBoard::onFlownIn);
    m_complete = false;
    m_thrownTotal = 0;
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventLevelStarted>(*d);
    return m_active;
}

void gcGameBoard::markBonusCards()
{
    // Draws level cards without repeating until enough non-target cards are
    // marked, or until every card has been drawn: a level asking for more
    // bonus cards than it has plain cards gets all it has.
    std::vector<gcCard*> undrawn = m_cards;
    int marked = 0;
    while (marked < m_bonusCount && !undrawn.empty())
    {
        const unsigned index = KCRandom::instance()->nextInRange(0, unsigned(undrawn.size()));
        gcCard* card = undrawn[index];
        // The card leaves the pool before the target test, so drawn targets shrink it too and the
        // loop must end. With 8 cards, 6 of them targets, and 5 bonus cards asked for, all 8 may
        // be drawn and 2 are marked.
        undrawn.erase(undrawn.begin() + index);
        if (card->isSpecial())
            continue;
        card->setBonus(true);
        ++marked;
    }
}

// Sends the cards from the corners to their stored places. The callbacks are set before any card
// is added, and k counts only cards that fly, so skipped ones leave no gap in the cycle through
// corners 0 to 3.
void gcGameBoard::flyIn(bool skipRemoved, Continuation continuation)
{
    m_flights.setCallbacks(this, continuation, gcCardCallback());
    int k = 0;
    for (gcCard* card : m_drawList)
    {
        if (skipRemoved && card->isRemoved())
            continue;
        const KES::KS_TRANSFORM3 from = movedTo(card->transform(), cornerPosition(k % 4));
        m_flyAll.prepare(from, card->storedTransform());
        m_flights.add(card, m_flyAll);
        ++k;
    }
    if (!m_flights.isIdle())
        gcPlayHost::get()->playSound("card_fly");
}

// The counterpart of flyIn, from where each card is now to a corner. The continuation receives
// user as its argument, which lets leave() hand over an object other than the board.
void gcGameBoard::flyOff(bool skipRemoved, Continuation continuation, void* user)
{
    m_deck.clearSelection();
    m_flights.setCallbacks(user, continuation, gcCardCallback());
    int k = 0;
    for (gcCard* card : m_drawList)
    {
        if (skipRemoved && card->isRemoved())
            continue;
        m_flyAll.prepare(card->transform(), movedTo(card->transform(), cornerPosition(k % 4)));
        m_flights.add(card, m_flyAll);
        ++k;
    }
    if (!m_flights.isIdle())
        gcPlayHost::get()->playSound("card_fly");
}

void gcGameBoard::onFlownIn(void* object)
{
    (void)object;
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
    {
        postGameEvent<kEventLevelOpened>(*d);
        postGameEvent<kEventLevelShown>(*d);
    }
}

// Ends a reshuffle, where the level is already open, so unlike onFlownIn it doesn't announce the
// opening again.
void gcGameBoard::onShown(void* object)
{
    (void)object;
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventLevelShown>(*d);
}

// Returns false and changes nothing while cards are flying. Otherwise the counters are reset at
// once, but the cards only in redeal().
bool gcGameBoard::restart()
{
    if (flightsBusy())
        return false;
    flyOff(true, &gcGameBoard::onFlownOffForRedeal, this);
    m_complete = false;
    m_thrownTotal = 0;
    m_throws.clear();
    return true;
}

// Redeals like restart() but keeps m_throws, so getThrowsSum() goes on adding across redeals.
// m_thrownTotal must still return to zero, because the removed targets are counted afresh on the
// new deal.
bool gcGameBoard::nextBall()
{
    if (flightsBusy())
        return false;
    flyOff(true, &gcGameBoard::onFlownOffForRedeal, this);
    m_complete = false;
    m_thrownTotal = 0;
    return true;
}

void gcGameBoard::onFlownOffForRedeal(void* object)
{
    static_cast<gcGameBoard*>(object)->redeal();
}

void gcGameBoard::redeal()
{
    m_deck.resetCards();
    m_cardsDeck.restart();
    // Cards that went to the open pile were erased from the draw list, so it is rebuilt from the
    // full level list.
    m_drawList = m_cards;
    sortDrawList(m_drawList);
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventLevelStarted>(*d);
    flyIn(false, &gcGameBoard::onFlownIn);
}

// When this returns false the continuation has not been stored and will not run, so the caller has
// to ask again.
bool gcGameBoard::leave(Continuation continuation, void* user)
{
    if (flightsBusy())
        return false;
    flyOff(true, continuation, user);
    m_cardsDeck.restart();
    return true;
}

// Gives 0 when inactive, -109 when the cards deck or a level card took the click, and 1 when
// nothing did. The cards deck is asked first.
int gcGameBoard::click(int button)
{
    if (!m_active)
        return 0;
    if (m_cardsDeck.click(button))
        return -109;
    // Blocking covers the level cards only: the cards deck above still answers, and a click it
    // doesn't take goes on to clear the selection and post the event.
    if (!m_inputBlocked)
        for (size_t i = 0; i < m_drawList.size(); ++i)
            if (m_drawList[i]->click(button))
                return -109;
    m_deck.clearSelection();
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventLevelClicked>(*d);
    return 1;
}

int gcGameBoard::hoverTest()
{
    if (!m_active)
        return 0;
    // Unlike in click(), the cards deck's answer doesn't stop the level cards from being tested.
    m_cardsDeck.hoverTest();
    for (size_t i = 0; i < m_drawList.size(); ++i)
        if (m_drawList[i]->hoverTest() == -109)
            break;
    return 0;
}

void gcGameBoard::draw()
{
    if (!m_active)
        return;
    for (size_t i = 0; i < m_drawList.size(); ++i)
        m_drawList[i]->draw();
    // Drawn last, so the cards deck lies over the level cards, flying ones included.
    m_cardsDeck.draw();
}

void gcGameBoard::update()
{
    if (!m_active)
        return;
    m_cardsDeck.update();
    // By index: a landing may change the list under the loop.
    for (size_t i = 0; i < m_drawList.size(); ++i)
        m_drawList[i]->update();
}

// Takes the first match in draw order among open cards still in play; null when there is none.
gcCard* gcGameBoard::findMatch(const gcCard* card) const
{
    for (gcCard* candidate : m_drawList)
        if (candidate->isOpen() && !candidate->isRemoved() && m_deck.isMatch(candidate, card))
            return candidate;
    return nullptr;
}

bool gcGameBoard::flightsBusy() const
{
    return !m_flights.getCards().empty();
}

void gcGameBoard::setActive(bool active)
{
    if (active == m_active)
        return;
    m_flights.clear();
    m_active = active;
}

int gcGameBoard::removedTargetCount() const
{
    int count = 0;
    for (const gcCard* card : m_targets)
        if (card->isRemoved())
            ++count;
    return count;
}

int gcGameBoard::getThrowsSum() const
{
    int sum = 0;
    for (int t : m_throws)
        sum += t;
    return sum;
}

// Runs after a removed pair's flight and directly after a chain card's removal, so it can be
// reached again once the level is won; m_complete keeps the event and the last throw from being
// recorded twice.
void gcGameBoard::winTest()
{
    if (removedTargetCount() < m_targetCount || m_complete)
        return;
    m_complete = true;
    recordThrow();
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventLevelComplete>(*d);
}

// Stores the targets removed since the previous record. If 5 are gone at the first call and 8 at
// the second, the throws are 5 and 3, and m_thrownTotal is 8.
void gcGameBoard::recordThrow()
{
    const int removed = removedTargetCount();
    m_throws.push_back(removed - m_thrownTotal);
    m_thrownTotal = removed;
}

void gcGameBoard::onWinTest(void* object)
{
    static_cast<gcGameBoard*>(object)->winTest();
}

void gcGameBoard::autoPair()
{
    m_deck.clearSelection();
    // Cards whose removal is being announced right now (the pair that paid
    // this bonus) are as good as gone.
    auto gone = [this](const gcCard* card) { return card->isRemoved() || m_deck.isBeingRemoved(card); };
    std::vector<gcCard*> chosen;
    for (gcCard* card : m_targets)
        if (!gone(card))
            chosen.push_back(card);
    // Pairs need an even count, so an odd target gets a non-target partner: 3 targets and one
    // plain card make two pairs. If no partner is found, the loop below stops before the last
    // target and leaves it in place.
    if (chosen.size() % 2 != 0)
    {
        gcCard* partner = nullptr;
        for (gcCard* card : m_cards)
            if (!gone(card) && !card->isSpecial() && !card->isBonus())
            {
                partner = card;
                break;
            }
        // Without a plain card left, a bonus card will do: the level is
        // won when the targets are gone, whatever they were paired with.
        if (!partner)
            for (gcCard* card : m_cards)
                if (!gone(card) && !card->isSpecial())
                {
                    partner = card;
                    break;
                }
        if (partner)
            chosen.push_back(partner);
    }
    for (size_t i = 0; i + 1 < chosen.size(); i += 2)
        m_deck.removePair(chosen[i], chosen[i + 1]);
}

void gcGameBoard::onPairRemoved(void* object, gcCard* a, gcCard* b)
{
    gcGameBoard* self = static_cast<gcGameBoard*>(object);
    // The layers are raised and the list sorted before the flights are added, so the pair's place
    // in the drawing order is settled by its layer when it sets off.
    a->setZLayer(kRemovedPairLayer);
    b->setZLayer(kRemovedPairLayer);
    sortDrawList(self->m_drawList);
    self->m_flights.setCallbacks(self, &gcGameBoard::onWinTest, gcCardCallback());
    for (gcCard* card : {a, b})
    {
        // The one m_flyPair object serves both cards, so each prepare must be followed by its add
        // before the next card overwrites it.
        self->m_flyPair.prepare(card->transform(), movedTo(card->transform(), cornerPosition(-1)));
        self->m_flights.add(card, self->m_flyPair);
    }
}

void gcGameBoard::onLandedBack(void*, gcCard* card)
{
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventCardBackInPlace>(*d, card);
}

void gcGameBoard::onPairRestored(void* object, gcCard* a, gcCard* b)
{
    gcGameBoard* self = static_cast<gcGameBoard*>(object);
    // Slot cards fly back with the cards deck. A landing entry queued for a
    // group in which nothing flies would stay in the queue and answer the
    // next group's landings, covering cards again under a removed card.
    if (!self->isLevelCard(a) && !self->isLevelCard(b))
        return;
    gcCardCallback landing;
    landing.function = &gcGameBoard::onLandedBack;
    landing.user = self;
    self->m_flights.setCallbacks(nullptr, nullptr, landing);
    for (gcCard* card : {a, b})
    {
        if (!self->isLevelCard(card))
            continue;
        // The card may still be on its way out when the removal is undone; the old flight is
        // stopped and the new one starts from wherever the card is.
        card->stopFlights();
        self->m_flyAll.prepare(card->transform(), card->storedTransform());
        self->m_flights.add(card, self->m_flyAll);
    }
}

// Only the draw list loses the card. It stays in m_cards and m_targets, so it still counts towards
// the win and returns on a redeal.
void gcGameBoard::onCardToOpenPile(void* object, gcCard* card)
{
    gcGameBoard* self = static_cast<gcGameBoard*>(object);
    auto it = std::find(self->m_drawList.begin(), self->m_drawList.end(), card);
    if (it != self->m_drawList.end())
        self->m_drawList.erase(it);
}

void gcGameBoard::onOpenPileCardRestored(void* object, gcCard* card)
{
    gcGameBoard* self = static_cast<gcGameBoard*>(object);
    if (!card)
        return;
    gcCardCallback landing;
    landing.function = &gcGameBoard::onLandedBack;
    landing.user = self;
    self->m_flights.setCallbacks(nullptr, nullptr, landing);
    self->m_drawList.push_back(card);
    card->stopFlights();
    self->m_flyPair.prepareReverse(card->transform(), card->storedTransform());
    self->m_flights.add(card, self->m_flyPair);
    // Sorted after the flight is added, because the order depends on whether a card is flying.
    sortDrawList(self->m_drawList);
}

void gcGameBoard::onChainCardRemoved(void* object)
{
    static_cast<gcGameBoard*>(object)->winTest();
}

// Closes the current throw, so targets removed from here on count towards the next one.
void gcGameBoard::onAddDeckExhausted(void* object)
{
    static_cast<gcGameBoard*>(object)->recordThrow();
}

void gcGameBoard::onReshuffle(void* object, std::vector<int>* values)
{
    gcGameBoard* self = static_cast<gcGameBoard*>(object);
    if (self->flightsBusy())
        return;
    // The values are copied because they are used only after the cards have flown off, when the
    // sender's vector may be gone. Clearing first makes a null pointer mean the same as an empty
    // list: a new shuffle.
    self->m_savedValues.clear();
    if (values)
        self->m_savedValues = *values;
    self->flyOff(true, &gcGameBoard::onFlownOffForReshuffle, self);
}

// Second half of a reshuffle, run with the cards off the board. Saved values are assigned as they
// are; without them new ones are dealt. The chain rule limits this to the draw list and leaves the
// slot cards alone, while other rules take the whole deck and return the slot cards.
void gcGameBoard::onFlownOffForReshuffle(void* object)
{
    gcGameBoard* self = static_cast<gcGameBoard*>(object);
    const bool chain = self->m_deck.getRule() == gcDeck::kChainRule;
    const std::vector<gcCard*>& list = chain ? self->m_drawList : self->m_deck.getCards();
    if (self->m_savedValues.empty())
        self->m_deck.reshuffle(&list);
    else
        self->m_deck.assignValues(self->m_savedValues, &list);
    if (!chain)
        self->m_cardsDeck.returnSlotCards();
    // Removed cards are skipped here, unlike in a redeal, since a reshuffle changes values and
    // doesn't bring cards back.
    self->flyIn(true, &gcGameBoard::onShown);
}
