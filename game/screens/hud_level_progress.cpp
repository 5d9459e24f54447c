/*
 * Three progress HUDs driven by game events. Their constructors bind static handlers that cast
 * self back to the HUD and change its counts, and each change is then pushed to labels, animations
 * or a bar. The first keeps one running total of target cards, the bowling one keeps a count per
 * throw and draws its slots itself, and the bonus one gathers points towards a maximum. Undo
 * events run the opposite change, so each removal handler has to stay the mirror of its restore
 * handler.
 */
#include "game/screens/hud_level_progress.h"

#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/text_mesh.h"
#include "engine/gui/bot_lerp.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/progress_bar.h"
#include "game/logic/card.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/target_cards.h"

namespace
{
KES::G_ANIMATION* animationOf(KES::KC_GUI_OBJECT* widget)
{
    auto* image = dynamic_cast<KES::KC_GUI_IMAGE*>(widget);
    return image != nullptr ? image->getAnimation() : nullptr;
}

// Frames wrap around: with 11 frames, 12 shows frame 1. The count check also keeps the remainder
// from dividing by zero.
void showFrame(KES::G_ANIMATION* animation, int frame)
{
    if (animation == nullptr || animation->m_frameCount <= 0)
        return;
    animation->setFrame(frame % animation->m_frameCount);
}

void setLabelNumber(KES::KC_GUI_OBJECT* widget, int value)
{
    if (widget != nullptr && widget->getTypeId() == KES::kGuiTypeLabel)
        static_cast<KES::KC_GUI_WLABEL*>(widget)->setText(std::to_wstring(value));
}
} // namespace

gcHUD_LevelProgress::gcHUD_LevelProgress()
{
    bindGameEvent<kEventLevelStarted>(*this, this, &gcHUD_LevelProgress::onLevelStarted);
    bindGameEvent<kEventPairRemoved>(*this, this, &gcHUD_LevelProgress::onPairRemoved);
    bindGameEvent<kEventPairRestored>(*this, this, &gcHUD_LevelProgress::onPairRestored);
    bindGameEvent<kEventCardToOpenPile>(*this, this, &gcHUD_LevelProgress::onCardToOpenPile);
    bindGameEvent<kEventOpenPileCardRestored>(*this, this, &gcHUD_LevelProgress::onOpenPileCardRestored);
}

void gcHUD_LevelProgress::onOpen()
{
    m_animation = animationOf(widget(1));
}

// The only place that moves m_counter by an amount, so the label follows each change. The reset
// comes after the play block and therefore wins when the total is 0 or less.
void gcHUD_LevelProgress::changeBy(int amount, bool play)
{
    m_counter += amount;
    if (play && m_animation != nullptr)
    {
        m_animation->setFrame(0);
        m_animation->play();
    }
    // Back to no target removed (an undo, a new level): the star is empty
    // again, not left lit from the last removal.
    if (m_counter <= 0 && m_animation != nullptr)
    {
        m_animation->stop();
        m_animation->setFrame(0);
    }
    setLabelNumber(widget(2), m_counter);
}

void gcHUD_LevelProgress::onLevelStarted(void* self)
{
    auto* hud = static_cast<gcHUD_LevelProgress*>(self);
    hud->m_counter = 0;
    // A change of 0 leaves the count alone but rewrites the label as 0 and empties the star.
    hud->changeBy(0, false);
}

void gcHUD_LevelProgress::onPairRemoved(void* self, gcCard* a, gcCard* b)
{
    // A pair may hold no target card; n is then 0 and the animation is not restarted.
    const int n = targetCardCount(a, b);
    static_cast<gcHUD_LevelProgress*>(self)->changeBy(n, n > 0);
}

void gcHUD_LevelProgress::onPairRestored(void* self, gcCard* a, gcCard* b)
{
    static_cast<gcHUD_LevelProgress*>(self)->changeBy(-targetCardCount(a, b), false);
}

void gcHUD_LevelProgress::onCardToOpenPile(void* self, gcCard* card)
{
    // A single card goes through the pair count with null as its partner, here and when it is
    // restored.
    const int n = targetCardCount(card, nullptr);
    static_cast<gcHUD_LevelProgress*>(self)->changeBy(n, n > 0);
}

void gcHUD_LevelProgress::onOpenPileCardRestored(void* self, gcCard* card)
{
    static_cast<gcHUD_LevelProgress*>(self)->changeBy(-targetCardCount(card, nullptr), false);
}

