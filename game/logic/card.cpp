/*
 * Keeps a card's two descriptions, its transform and its picture layers in step, and moves the
 * card with bots. Play changes the current description, while the initial one supplies the fixed
 * value, the cover lists and the home place to return to. Flights run through a queue of bots, and
 * two callback queues beside it hold one start and one end entry for each flight asked. The static
 * flight handlers get the card back from an integer user value, lock or unlock input, then run the
 * front entry. Drawing, hovering and clicking all ask isFaceShowing which side is up.
 */
#include "game/logic/card.h"

#include <cmath>
#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/core/random.h"
#include "engine/gui/engine_object.h"
#include "engine/gui/tween_bots.h"
#include "game/logic/card_flight.h"
#include "game/logic/card_sheet.h"
#include "game/logic/deck.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"

namespace
{
constexpr float kPi = 3.14159265358979323846f;
constexpr float kCornerMargin = 400.0f;
} // namespace

gcShakeSettings gcCard::s_shake;

gcCard::gcCard(gcCardSheet* sheet, gcDeck* deck) : m_sheet(sheet), m_deck(deck)
{
    // Both callbacks carry this card's address as an integer, so the card must stay where it was
    // built while a flight can still call back.
    m_startCallback.m_function = &gcCard::onFlightStart;
    m_startCallback.m_userValue = reinterpret_cast<intptr_t>(this);
    m_endCallback.m_function = &gcCard::onFlightEnd;
    m_endCallback.m_userValue = reinterpret_cast<intptr_t>(this);
    for (int i = 0; i < kLayerCount; ++i)
    {
        // With the card's transform as parent, moving or turning the card carries every layer
        // along.
        m_layerTransforms[i].parent = &m_transform;
        KES::KS_QUAD_FRAME frame;
        frame.texture = KES::rendererDefaultTexture();
        if (frame.texture)
        {
            frame.width = float(frame.texture->width);
            frame.height = float(frame.texture->height);
            m_layers[i].setFrame(&frame, &m_layerTransforms[i]);
        }
        else
        {
            // Without a default texture there is no frame to set, so the transform is attached by
            // hand. It is a member of the card, hence the mesh must not own it.
            m_layers[i].m_transform = &m_layerTransforms[i];
            m_layers[i].m_ownsTransform = false;
        }
    }
}

gcCard::~gcCard()
{
    // The bots point into this card; they go before its transform does.
    m_flights.clear();
    m_shakes.clear();
}

bool gcCard::readInfo(const pugi::xml_node& element, gcCardInfo& info)
{
    if (!element)
        return false;
    // Starting from defaults empties the cover lists, so a record that is read into twice does not
    // collect the ids of both elements.
    info = gcCardInfo();
    info.id = element.attribute("id").as_int(0);
    info.zLayer = element.attribute("zLayer").as_int(0);
    info.x = element.attribute("x").as_float(0.0f);
    info.y = element.attribute("y").as_float(0.0f);
    // The file gives degrees and the transform takes radians: 90 becomes about 1.571.
    info.angle = element.attribute("angle").as_float(0.0f) * kPi / 180.0f;
    // A card without "assignedValue" has the fixed value 0, as a missing
    // number reads 0 everywhere else in these files.
    info.value = element.attribute("assignedValue").as_int(0);
    info.isSpecial = element.attribute("isSpecial").as_bool(false);
    for (pugi::xml_node child = element.child("under"); child; child = child.next_sibling("under"))
        info.under.push_back(child.text().as_int(0));
    for (pugi::xml_node child = element.child("over"); child; child = child.next_sibling("over"))
        info.over.push_back(child.text().as_int(0));
    // A card is open exactly when no other card is listed over it.
    info.open = info.over.empty();
    return true;
}

bool gcCard::loadFromXml(const pugi::xml_node& element)
{
    gcCardInfo info;
    if (!readInfo(element, info))
        return false;
    setInfo(info);
    return true;
}

void gcCard::setInfo(const gcCardInfo& info)
{
    // Both values are saved before the assignments overwrite them. If the card holds 17 and
    // info.value is -1, it still holds 17 afterwards.
    const int initialValue = m_initial.value;
    const int currentValue = m_info.value;
    m_initial = info;
    m_info = info;
    if (info.value == -1)
    {
        m_initial.value = initialValue;
        m_info.value = currentValue;
    }
    refreshPictures();
    m_transform.setPositionXY(m_info.x, m_info.y);
    m_transform.rotation.z = m_info.angle;
}

void gcCard::setValue(int v)
{
    // With an initial value of 12, dealing 30 leaves 12; with an initial value of -1 the card
    // takes 30.
    m_info.value = m_initial.value != -1 ? m_initial.value : v;
    refreshFace();
}

void gcCard::makeJoker()
{
    m_info.joker = true;
    refreshFace();
}

void gcCard::clearJoker()
{
    m_info.joker = false;
    refreshFace();
}

