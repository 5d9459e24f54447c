/*
 * Runs the stock, the slots it deals onto and the store of removed slot cards, and keeps the
 * deck's open card in step with them. A click on the stock does not deal by itself but asks the
 * play host for an action; game events drive pair removal and the undo steps. Cards travel as
 * entries between piles, and the source kept in each entry decides where undo and restart send
 * them. m_piles lists the same piles in drawing order and holds raw pointers, so it is rebuilt
 * whenever the slot row changes and sorted again after moves that start flights.
 */
#include "game/logic/cards_deck.h"

#include <algorithm>
#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/gui/label.h"
#include "engine/gui/widget_xml.h"
#include "game/logic/card.h"
#include "game/logic/deck.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/gameplay_settings.h"
#include "game/logic/play_host.h"
#include "game/logic/required_xml.h"

namespace
{
// A missing attribute yields the fallback. The callers pass the current value, so an incomplete
// element changes just the points it names.
KES::KS_POINTf pointOf(const pugi::xml_node& node, const char* name, const KES::KS_POINTf& fallback)
{
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
        return fallback;
    KES::KS_POINTf point;
    point.setFromText(attribute.as_string(""));
    return point;
}
} // namespace

gcCardsDeck::gcCardsDeck(gcDeck* deck) : m_deck(deck)
{
    bindGameEvent<kEventPairRemoved>(*this, this, &gcCardsDeck::onPairRemoved);
    bindGameEvent<kEventPairRestored>(*this, this, &gcCardsDeck::onPairRestored);
    bindGameEvent<kEventCardToOpenPile>(*this, this, &gcCardsDeck::onCardToOpenPile);
    bindGameEvent<kEventOpenPileCardRestored>(*this, this, &gcCardsDeck::onOpenPileCardRestored);
    bindGameEvent<kEventPropertyChanged>(*this, this, &gcCardsDeck::onPropertyChanged);
    bindGameEvent<kEventAddDeckTakeUndone>(*this, this, &gcCardsDeck::onTakeUndone);
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        d->addListener(this);
    // Puts the add pile and the abyss in the drawing list before there are any slots.
    rebuildPileList();
}

gcCardsDeck::~gcCardsDeck()
{
    // The label is not in a GUI root; it is ours alone.
    delete m_label;
}

void gcCardsDeck::loadSettings()
{
    const std::string name = gcGameplaySettings::documentName();
    pugi::xml_document* document = requireXml(name);
    if (!document)
        return;
    // The nodes are handles into the document, so the settings are read before it is released.
    loadSettingsFrom(gcGameplaySettings::root(*document).child("cards_deck"));
    releaseXml(document);
}

void gcCardsDeck::loadSettingsFrom(const pugi::xml_node& cardsDeck)
{
    if (pugi::xml_node property = cardsDeck.child("property"))
    {
        m_centre = pointOf(property, "pos", m_centre);
        m_slotOffset = pointOf(property, "offset_slots", m_slotOffset);
        m_slotStep = pointOf(property, "offset_between_slots", m_slotStep);
    }
    m_addPile.loadFromXml(cardsDeck.child("deck"));
    // This changes the template alone. Slots copy it when setSlotCount creates them, so slots that
    // already exist keep their old settings.
    m_slotTemplate.loadFromXml(cardsDeck.child("slot"));
    m_abyss.loadFromXml(cardsDeck.child("abyss"));

    loadGuiFromXml(&m_shuffleGui, cardsDeck.child("GUI_Shuffle"));
    loadGuiFromXml(&m_finishGui, cardsDeck.child("GUI_Finish"));
    delete m_label;
    // Cleared because the new element may have no WLABEL; the deleted pointer would otherwise be
    // used by refreshLabel and deleted again.
    m_label = nullptr;
    if (pugi::xml_node labelNode = cardsDeck.child("WLABEL"))
        m_label = dynamic_cast<KES::KC_GUI_WLABEL*>(createLabelFromXml(labelNode));
    const KCStringTable* table = gGameContext::getStringTable();
    localizeGui(m_shuffleGui.getRoot(), table);
    localizeGui(m_finishGui.getRoot(), table);
    parentGui();
    layout();
    refreshLabel();
}

void gcCardsDeck::parentGui()
{
    // With the add pile's back as parent, both GUIs and the label follow the pile when layout
    // moves it.
    KES::KS_TRANSFORM3* back = m_addPile.getTransform();
    for (KCGuiRoot* root : {&m_shuffleGui, &m_finishGui})
        if (root->getRoot() && root->getRoot()->getTransform())
            root->getRoot()->getTransform()->parent = back;
    if (m_label && m_label->getTransform())
        m_label->getTransform()->parent = back;
}