gcHUD_LevelProgress_Bowling::gcHUD_LevelProgress_Bowling()
{
    bindGameEvent<kEventLevelStarted>(*this, this, &gcHUD_LevelProgress_Bowling::onLevelStarted);
    bindGameEvent<kEventAddDeckExhausted>(*this, this, &gcHUD_LevelProgress_Bowling::onAddDeckExhausted);
    bindGameEvent<kEventPairRemoved>(*this, this, &gcHUD_LevelProgress_Bowling::onPairRemoved);
    bindGameEvent<kEventPairRestored>(*this, this, &gcHUD_LevelProgress_Bowling::onPairRestored);
}

void gcHUD_LevelProgress_Bowling::onGuiLoaded(const pugi::xml_node&)
{
    // The slot image is kept hidden so that the normal window pass skips it; draw shows it only
    // while it paints the slots.
    m_slotImage = dynamic_cast<KES::KC_GUI_IMAGE*>(widget(2));
    if (m_slotImage != nullptr)
        m_slotImage->setVisible(false);
}

void gcHUD_LevelProgress_Bowling::onSettings(const pugi::xml_node& element)
{
    gcHUD_Base::onSettings(element);
    m_scoreShift = KES::KS_POINTf::KS_POINTfText(element.attribute("score_shift").as_string(""));
    m_font.load(element.child("font_score"), gGameContext::getFontManager());
}

void gcHUD_LevelProgress_Bowling::onOpen()
{
    m_animation = animationOf(widget(1));
}

void gcHUD_LevelProgress_Bowling::showSum()
{
    int sum = 0;
    for (int t : m_throws)
        sum += t;
    showFrame(m_animation, sum);
}

void gcHUD_LevelProgress_Bowling::onLevelStarted(void* self)
{
    auto* hud = static_cast<gcHUD_LevelProgress_Bowling*>(self);
    // A level starts with one throw at 0. The second slot gets a number only when
    // onAddDeckExhausted opens another throw.
    hud->m_throws.assign(1, 0);
    hud->m_slots = 2;
    hud->showSum();
}

void gcHUD_LevelProgress_Bowling::onAddDeckExhausted(void* self)
{
    // Later removals count towards the new throw. It adds 0 to the sum, so the shown frame needs
    // no update.
    static_cast<gcHUD_LevelProgress_Bowling*>(self)->m_throws.push_back(0);
}

void gcHUD_LevelProgress_Bowling::onPairRemoved(void* self, gcCard* a, gcCard* b)
{
    auto* hud = static_cast<gcHUD_LevelProgress_Bowling*>(self);
    // A removal can arrive before any level start has created a throw, and back() on an empty
    // vector is undefined.
    if (hud->m_throws.empty())
        hud->m_throws.push_back(0);
    hud->m_throws.back() += targetCardCount(a, b);
    hud->showSum();
}

void gcHUD_LevelProgress_Bowling::onPairRestored(void* self, gcCard* a, gcCard* b)
{
    auto* hud = static_cast<gcHUD_LevelProgress_Bowling*>(self);
    if (hud->m_throws.empty())
        return;
    hud->m_throws.back() -= targetCardCount(a, b);
    hud->showSum();
}

// Draws the window first and then stamps the single slot image once per slot by moving its
// transform. With a home of (10, 20) and a shift of (40, 0) the slots land at x 10 and 50.
void gcHUD_LevelProgress_Bowling::draw()
{
    KCWindow::draw();
    if (m_slotImage == nullptr || !m_shown)
        return;
    KES::KS_TRANSFORM3* transform = m_slotImage->getTransform();
    // Copied by value, since the loop overwrites the transform's position. Each offset is taken
    // from this copy, so steps do not add up from slot to slot.
    const KES::KS_VECTOR3f home = transform->position;
    m_slotImage->setVisible(true);
    for (int i = 0; i < m_slots; ++i)
    {
        const float dx = float(i) * m_scoreShift.x;
        const float dy = float(i) * m_scoreShift.y;
        transform->setPositionXY(home.x + dx, home.y + dy);
        m_slotImage->drawTree();
        // A slot without a throw yet is drawn without a number.
        if (m_font.hasFont() && size_t(i) < m_throws.size())
        {
            // The slot's place on screen: its own position under the
            // window's moving transform.
            float x = transform->position.x;
            float y = transform->position.y;
            for (KES::KS_TRANSFORM3* parent = transform->parent; parent != nullptr; parent = parent->parent)
            {
                x += parent->position.x;
                y += parent->position.y;
            }
            m_font.font->setColor(m_font.color);
            m_font.font->setHotSpot(m_font.hotSpot);
            m_font.font->drawFormat(x, y, L"%i", m_throws[size_t(i)]);
        }
    }
    // Both must be undone: a moved home would shift the slots further on each draw, and a visible
    // image would be drawn again by the next window pass.
    transform->setPositionXY(home.x, home.y);
    m_slotImage->setVisible(false);
}

