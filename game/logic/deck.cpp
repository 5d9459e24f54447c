/*
 * Deals the cards of a level, decides which clicks make a match and takes cards off the board or
 * puts them back. A click ends in events only; the removal is a separate call, made by the
 * commands on execute and reversed on undo. Removal uncovers the cards below, announces itself and
 * then marks the cards, while covering again waits for kEventCardBackInPlace, bound in the
 * constructor. The deck owns the cards in m_cards; the selection, the open card and m_removing
 * merely point at cards, so clear drops them together.
 */
#include "game/logic/deck.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/event_dispatcher.h"
#include "engine/core/random.h"
#include "game/logic/card.h"
#include "game/logic/card_sheet.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/play_host.h"

namespace
{
constexpr int kDeckSize = 52;
constexpr int kRanks = gcCardSheet::kColumns;
} // namespace

// Distance in the queue between cards of one group of four under the pairs rule. It falls by one
// per group, is shared by all decks because it is static, and goes back to 13 on a refill under
// that rule.
int gcDeck::s_dealCounter = 13;

gcRandomBits::gcRandomBits(KCRandom* random) : m_random(random ? random : KCRandom::instance()) {}

gcRandomBits::result_type gcRandomBits::operator()()
{
    // std::shuffle relies on the declared range, so next has to stay within min and max, 0 to
    // 0x7FFFFFFF.
    return result_type(m_random->next());
}

gcDeck::gcDeck(gcCardSheet* sheet, int rule) : m_rule(rule), m_sheet(sheet)
{
    bindGameEvent<kEventCardBackInPlace>(*this, this, &gcDeck::onCardBackInPlace);
    bindGameEvent<kEventAddDeckTakeBegins>(*this, this, &gcDeck::onTakeBegins);
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        d->addListener(this);
}

gcDeck::~gcDeck()
{
    for (gcCard* card : m_cards)
        delete card;
}

gcCard* gcDeck::newCard()
{
    const int value = dealValue();
    gcCard* card = new gcCard(m_sheet, this);
    card->setValue(value);
    m_cards.push_back(card);
    return card;
}

// The chain rule deals 0 to 51 in order. The pairs rule deals groups of four values 13 apart: with
// 52 left it takes index 0, value 0, and the counter drops to 12; with 51, 50 and 49 left the
// indexes are 12, 24 and 36, which by then hold 13, 26 and 39. The next group is 1, 14, 27 and 40.
int gcDeck::dealValue()
{
    const bool refilled = m_values.empty();
    if (refilled)
        for (int v = 0; v < kDeckSize; ++v)
            m_values.push_back(v);
    if (m_rule == kChainRule)
    {
        const int value = m_values.front();
        m_values.pop_front();
        return value;
    }
    if (refilled)
        s_dealCounter = 13;
    const size_t n = m_values.size();
    size_t index = 0;
    if (n % 4 != 0)
        index = (4 - n % 4) * size_t(s_dealCounter);
    else
        --s_dealCounter;
    // The arithmetic above always lands inside the queue after a refill;
    // a queue left short by restartDeal or a foreign counter is clamped.
    if (index >= n)
        index = n - 1;
    const int value = m_values[index];
    m_values.erase(m_values.begin() + std::ptrdiff_t(index));
    return value;
}

void gcDeck::restartDeal()
{
    m_values.clear();
    s_dealCounter = 13;
}

void gcDeck::clear()
{
    for (gcCard* card : m_cards)
        delete card;
    m_cards.clear();
    // With the queue empty, the next newCard starts again from a full set of 52 values.
    m_values.clear();
    m_selected = nullptr;
    m_second = nullptr;
    // The open card is one of the cards just deleted.
    m_openCard = nullptr;
    m_allowed.clear();
    m_removing.clear();
}

void gcDeck::resetCards()
{
    for (gcCard* card : m_cards)
        card->reset();
    m_selected = nullptr;
    m_second = nullptr;
    reshuffle(nullptr);
}