void gcCard::refreshFace()
{
    if (!m_sheet)
        return;
    KES::KS_TRANSFORM3* t = &m_layerTransforms[kLayerFace];
    // The joker face wins over the value, which stays stored, so clearJoker can bring the old face
    // back. A value still at -1 is drawn as 0 without being changed.
    if (m_info.joker)
        m_sheet->setJoker(m_layers[kLayerFace], t);
    else
        m_sheet->setFace(m_layers[kLayerFace], t, m_info.value < 0 ? 0 : m_info.value);
}

void gcCard::markRemoved()
{
    m_info.removed = true;
    m_info.selected = false;
    m_info.hover = false;
    m_info.joker = false;
    if (gGameContext::getRuleMode() == 1)
        if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
            postGameEvent<kEventChainCardRemoved>(*dispatcher);
}

// Restores the layer and cover lists and drops the play flags. Value, place, angle and the open
// flag are left alone, so refreshOpen has to follow if open is to match the restored list.
void gcCard::reset()
{
    m_info.zLayer = m_initial.zLayer;
    m_info.over = m_initial.over;
    m_info.under = m_initial.under;
    m_info.removed = false;
    m_info.selected = false;
    m_info.hover = false;
    m_info.joker = false;
}

void gcCard::uncoverBy(int id)
{
    for (auto it = m_info.over.begin(); it != m_info.over.end(); ++it)
        if (*it == id)
        {
            // The erase invalidates the iterator, so the loop must stop here. Only the first match
            // goes: an id listed twice needs two calls.
            m_info.over.erase(it);
            break;
        }
    refreshOpen();
}

void gcCard::coverBy(int id)
{
    m_info.over.push_back(id);
    m_info.open = m_info.over.empty();
}

void gcCard::refreshOpen()
{
    setOpen(m_info.over.empty());
}

void gcCard::setOpen(bool open)
{
    // Opening also clears the x and y turns, since an open card that is still turned over would
    // show its back. Closing leaves the rotation as it is.
    m_info.open = open;
    if (open)
    {
        m_transform.rotation.x = 0.0f;
        m_transform.rotation.y = 0.0f;
    }
}

void gcCard::setPosition(const KES::KS_POINTf& point)
{
    // Only the current place changes; the initial one is kept for storedTransform.
    m_transform.setPositionXY(point.x, point.y);
    m_info.x = point.x;
    m_info.y = point.y;
}

void gcCard::setAngle(float angle)
{
    m_info.angle = angle;
    m_transform.rotation.z = angle;
}

void gcCard::setBonus(bool bonus)
{
    // Written to both descriptions, so the mark belongs to the card itself and reset leaves it in
    // place.
    m_info.bonus = bonus;
    m_initial.bonus = bonus;
}

void gcCard::refreshPictures()
{
    if (!m_sheet)
        return;
    m_sheet->setBase(m_layers[kLayerBase], &m_layerTransforms[kLayerBase]);
    m_sheet->setBack(m_layers[kLayerBack], &m_layerTransforms[kLayerBack]);
    m_sheet->setTargetBack(m_layers[kLayerTargetBack], &m_layerTransforms[kLayerTargetBack]);
    refreshFace();
    m_sheet->setTargetBase(m_layers[kLayerTargetBase], &m_layerTransforms[kLayerTargetBase]);
    m_sheet->setBonus(m_layers[kLayerBonus], &m_layerTransforms[kLayerBonus]);
    m_sheet->setHighlight(m_layers[kLayerHighlight], &m_layerTransforms[kLayerHighlight]);
}

void gcCard::refreshBack()
{
    if (m_sheet)
        m_sheet->setBack(m_layers[kLayerBack], &m_layerTransforms[kLayerBack]);
}

bool gcCard::isFaceShowing() const
{
    // An open card turned by pi about y has cosine -1, counts as turned and shows its back; a
    // covered card turned the same way shows its face. Edge on, a cosine of exactly 0 counts as
    // turned.
    const bool turned = !(std::cos(m_transform.rotation.y) > 0.0f && std::cos(m_transform.rotation.x) > 0.0f);
    return m_info.open != turned;
}

void gcCard::draw()
{
    if (!isFaceShowing())
    {
        m_layers[kLayerBack].drawWithParents();
        if (m_info.isSpecial)
            m_layers[kLayerTargetBack].drawWithParents();
        return;
    }
    // A face seen from behind would be drawn mirrored: half a turn more
    // shows it the right way round.
    if (std::fabs(m_transform.rotation.y) >= kPi / 2.0f)
        m_transform.rotation.y += kPi;
    if (m_info.selected || m_info.hover)
        m_layers[kLayerHighlight].drawWithParents();
    m_layers[m_info.isSpecial ? kLayerTargetBase : kLayerBase].drawWithParents();
    m_layers[kLayerFace].drawWithParents();
    if (m_info.bonus)
        m_layers[kLayerBonus].drawWithParents();
}

int gcCard::hoverTest()
{
    if (m_info.flying || gGameContext::isInputLocked() || !isFaceShowing())
        return 0;
    // The early return above skips this line, so the flag keeps its last result while the card
    // flies, input is locked or the back shows.
    m_info.hover = isCursorOverMesh(&m_layers[kLayerBase]);
    return m_info.hover ? 1 : 0;
}