void gcCardsDeck::loadResources()
{
    loadSettings();
    acquireTextures();
}

void gcCardsDeck::acquireTextures()
{
    // The abyss is left out because draw does not show its back picture.
    m_addPile.loadResources();
    m_slotTemplate.loadResources();
    for (auto& slot : m_slots)
        slot->loadResources();
    m_shuffleGui.loadResources();
    m_finishGui.loadResources();
    // The counter's tree: the file may hang a caption under it.
    if (m_label)
        m_label->loadResourcesTree();
}

void gcCardsDeck::releaseResources()
{
    m_addPile.releaseResources();
    m_slotTemplate.releaseResources();
    for (auto& slot : m_slots)
        slot->releaseResources();
    m_shuffleGui.releaseResources();
    m_finishGui.releaseResources();
    if (m_label)
        m_label->releaseResourcesTree();
}

void gcCardsDeck::startLevel(int stockCount, const std::list<int>& values, int reservePiles)
{
    // The first deal through the stock counts as a pass, so the limit is at least 1 even when no
    // reserve piles are given.
    m_passLimit = std::max(1, reservePiles);
    m_levelValues = values;
    buildAddPile(stockCount);
    m_passes = 1;
    refreshLabel();
    m_disabled = false;
    // The chain rule needs an open card from the start, so one is dealt here. Under other rules
    // the slots stay empty until the first take.
    if (m_deck && m_deck->getRule() == gcDeck::kChainRule)
        take();
}

void gcCardsDeck::buildAddPile(int count)
{
    // Clearing drops the entries; the card objects themselves are not deleted here.
    m_addPile.clearCards();
    m_abyss.clearCards();
    for (auto& slot : m_slots)
        slot->clearCards();
    if (!m_deck)
        return;
    std::vector<gcCard*> made;
    for (int k = 0; k < count; ++k)
    {
        gcCardInfo info;
        info.id = 10001 + k;
        info.zLayer = k + 1;
        // When the values run out, the remaining cards keep the default value of gcCardInfo.
        if (!m_levelValues.empty())
        {
            info.value = m_levelValues.front();
            m_levelValues.pop_front();
        }
        gcCard* card = m_deck->newCard();
        card->setInfo(info);
        made.push_back(card);
    }
    // Pushed in reverse so that the first card made ends on top and is dealt first: a count of 3
    // pushes ids 10003, 10002, 10001.
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        m_addPile.pushCard(*it);
}

std::vector<gcCard*> gcCardsDeck::take()
{
    std::vector<gcCard*> moved;
    KCEventDispatcher* d = gGameContext::getEventDispatcher();
    if (m_addPile.count() == 0 && gcPlayHost::get()->isLevelLoaded())
    {
        if (d)
            postGameEvent<kEventAddDeckExhausted>(*d);
        return moved;
    }
    if (d)
        postGameEvent<kEventAddDeckTakeBegins>(*d);
    // Deals one card to each slot in order until the stock runs out: two cards and three slots
    // fill slots 0 and 1. setOpenCard runs for each card dealt, so the last one stays the open
    // card.
    for (auto& slot : m_slots)
    {
        gcCard* card = m_addPile.moveTopTo(*slot);
        if (!card)
            break;
        if (m_deck)
            m_deck->setOpenCard(card);
        moved.push_back(card);
        if (m_addPile.count() == 0)
            break;
    }
    if (d)
        postGameEvent<kEventAddDeckTakeDone>(*d);
    sortPiles();
    refreshLabel();
    return moved;
}

bool gcCardsDeck::recycle()
{
    // Passes start at 1, so a limit of 3 allows two recycles, at 1 and at 2, and refuses the
    // third.
    if (!m_deck || m_deck->getRule() != gcDeck::kPairsRule || m_passes >= m_passLimit)
        return false;
    ++m_passes;
    refreshLabel();
    returnSlotCards();
    return true;
}

bool gcCardsDeck::returnSlotCards()
{
    for (auto& slot : m_slots)
    {
        if (slot->count() == 0)
            continue;
        // One slot is emptied per call, and the done callback calls this method again for the
        // next. With 2, 0 and 1 cards in three slots, the first call sends slot 0, the second slot
        // 2, and the third finds nothing and returns false.
        slot->moveAllTo(m_addPile, this, &gcCardsDeck::onSlotCardsReturned);
        sortPiles();
        refreshLabel();
        return true;
    }
    sortPiles();
    refreshLabel();
    return false;
}