void gcDeck::collectValues(std::vector<int>& out, const std::vector<gcCard*>* list) const
{
    const std::vector<gcCard*>& cards = list ? *list : m_cards;
    out.clear();
    out.reserve(cards.size());
    for (const gcCard* card : cards)
        out.push_back(card->getValue());
}

// Only values move between the cards: the list keeps its order, and the same values come back in
// another one.
void gcDeck::reshuffle(const std::vector<gcCard*>* list)
{
    std::vector<int> values;
    collectValues(values, list);
    gcRandomBits bits;
    std::shuffle(values.begin(), values.end(), bits);
    assignValues(values, list);
}

// Matches values to cards by position, the order collectValues writes them in, so a saved list can
// be dealt back as it was. A list of another length, say 20 values for 18 cards, changes nothing.
// A joker on the way is refunded through the host and turned back before it gets its value.
void gcDeck::assignValues(const std::vector<int>& values, const std::vector<gcCard*>* list)
{
    const std::vector<gcCard*>& cards = list ? *list : m_cards;
    if (cards.empty() || values.size() != cards.size())
        return;
    for (size_t i = 0; i < cards.size(); ++i)
    {
        gcCard* card = cards[i];
        if (card->isJoker())
        {
            gcPlayHost::get()->returnJoker();
            card->clearJoker();
        }
        card->setValue(values[i]);
    }
}

bool gcDeck::isPairsMatch(const gcCard* a, const gcCard* b)
{
    if (!a || !b || a == b)
        return false;
    if (a->isJoker() || b->isJoker())
        return true;
    // A level file may fix any int as a value; the difference is taken wide.
    return std::llabs((long long)a->getValue() - b->getValue()) % kRanks == 0;
}

bool gcDeck::isChainMatch(const gcCard* a, const gcCard* b)
{
    if (!a || !b || a == b)
        return false;
    if (a->isJoker() || b->isJoker())
        return true;
    const long long d = std::llabs((long long)a->getValue() - b->getValue()) % kRanks;
    // The remainder drops the suit. A distance of 1 is a neighbouring rank, and kRanks - 1 is
    // where the ring closes, the first rank against the last.
    return d == 1 || d == kRanks - 1;
}

bool gcDeck::isMatch(const gcCard* a, const gcCard* b) const
{
    return m_rule == kChainRule ? isChainMatch(a, b) : isPairsMatch(a, b);
}

// True means the click was used. Under the chain rule an allowed card is announced even when it
// does not fit, but then the result is false. Under the pairs rule the first click selects, a
// click on the selected card keeps it selected, and a second card either completes a pair or
// becomes the new selection.
bool gcDeck::onCardClicked(gcCard* card)
{
    if (!card)
        return false;
    const bool allowed =
        m_allowed.empty() || std::find(m_allowed.begin(), m_allowed.end(), card->getId()) != m_allowed.end();
    KCEventDispatcher* d = gGameContext::getEventDispatcher();
    if (m_rule == kChainRule)
    {
        if (!m_openCard || !allowed)
            return false;
        const bool legal = isChainMatch(m_openCard, card);
        if (d)
            postGameEvent<kEventChainCardClicked>(*d, card);
        if (!legal)
            return false;
        if (d)
            postGameEvent<kEventChainMoveLegal>(*d, card);
        return true;
    }
    if (!allowed)
        return false;
    if (!m_selected || card == m_selected)
    {
        if (!card->isSelected())
        {
            if (d)
                postGameEvent<kEventCardSelected>(*d, card);
            card->setSelected(true);
        }
        m_selected = card;
        return true;
    }
    m_second = card;
    card->setSelected(true);
    if (isPairsMatch(m_selected, m_second))
    {
        // The members are emptied before the event goes out, so a listener finds no selection
        // left; the locals carry the pair to it.
        gcCard* first = m_selected;
        gcCard* second = m_second;
        m_selected = nullptr;
        m_second = nullptr;
        if (d)
            postGameEvent<kEventPairMatched>(*d, first, second);
        return true;
    }
    m_selected->setSelected(false);
    m_selected = card;
    m_second = nullptr;
    if (d)
        postGameEvent<kEventCardSelected>(*d, card);
    return true;
}