int gcCard::click(int)
{
    // A card showing its back keeps the hover it had when it was last open
    // (hover tests leave it alone), so the back itself refuses the click.
    if (m_info.flying || gGameContext::isInputLocked() || !m_info.hover || !isFaceShowing())
        return 0;
    // A selected card takes the click without the deck being told a second time.
    if (m_info.selected)
        return 1;
    return m_deck && m_deck->onCardClicked(this) ? 1 : 0;
}

int gcCard::update()
{
    m_flights.update();
    m_shakes.update();
    return 1;
}

void gcCard::flyTo(const gcFlyProperty& fly, const gcCardCallback& start, const gcCardCallback& end)
{
    // Empty callbacks are queued too, because each flight takes one entry from each queue;
    // skipping one would hand later flights the wrong entry.
    m_startQueue.push_back(start);
    m_endQueue.push_back(end);
    // The card jumps to the start place now, before the delay has passed. Only position and
    // rotation are taken from the record.
    m_transform.position = fly.start.position;
    m_transform.rotation = fly.start.rotation;
    const float delay = KCRandom::instance()->nextFloat(fly.delay.x, fly.delay.y);
    KES::KC_BOT_TRANSFORM* bot = createBotTransform(&m_transform, fly.target, fly.time, delay);
    // Appended before its start callback is set: without a delay that
    // callback runs at once and may start a chain that stops this card.
    m_flights.add(bot);
    bot->setFinishCallback(&m_endCallback);
    bot->setStartCallback(&m_startCallback);
}

void gcCard::stopFlights()
{
    // The callback queues are emptied first, so none of their entries can run while the flights
    // are being cleared.
    m_startQueue.clear();
    m_endQueue.clear();
    m_flights.clear();
}

int gcCard::onFlightStart(intptr_t value)
{
    gcCard* card = reinterpret_cast<gcCard*>(value);
    gGameContext::setInputLocked(true);
    card->m_info.flying = true;
    if (!card->m_startQueue.empty())
    {
        // Copied and popped before the call, because the callback may ask for another flight or
        // stop them all, which changes this queue.
        const gcCardCallback entry = card->m_startQueue.front();
        card->m_startQueue.pop_front();
        entry(card);
    }
    return 0;
}

int gcCard::onFlightEnd(intptr_t value)
{
    gcCard* card = reinterpret_cast<gcCard*>(value);
    gGameContext::setInputLocked(false);
    // Cleared before the end entry runs, so that callback sees a card at rest and may send it off
    // again.
    card->m_info.flying = false;
    if (!card->m_endQueue.empty())
    {
        const gcCardCallback entry = card->m_endQueue.front();
        card->m_endQueue.pop_front();
        entry(card);
    }
    return 0;
}

void gcCard::shake()
{
    // Running swings are told to finish before new ones start on the same coordinates.
    m_shakes.broadcast(KES::MSG_FINISH, 0.0f, 0.0f, 0.0f, 0);
    // The period is the shift divided by the speed: without a speed there is
    // no swing to make (it would write NaN into the position).
    const float speed = s_shake.speed;
    if (!(std::isfinite(speed) && speed != 0.0f))
        return;
    KES::KS_POINTf shift(s_shake.shift, 0.0f);
    // The shift is turned with the card, so a tilted card shakes along its own width. At angle 0,
    // a shift of 10 and a speed of 200 give x a period of 0.05 and y no swing.
    shift.rotate(m_transform.rotation.z);
    m_shakes.add(new KES::KC_BOT_SWING(&m_transform.position.x, shift.x, shift.x / speed, s_shake.damping));
    m_shakes.add(new KES::KC_BOT_SWING(&m_transform.position.y, shift.y, shift.y / speed, s_shake.damping));
}

KES::KS_TRANSFORM3 gcCard::storedTransform() const
{
    // Depth and the x and y turns come from the present transform; only x, y and the z angle are
    // the initial ones.
    KES::KS_TRANSFORM3 t = m_transform;
    t.position.x = m_initial.x;
    t.position.y = m_initial.y;
    t.rotation.z = m_initial.angle;
    return t;
}

KES::KS_POINTf cornerPosition(int corner)
{
    KES::KS_POINT size = gGameContext::getDesignSize();
    // An unset design size would put the far corners in the wrong place, so the default size steps
    // in.
    if (size.x <= 0 || size.y <= 0)
        size = KES::KS_POINT(gGameContext::kDesignWidth, gGameContext::kDesignHeight);
    if (corner < 0 || corner > 3)
        corner = int(KCRandom::instance()->nextInRange(0, 3));
    // On a 1000 by 800 screen, corner 1 is (1400, -400) and corner 2 is (-400, 1200).
    const float w = float(size.x), h = float(size.y);
    switch (corner)
    {
    case 0:
        return KES::KS_POINTf(-kCornerMargin, -kCornerMargin);
    case 1:
        return KES::KS_POINTf(w + kCornerMargin, -kCornerMargin);
    case 2:
        return KES::KS_POINTf(-kCornerMargin, h + kCornerMargin);
    default:
        return KES::KS_POINTf(w + kCornerMargin, h + kCornerMargin);
    }
}