void gcCardsDeck::onSlotCardsReturned(void* object)
{
    gcCardsDeck* self = static_cast<gcCardsDeck*>(object);
    // False means that no slot had cards left to send, so the round is over; under the chain rule
    // a new open card is then dealt.
    if (!self->returnSlotCards() && self->m_deck && self->m_deck->getRule() == gcDeck::kChainRule)
        self->take();
}

void gcCardsDeck::undoRecycle()
{
    // Cards that recycle sent here carry their slot as source and fly back to it, while those
    // pushed by buildAddPile have none and stay. Call this after a recycle, since the pass count
    // is lowered without a check.
    m_addPile.returnAll();
    --m_passes;
    refreshLabel();
}

void gcCardsDeck::restart()
{
    m_passes = 1;
    refreshLabel();
    // Cards that came from the board through flyCardIn have no source and do not belong in the
    // stock. They are dropped before the slots are sent back; cards dealt from the add pile have a
    // source and remain.
    if (m_deck && m_deck->getRule() == gcDeck::kChainRule && !m_slots.empty())
        m_slots[0]->removeSourceless();
    m_abyss.moveAllInstant(m_addPile);
    returnSlotCards();
}

std::vector<gcCard*> gcCardsDeck::topCards() const
{
    std::vector<gcCard*> cards;
    for (const auto& slot : m_slots)
        if (gcCard* card = slot->top())
            cards.push_back(card);
    return cards;
}

gcCard* gcCardsDeck::firstTopCard() const
{
    for (const auto& slot : m_slots)
        if (gcCard* card = slot->top())
            return card;
    return nullptr;
}

bool gcCardsDeck::click(int button)
{
    if (button != 1)
        return false;
    // Disabling blocks just the stock; clicks still reach the slots. An empty add pile is accepted
    // too, so the action also runs when there is nothing left to deal.
    if (m_addPile.isPointerOver() && !m_disabled)
    {
        gcPlayHost::get()->doAction("level_take_from_add_deck");
        return true;
    }
    for (auto& slot : m_slots)
        if (slot->click(1))
            return true;
    return false;
}

bool gcCardsDeck::hoverTest()
{
    for (auto& slot : m_slots)
        if (slot->hoverTest())
            return true;
    return false;
}

void gcCardsDeck::update()
{
    for (auto& slot : m_slots)
        slot->update();
    m_addPile.update();
    m_abyss.update();
}

void gcCardsDeck::draw()
{
    // Backs, GUI and label are drawn before the cards, so a card in flight passes over them. An
    // empty stock shows the finish GUI on the last pass and the shuffle GUI before that.
    m_addPile.drawBack();
    for (auto& slot : m_slots)
        slot->drawBack();
    if (m_addPile.count() == 0)
        (m_passes == m_passLimit ? m_finishGui : m_shuffleGui).draw();
    if (m_label)
        m_label->drawTree();
    for (gcCardPile* pile : m_piles)
        pile->draw();
}

std::wstring gcCardsDeck::labelText() const
{
    if (m_deck && m_deck->getRule() == gcDeck::kChainRule)
        return std::to_wstring(m_addPile.count());
    // Recycles left: a limit of 3 on the first pass shows 2. The chain rule shows the cards left
    // in the stock instead.
    return std::to_wstring(m_passLimit - m_passes);
}

void gcCardsDeck::refreshLabel()
{
    if (m_label)
        m_label->setText(labelText());
}

void gcCardsDeck::refreshSlotCount()
{
    const bool chain = m_deck && m_deck->getRule() == gcDeck::kChainRule;
    setSlotCount(chain ? 1 : gcPlayHost::get()->getSlotsAmount());
}

void gcCardsDeck::setSlotCount(int count)
{
    count = std::max(0, count);
    if (count == slotCount())
        return;
    while (slotCount() < count)
        m_slots.push_back(std::make_unique<gcCardPile>(m_slotTemplate));
    while (slotCount() > count)
        m_slots.pop_back();
    // Must come before sortPiles, which follows the raw pointers in m_piles: those of slots just
    // removed would dangle.
    rebuildPileList();
    layout();
    sortPiles();
}

void gcCardsDeck::rebuildPileList()
{
    m_piles.clear();
    m_piles.push_back(&m_addPile);
    m_piles.push_back(&m_abyss);
    for (auto& slot : m_slots)
        m_piles.push_back(slot.get());
}