// A removed pair and a single card sent to the open pile are each worth one point, whatever the
// cards are. This HUD also listens for the bonus event that its own addPoint sends.
gcHUD_LevelProgress_Bonus::gcHUD_LevelProgress_Bonus()
{
    bindGameEvent<kEventPairRemoved>(*this, this, &gcHUD_LevelProgress_Bonus::onAdd);
    bindGameEvent<kEventCardToOpenPile>(*this, this, &gcHUD_LevelProgress_Bonus::onAddOne);
    bindGameEvent<kEventPairRestored>(*this, this, &gcHUD_LevelProgress_Bonus::onRemove);
    bindGameEvent<kEventOpenPileCardRestored>(*this, this, &gcHUD_LevelProgress_Bonus::onRemoveOne);
    bindGameEvent<kEventAddDeckTakeBegins>(*this, this, &gcHUD_LevelProgress_Bonus::onTakeBegins);
    bindGameEvent<kEventAddDeckTakeUndone>(*this, this, &gcHUD_LevelProgress_Bonus::onTakeUndone);
    bindGameEvent<kEventLevelStarted>(*this, this, &gcHUD_LevelProgress_Bonus::onLevelStarted);
    bindGameEvent<kEventBonusPoints>(*this, this, &gcHUD_LevelProgress_Bonus::onBonusWon);
    bindGameEvent<kEventLevelComplete>(*this, this, &gcHUD_LevelProgress_Bonus::onLevelComplete);
}

void gcHUD_LevelProgress_Bonus::onSettings(const pugi::xml_node& element)
{
    m_settings.loadFromXml(element);
    KES::KC_GUI_OBJECT* bonusLabel = widget(1);
    if (bonusLabel != nullptr && bonusLabel->getTypeId() == KES::kGuiTypeLabel)
        static_cast<KES::KC_GUI_WLABEL*>(bonusLabel)->setTextUtf8(m_settings.get("bonus").getText());
}

void gcHUD_LevelProgress_Bonus::onGuiLoaded(const pugi::xml_node&)
{
    KES::KC_GUI_OBJECT* label = widget(0);
    m_pointsLabel = label != nullptr && label->getTypeId() == KES::kGuiTypeLabel
                        ? static_cast<KES::KC_GUI_WLABEL*>(label)
                        : nullptr;
    KES::KC_GUI_OBJECT* bar = widget(2);
    m_bar = bar != nullptr && bar->getTypeId() == KES::kGuiTypeProgressBar
                ? static_cast<KES::KC_GUI_PROGRESS_BAR*>(bar)
                : nullptr;
}

void gcHUD_LevelProgress_Bonus::onUpdate()
{
    m_fill.update();
}

// The user pointer of this callback is the bar itself, not the HUD, which is why refresh creates
// the fill only when there is a bar.
void gcHUD_LevelProgress_Bonus::setBarPercent(void* bar, float* percent)
{
    static_cast<KES::KC_GUI_PROGRESS_BAR*>(bar)->setPercent(*percent);
}

void gcHUD_LevelProgress_Bonus::refresh()
{
    const int max = maxPoints();
    // 3 points of 10 give 30 percent. A maximum of 0 or less gives 0 instead of a division by
    // zero.
    m_targetPercent = max > 0 ? float(m_points) / float(max) * 100.0f : 0.0f;
    // The fill eases from wherever it stands now, also halfway through an
    // earlier fill, so a quick run of points never makes the bar jump back.
    m_fill.clear();
    if (m_bar != nullptr)
    {
        float seconds = m_settings.get("fill_time").getFloat();
        // A missing, negative or unreadable time fills at once (a NaN
        // duration would never end and leave the bar empty).
        if (!(seconds > 0.0f))
            seconds = 0.0f;
        m_fill.add(new KCBot_LerpTick<float>(seconds, m_bar->getPercent(), m_targetPercent, m_bar,
                                             &gcHUD_LevelProgress_Bonus::setBarPercent, 0.0f));
    }
    // The label shows the streak since the last draw, not the points that fill the bar.
    if (m_pointsLabel != nullptr)
        m_pointsLabel->setText(std::to_wstring(m_pending));
}

