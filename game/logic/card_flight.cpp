/*
 * Works out where a flight starts and ends, and tracks groups of cards in the air. A group adds
 * itself as the end callback of each flight, strikes off cards as they land, and finishes when its
 * list is empty. Set the callbacks before adding cards, so that landings find their entry.
 */
#include "game/logic/card_flight.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/core/random.h"
#include "engine/core/text.h"

namespace
{
constexpr float kPi = 3.14159265358979323846f;

void turnTarget(KES::KS_TRANSFORM3& target, const KES::KS_VECTOR3f& turn, float sign)
{
    // Turns count in halves: 1 about y adds pi, and a sign of -1 takes it away.
    target.rotation.x += sign * turn.x * kPi;
    target.rotation.y += sign * turn.y * kPi;
    target.rotation.z += sign * turn.z * kPi;
}
} // namespace

void gcFlyProperty::loadFromXml(const pugi::xml_node& element)
{
    time = element.attribute("time").as_float(0.0f);
    turnover.setFromText(element.attribute("turnover").as_string(""));
    delay.setFromText(element.attribute("delayminmax").as_string(""));
}

float gcFlyProperty::randomDelay() const
{
    return KCRandom::instance()->nextFloat(delay.x, delay.y);
}

void gcFlyProperty::prepare(const KES::KS_TRANSFORM3& from, const KES::KS_TRANSFORM3& to)
{
    prepareWith(from, to, turnover);
}

void gcFlyProperty::prepareReverse(const KES::KS_TRANSFORM3& from, const KES::KS_TRANSFORM3& to)
{
    start = from;
    target = to;
    turnTarget(target, turnover, -1.0f);
}

void gcFlyProperty::prepareWith(const KES::KS_TRANSFORM3& from, const KES::KS_TRANSFORM3& to,
                                const KES::KS_VECTOR3f& turn)
{
    start = from;
    target = to;
    turnTarget(target, turn, 1.0f);
}

void gcCardFlightGroup::setCallbacks(void* user, DoneFunction done, const gcCardCallback& landing)
{
    // The user and done function replace the earlier ones at once, while landing entries line up
    // behind those still waiting.
    m_user = user;
    m_done = done;
    m_landings.push_back(landing);
}

void gcCardFlightGroup::add(gcCard* card, const gcFlyProperty& fly)
{
    if (!card)
        return;
    gcCardCallback end;
    end.function = &gcCardFlightGroup::onLanded;
    end.user = this;
    // Listed before the flight is asked for, so a landing always finds its card. The flight keeps
    // the group's address, so the group must not move meanwhile.
    m_cards.push_back(card);
    card->flyTo(fly, gcCardCallback(), end);
}

void gcCardFlightGroup::onLanded(void* user, gcCard* card)
{
    gcCardFlightGroup* group = static_cast<gcCardFlightGroup*>(user);
    card->refreshOpen();
    auto it = std::find(group->m_cards.begin(), group->m_cards.end(), card);
    if (it != group->m_cards.end())
        group->m_cards.erase(it);
    if (!group->m_landings.empty())
    {
        // The entry stays at the front to serve the whole group; the copy survives a callback that
        // changes the queue.
        const gcCardCallback landing = group->m_landings.front();
        landing(card);
    }
    // Checked after the landing callback, which may have added more cards.
    if (group->m_cards.empty())
        group->finishGroup();
}

void gcCardFlightGroup::finishGroup()
{
    // The entry to pop is the one at the front now: the done function may
    // push the next group's entry behind it.
    const size_t before = m_landings.size();
    if (m_done)
        m_done(m_user);
    // With one entry before and one pushed by the done function, the old one goes and the new one
    // stays. With none before, nothing is popped.
    if (before > 0 && !m_landings.empty())
        m_landings.pop_front();
}

bool gcCardFlightGroup::isIdle()
{
    if (!m_cards.empty())
        return false;
    // More than a query: each call on an empty group runs the done function again.
    finishGroup();
    return true;
}

void gcCardFlightGroup::clear()
{
    m_landings.clear();
    m_user = nullptr;
    m_done = nullptr;
}
