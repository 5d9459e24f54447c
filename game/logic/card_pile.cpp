/*
 * Keeps an ordered stack of cards, the last entry being the top, places them on the screen and
 * passes them to other stacks. A move appends the entry to the receiving pile at once, while the
 * flight that shows it runs in that pile's flight group, so count() includes cards still in the
 * air. Entries are plain pointers to a card and to the pile it came from; the source is what later
 * lets a card be sent back, and a null one marks a card with nowhere to return to. A pile must
 * therefore stay at its address while entries or landing callbacks refer to it.
 */
#include "game/logic/card_pile.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/core/input.h"
#include "game/logic/card.h"

gcCardPile::gcCardPile(const std::string& debugName)
{
    setPoint("position", KES::KS_POINTf());
    setPoint("shift_one", KES::KS_POINTf());
    setPoint("shift_first", KES::KS_POINTf());
    setInt("max_draw_cards", 1);
    setText("back_sprite", "");
    setText("debug_name", debugName);
    setBool("is_face", false);
}

// The entry list is copied as pointers, so a copy of a filled pile lists the same gcCard objects,
// not new ones.
gcCardPile::gcCardPile(const gcCardPile& other)
    : KCPropertyMap(other), m_fly(other.m_fly), m_flights(other.m_flights), m_back(other.m_back),
      m_cards(other.m_cards)
{
}

gcCardPile& gcCardPile::operator=(const gcCardPile& other)
{
    if (this == &other)
        return *this;
    KCPropertyMap::operator=(other);
    m_fly = other.m_fly;
    m_flights = other.m_flights;
    m_back.assign(other.m_back);
    m_cards = other.m_cards;
    return *this;
}

void gcCardPile::loadFromXml(const pugi::xml_node& element)
{
    m_fly.loadFromXml(element.child("fly_property"));
    KCPropertyMap::loadFromXml(element.child("params"));
    // The name is read back from the settings, so "params" has to be loaded before this line.
    m_back.setTextureName(get("back_sprite").getText());
}

KES::KS_POINTf gcCardPile::cardPosition(int index) const
{
    // The shift stops growing at max_draw_cards, so further cards share one spot. With position x
    // 100, shift_first x 2, shift_one x 3 and a limit of 4, index 2 gives 108, while indexes 4 and
    // 9 both give 114.
    const int visible = std::min(index, maxDrawCards());
    return get("position")
        .m_point.plus(get("shift_first").m_point)
        .plus(get("shift_one").m_point.times(float(visible)));
}

bool gcCardPile::contains(const gcCard* card) const
{
    for (const Entry& e : m_cards)
        if (e.card == card)
            return true;
    return false;
}

void gcCardPile::pushCard(gcCard* card)
{
    if (!card)
        return;
    // count() is still the index of the new card here, since the entry is appended afterwards.
    card->setPosition(cardPosition(count()));
    card->setAngle(0.0f);
    m_cards.push_back({card, nullptr});
}

void gcCardPile::onLandedOpen(void* pile, gcCard* card)
{
    // is_face is read when the callback runs, not when the flight starts, so the card takes the
    // side the pile asks for at that moment.
    card->setOpen(static_cast<gcCardPile*>(pile)->isFace());
}

gcCardCallback gcCardPile::openLanding()
{
    gcCardCallback landing;
    landing.function = &gcCardPile::onLandedOpen;
    landing.user = this;
    return landing;
}

void gcCardPile::flyCardIn(gcCard* card, const KES::KS_VECTOR3f& turn)
{
    if (!card)
        return;
    // The two nulls take away a done function that an earlier moveAllTo may have left in this
    // group.
    m_flights.setCallbacks(nullptr, nullptr, openLanding());
    KES::KS_TRANSFORM3 to = card->transform();
    const KES::KS_POINTf place = cardPosition(count());
    to.setPositionXY(place.x, place.y);
    to.rotation.z = 0.0f;
    m_fly.prepareWith(card->transform(), to, turn);
    m_flights.add(card, m_fly);
    // A null source makes returnCard refuse this card, returnAll keep it and removeSourceless drop
    // it.
    m_cards.push_back({card, nullptr});
}

// Callers first take the card out of m_cards and set the destination's callbacks. The target is
// worked out before the append, so the destination's count() is the index the card will get.
void gcCardPile::transfer(gcCard* card, gcCardPile& destination)
{
    KES::KS_TRANSFORM3 to = card->transform();
    const KES::KS_POINTf place = destination.cardPosition(destination.count());
    to.setPositionXY(place.x, place.y);
    to.rotation.z = 0.0f;
    m_fly.prepare(card->transform(), to);
    destination.m_flights.add(card, m_fly);
    destination.m_cards.push_back({card, this});
}

gcCard* gcCardPile::moveTopTo(gcCardPile& destination)
{
    if (m_cards.empty())
        return nullptr;
    destination.m_flights.setCallbacks(nullptr, nullptr, destination.openLanding());
    gcCard* card = m_cards.back().card;
    m_cards.pop_back();
    transfer(card, destination);
    return card;
}

bool gcCardPile::returnCard(gcCard* card)
{
    auto it = std::find_if(m_cards.begin(), m_cards.end(), [card](const Entry& e) { return e.card == card; });
    if (it == m_cards.end() || !it->source)
        return false;
    // Copied out because erase invalidates the iterator. After the transfer the card's new entry
    // names this pile as its source.
    gcCardPile* source = it->source;
    m_cards.erase(it);
    source->m_flights.setCallbacks(nullptr, nullptr, source->openLanding());
    transfer(card, *source);
    return true;
}