void gcCardsDeck::layout()
{
    const float n = float(m_slots.size());
    // Centres the span from the add pile to the last slot on m_centre. With centre x 400, offset
    // 50, step 100 and three slots, the span is 350, the add pile goes to 225 and the slots to
    // 375, 475 and 575.
    const KES::KS_POINTf addPlace = m_centre.minus(m_slotOffset.plus(m_slotStep.times(n)).dividedBy(2.0f));
    m_addPile.setPosition(addPlace);
    for (size_t k = 1; k <= m_slots.size(); ++k)
        m_slots[k - 1]->setPosition(addPlace.plus(m_slotOffset).plus(m_slotStep.times(float(k))));
}

void gcCardsDeck::sortPiles()
{
    if (m_piles.size() < 2)
        return;
    // Moves piles whose top card is flying to the end of the list, where draw paints them over the
    // rest. The first loop lowers i past flying piles already at the end; empty piles do not stop
    // it.
    auto topFlies = [](const gcCardPile* pile) { return pile->top() && pile->top()->isFlying(); };
    int i = int(m_piles.size()) - 1;
    for (int k = i; k >= 0; --k)
    {
        const gcCardPile* pile = m_piles[size_t(k)];
        if (!pile->top())
            continue;
        if (!topFlies(pile))
            break;
        --i;
    }
    int j = 0;
    while (j < i)
    {
        if (topFlies(m_piles[size_t(j)]))
        {
            // j stays put because the pile swapped in has not been tested yet. For A flying, B and
            // C at rest, A and C change places and the list becomes C, B, A. Piles at rest may
            // change order among themselves; m_slots is not touched.
            std::swap(m_piles[size_t(j)], m_piles[size_t(i)]);
            --i;
        }
        else
        {
            ++j;
        }
    }
}

void gcCardsDeck::onPairRemoved(void* object, gcCard* a, gcCard* b)
{
    gcCardsDeck* self = static_cast<gcCardsDeck*>(object);
    // This also shifts cards already in the abyss to the corner. The pair moved below keeps its
    // place on the screen, since moveCardTo sets no position.
    self->m_abyss.setPosition(cornerPosition(-1));
    for (gcCard* card : {a, b})
    {
        for (auto& slot : self->m_slots)
            if (slot->contains(card))
            {
                // The abyss entry gets this slot as its source, which onPairRestored relies on. A
                // card that lies in no slot is skipped.
                slot->moveCardTo(card, self->m_abyss);
                break;
            }
    }
}

void gcCardsDeck::onPairRestored(void* object, gcCard* a, gcCard* b)
{
    gcCardsDeck* self = static_cast<gcCardsDeck*>(object);
    // returnCard does nothing for a card the abyss does not hold, so both can be passed without
    // asking where they came from.
    self->m_abyss.returnCard(a);
    self->m_abyss.returnCard(b);
    self->sortPiles();
}

void gcCardsDeck::onCardToOpenPile(void* object, gcCard* card)
{
    gcCardsDeck* self = static_cast<gcCardsDeck*>(object);
    if (!self->m_slots.empty())
        self->m_slots[0]->flyCardIn(card, KES::KS_VECTOR3f(0.0f, 0.0f, 6.0f));
}

void gcCardsDeck::onOpenPileCardRestored(void* object, gcCard*)
{
    gcCardsDeck* self = static_cast<gcCardsDeck*>(object);
    if (self->m_slots.empty())
        return;
    // The event's card is not compared: the top entry is dropped, and the card beneath it, or null
    // if none is left, becomes the open card.
    self->m_slots[0]->popTop();
    if (self->m_deck)
        self->m_deck->setOpenCard(self->m_slots[0]->top());
}

void gcCardsDeck::onTakeUndone(void* object)
{
    gcCardsDeck* self = static_cast<gcCardsDeck*>(object);
    for (auto& slot : self->m_slots)
        slot->moveTopTo(self->m_addPile);
    // Under the chain rule the open card is the top of slot 0, which changed when the dealt card
    // went back.
    if (self->m_deck && self->m_deck->getRule() == gcDeck::kChainRule && !self->m_slots.empty())
        self->m_deck->setOpenCard(self->m_slots[0]->top());
    self->sortPiles();
    self->refreshLabel();
}

void gcCardsDeck::onPropertyChanged(void* object, const std::string& name, KES::gPlist*)
{
    if (name == "player_slots_amount")
        static_cast<gcCardsDeck*>(object)->refreshSlotCount();
}