void gcDeck::clearSelection()
{
    if (!m_selected)
        return;
    m_selected->setSelected(false);
    m_selected = nullptr;
}

gcCard* gcDeck::findCard(int id) const
{
    for (gcCard* card : m_cards)
        if (card->getId() == id)
            return card;
    return nullptr;
}

void gcDeck::uncoverUnder(gcCard* card)
{
    // A copy, so the loop does not depend on what uncoverBy does to the card data.
    const std::vector<int> under = card->getInfo().under;
    for (int id : under)
        if (gcCard* below = findCard(id))
            below->uncoverBy(card->getId());
}

bool gcDeck::isBeingRemoved(const gcCard* card) const
{
    return card && std::find(m_removing.begin(), m_removing.end(), card) != m_removing.end();
}

bool gcDeck::removePair(gcCard* first, gcCard* second)
{
    if (!first || !second || first == second)
        return false;
    // A restriction set through allowCard ends with the next removal.
    m_allowed.clear();
    uncoverUnder(first);
    uncoverUnder(second);
    // Listeners of the announcement (a bonus that clears the level among
    // them) must not take these two for cards still on the board.
    m_removing.push_back(first);
    m_removing.push_back(second);
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventPairRemoved>(*d, first, second);
    first->markRemoved();
    second->markRemoved();
    for (const gcCard* card : {static_cast<const gcCard*>(first), static_cast<const gcCard*>(second)})
    {
        // One entry per card goes, so an outer announcement of the same card would keep its own.
        auto it = std::find(m_removing.begin(), m_removing.end(), card);
        if (it != m_removing.end())
            m_removing.erase(it);
    }
    return true;
}

bool gcDeck::restorePair(gcCard* first, gcCard* second)
{
    if (!first || !second || first == second)
        return false;
    clearSelection();
    first->setRemoved(false);
    second->setRemoved(false);
    // Removal cleared the joker flag; the face must follow, or a card that
    // no longer matches anything shows the joker.
    first->refreshFace();
    second->refreshFace();
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventPairRestored>(*d, first, second);
    return true;
}

void gcDeck::moveToOpenPile(gcCard* card)
{
    if (!card || !m_openCard)
        return;
    m_allowed.clear();
    uncoverUnder(card);
    m_removing.push_back(card);
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventCardToOpenPile>(*d, card);
    // Set after the event, so its listeners still get the previous open card from getOpenCard.
    m_openCard = card;
    card->markRemoved();
    auto it = std::find(m_removing.begin(), m_removing.end(), card);
    if (it != m_removing.end())
        m_removing.erase(it);
}

// Leaves m_openCard as it is; that changes through setOpenCard, clear or another move.
bool gcDeck::restoreFromOpenPile(gcCard* card)
{
    if (!card)
        return false;
    card->setRemoved(false);
    card->refreshFace();
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventOpenPileCardRestored>(*d, card);
    return true;
}

// The first id added limits clicks to the listed cards. The id is stored even when no card has it,
// in which case null comes back and the limit still holds.
gcCard* gcDeck::allowCard(int id)
{
    m_allowed.push_back(id);
    return findCard(id);
}

void gcDeck::onCardFaces()
{
    for (gcCard* card : m_cards)
        card->refreshPictures();
}

void gcDeck::onCardBack()
{
    for (gcCard* card : m_cards)
        card->refreshBack();
}

void gcDeck::onCardBackInPlace(void* object, gcCard* card)
{
    gcDeck* deck = static_cast<gcDeck*>(object);
    if (!card)
        return;
    // Covers by the ids of the initial info, whereas uncoverUnder works from the current info.
    for (int id : card->getInitialInfo().under)
        if (gcCard* below = deck->findCard(id))
            below->coverBy(card->getId());
}

void gcDeck::onTakeBegins(void* object)
{
    static_cast<gcDeck*>(object)->clearSelection();
}