bool gcCardPile::moveCardTo(gcCard* card, gcCardPile& destination)
{
    auto it = std::find_if(m_cards.begin(), m_cards.end(), [card](const Entry& e) { return e.card == card; });
    if (it == m_cards.end())
        return false;
    // There is no flight and no new position: the card stays where it is on the screen and changes
    // its list and open state.
    m_cards.erase(it);
    destination.m_cards.push_back({card, this});
    card->setOpen(destination.isFace());
    return true;
}

void gcCardPile::moveAllTo(gcCardPile& destination, void* user, gcCardFlightGroup::DoneFunction function)
{
    destination.m_flights.clearCards();
    destination.m_flights.setCallbacks(user, function, destination.openLanding());
    const KES::KS_POINTf savedDelay = m_fly.delay;
    std::vector<Entry> cards;
    // The pile is emptied before the first transfer. Walking from the top reverses the order: A,
    // B, C with C on top arrive as C, B, A with A on top.
    cards.swap(m_cards);
    float delay = 0.0f;
    for (auto it = cards.rbegin(); it != cards.rend(); ++it)
    {
        // transfer takes the delay from m_fly, so it is changed card by card (0, 0.05, 0.10 and so
        // on) and restored after the loop for later moves.
        m_fly.delay = KES::KS_POINTf(delay, delay);
        transfer(it->card, destination);
        delay += 0.05f;
    }
    m_fly.delay = savedDelay;
}

void gcCardPile::returnAll()
{
    std::vector<Entry> kept;
    std::vector<Entry> cards;
    cards.swap(m_cards);
    for (const Entry& e : cards)
    {
        if (!e.source)
        {
            kept.push_back(e);
            continue;
        }
        e.source->m_flights.setCallbacks(nullptr, nullptr, e.source->openLanding());
        transfer(e.card, *e.source);
    }
    m_cards = kept;
}

void gcCardPile::moveAllInstant(gcCardPile& destination)
{
    while (!m_cards.empty())
    {
        // Taking the top first reverses the order. The destination must be another pile: with this
        // one, the pop would remove the entry just pushed and the loop would not end.
        gcCard* card = m_cards.back().card;
        card->setPosition(destination.cardPosition(destination.count()));
        destination.m_cards.push_back({card, this});
        card->setOpen(destination.isFace());
        m_cards.pop_back();
    }
}

void gcCardPile::removeSourceless()
{
    m_cards.erase(std::remove_if(m_cards.begin(), m_cards.end(), [](const Entry& e) { return !e.source; }),
                  m_cards.end());
}

void gcCardPile::popTop()
{
    if (!m_cards.empty())
        m_cards.pop_back();
}

void gcCardPile::setPosition(const KES::KS_POINTf& point)
{
    // Stored first because cardPosition reads it for the cards below.
    setPoint("position", point);
    if (KES::KS_TRANSFORM3* t = m_back.getTransform())
        t->setPosition(point.x, point.y, 0.0f);
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i].card->setPosition(cardPosition(int(i)));
}

void gcCardPile::draw()
{
    size_t first = 0;
    if (isFace())
    {
        // The clamp keeps the subtraction from wrapping below zero. Ten cards with a limit of 3
        // give first = 7, so cards 7, 8 and 9 are drawn; a pile without is_face draws its whole
        // stack.
        const size_t shown = size_t(std::max(0, std::min(maxDrawCards(), count())));
        first = m_cards.size() - shown;
    }
    for (size_t i = first; i < m_cards.size(); ++i)
        m_cards[i].card->draw();
}

void gcCardPile::drawBack()
{
    m_back.drawWithParents();
}

void gcCardPile::update()
{
    for (size_t i = 0; i < m_cards.size(); ++i)
        m_cards[i].card->update();
}

bool gcCardPile::click(int button)
{
    for (size_t i = 0; i < m_cards.size(); ++i)
        if (m_cards[i].card->click(button))
            return true;
    return false;
}

bool gcCardPile::hoverTest()
{
    for (auto it = m_cards.rbegin(); it != m_cards.rend(); ++it)
        if (it->card->hoverTest())
        {
            // The cards below lie under the one hit: a hover they kept from
            // their time on top would let a click (offered bottom first)
            // reach a card nobody can see.
            for (++it; it != m_cards.rend(); ++it)
                it->card->info().hover = false;
            return true;
        }
    return false;
}

bool gcCardPile::isPointerOver()
{
    // With cards present the top card's base mesh decides. An empty pile falls back to the
    // rectangle of its back picture, which keeps an empty stock clickable: a width of 80 centred
    // at x 200 spans 160 to 240, edges included.
    if (!m_cards.empty())
        return isCursorOverMesh(&top()->layer(gcCard::kLayerBase));
    if (!gInput || !m_back.getTransform())
        return false;
    const KES::KS_VECTOR3f& p = m_back.getTransform()->position;
    const float w = m_back.getWidth(), h = m_back.getHeight();
    const float left = p.x - w / 2.0f, top = p.y - h / 2.0f;
    const float x = float(gInput->m_pointer.x), y = float(gInput->m_pointer.y);
    return left <= x && x <= left + w && top <= y && y <= top + h;
}

void gcCardPile::loadResources()
{
    m_back.acquireTexture();
}

void gcCardPile::releaseResources()
{
    m_back.releaseTexture();
}