// Refusing points on a full bar is what limits the bonus event to one per level: the bar also
// ignores removals and draws until levelStarted resets it. With a maximum of 0 it counts as full
// from the start, so no point is added and no bonus sent.
void gcHUD_LevelProgress_Bonus::addPoint()
{
    if (isFull())
        return;
    ++m_pending;
    ++m_points;
    if (isFull())
        if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
            dispatcher->sendUnsigned(kEventBonusPoints, m_settings.get("bonus").getUint());
    refresh();
}

void gcHUD_LevelProgress_Bonus::removePoint()
{
    if (m_points == 0 || isFull())
        return;
    --m_pending;
    --m_points;
    refresh();
}

// A draw ends the streak. It costs the streak's points unless the streak is longer than the save
// limit: with a limit of 5 and 8 points, a streak of 3 leaves 5 points, while a streak of 6 leaves
// all 8.
void gcHUD_LevelProgress_Bonus::takeBegins()
{
    if (isFull())
        return;
    if (savePoints() >= m_pending)
        m_points -= m_pending;
    // The length is stored whether or not points were lost, so takeUndone can repeat the same
    // comparison and know which case it is reversing.
    m_history.push_back(m_pending);
    m_pending = 0;
    refresh();
}

void gcHUD_LevelProgress_Bonus::takeUndone()
{
    if (isFull() || m_history.empty())
        return;
    const int lost = m_history.back();
    // The test must match the one in takeBegins. A streak of 3 under a limit of 5 lost its points,
    // so they are added back one by one, restoring the pending count too. A streak of 6 kept its
    // points, so only the pending count returns; adding points would count them twice.
    if (savePoints() >= lost)
    {
        for (int i = 0; i < lost; ++i)
            addPoint();
    }
    else
    {
        m_pending = lost;
        refresh();
    }
    m_history.pop_back();
}

void gcHUD_LevelProgress_Bonus::levelStarted()
{
    m_history.clear();
    // Winning the bonus hides this label, so a new level has to bring it back.
    if (m_pointsLabel != nullptr)
        m_pointsLabel->setVisible(true);
    m_points = 0;
    m_pending = 0;
    refresh();
    if (KES::KC_GUI_OBJECT* burst = widget(3))
    {
        // The burst may still be showing from a bonus won in the previous level.
        burst->setVisible(false);
        if (KES::G_ANIMATION* animation = animationOf(burst))
            animation->stop();
    }
}

void gcHUD_LevelProgress_Bonus::onAdd(void* self, gcCard*, gcCard*)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->addPoint();
}
void gcHUD_LevelProgress_Bonus::onAddOne(void* self, gcCard*)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->addPoint();
}
void gcHUD_LevelProgress_Bonus::onRemove(void* self, gcCard*, gcCard*)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->removePoint();
}
void gcHUD_LevelProgress_Bonus::onRemoveOne(void* self, gcCard*)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->removePoint();
}
void gcHUD_LevelProgress_Bonus::onTakeBegins(void* self)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->takeBegins();
}
void gcHUD_LevelProgress_Bonus::onTakeUndone(void* self)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->takeUndone();
}
void gcHUD_LevelProgress_Bonus::onLevelStarted(void* self)
{
    static_cast<gcHUD_LevelProgress_Bonus*>(self)->levelStarted();
}

void gcHUD_LevelProgress_Bonus::onBonusWon(void* self, unsigned)
{
    auto* hud = static_cast<gcHUD_LevelProgress_Bonus*>(self);
    const std::string& effect = hud->m_settings.get("particle_win").getText();
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        if (!effect.empty())
            effects->start(effect);
    if (KES::KC_GUI_OBJECT* burst = hud->widget(3))
    {
        burst->setVisible(true);
        if (KES::G_ANIMATION* animation = animationOf(burst))
        {
            // Rewinding first makes the burst play from its beginning each time.
            animation->setFrame(0);
            animation->play();
        }
    }
    if (hud->m_pointsLabel != nullptr)
        hud->m_pointsLabel->setVisible(false);
}

void gcHUD_LevelProgress_Bonus::onLevelComplete(void* self)
{
    const std::string& effect =
        static_cast<gcHUD_LevelProgress_Bonus*>(self)->m_settings.get("particle_win").getText();
    // Ends the effect that onBonusWon started under the same name; an empty name means none was
    // configured.
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        if (!effect.empty())
            effects->stop(effect);
}
