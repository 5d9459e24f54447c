/*
 * Drives a window through its effects with timed bots. show and hide fill m_tweens with the bots
 * that move, fade or tint, plus a sleep bot whose callback marks the end; update runs them, and
 * that callback reaches onShowFinished or onHideFinished through a static trampoline. m_busy spans
 * each effect, holds back pointer input and makes an unforced close wait. Each stage calls the
 * subclass hook first and the matching phase callback second.
 */
#include "engine/gui/window.h"

#include "engine/core/lifecycle.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/bot_lerp.h"
#include "engine/gui/engine_object.h"
#include "engine/gui/gui_input.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/tween_bots.h"
#include "engine/gui/tween_color_bot.h"

using KES::KS_GUI_EVENT;

KCWindow::KCWindow() : m_guiRoot(new KCGuiRoot()), m_currentTransform(new KES::KS_TRANSFORM3_AUTO())
{
    KES::KC_GUI_OBJECT* root = m_guiRoot->getRoot();
    root->setOwner(this);
    root->getTransform()->parent = m_currentTransform;
    // Plain function pointers can't carry an object, so the window's address travels as an
    // integer. The tweens are given pointers to these two members, so they must outlive the
    // tweens.
    m_hideFinishedCallback.m_function = &KCWindow::hideFinishedTrampoline;
    m_hideFinishedCallback.m_userValue = reinterpret_cast<intptr_t>(this);
    m_hideFinishedCallback.m_name = "window_hide_finished";
    m_showFinishedCallback.m_function = &KCWindow::showFinishedTrampoline;
    m_showFinishedCallback.m_userValue = reinterpret_cast<intptr_t>(this);
    m_showFinishedCallback.m_name = "window_show_finished";
}

KCWindow::~KCWindow()
{
    // Bots and tweens point into the widget tree, the transforms and the
    // background, so they go first.
    m_tweens.clear();
    m_bots.clear();
    m_eventObjects.clear();
    delete m_background;
    m_background = nullptr;
    // Its root transform points at m_currentTransform, so the tree goes before the transform.
    delete m_guiRoot;
    m_guiRoot = nullptr;
    delete m_currentTransform;
    m_currentTransform = nullptr;
}

void KCWindow::load(const pugi::xml_node& element)
{
    readXml(element);
    layout();
}

void KCWindow::layout()
{
    // Overrides whatever relative position was read, so it must come before rx and ry are taken.
    if (m_positionType == kPositionMiddle)
        m_position.setRelative(0.5f, 0.5f);
    const float rx = m_position.relative.x;
    const float ry = m_position.relative.y;

    // Each start lies twice the window's own coordinate away from its place. Centred at 0.5, a
    // move up starts at y = 3 * 0.5 = 1.5 and a move down at -0.5, both 1.0 from the goal. At
    // coordinate 0 the start and the goal coincide and nothing moves.
    switch (m_openType)
    {
    case kEffectMoveUp:
        m_openFrom.setRelative(rx, 3.0f * ry);
        break;
    case kEffectMoveDown:
        m_openFrom.setRelative(rx, -ry);
        break;
    case kEffectMoveLeft:
        m_openFrom.setRelative(3.0f * rx, ry);
        break;
    case kEffectMoveRight:
        m_openFrom.setRelative(-rx, ry);
        break;
    default:
        m_openFrom.assign(m_position);
        break;
    }

    // Mirrors the table above, so the window leaves in the direction its effect names: up from 0.5
    // ends at -0.5.
    switch (m_closeType)
    {
    case kEffectMoveUp:
        m_closeTo.setRelative(rx, -ry);
        break;
    case kEffectMoveDown:
        m_closeTo.setRelative(rx, 3.0f * ry);
        break;
    case kEffectMoveLeft:
        m_closeTo.setRelative(-rx, ry);
        break;
    case kEffectMoveRight:
        m_closeTo.setRelative(3.0f * rx, ry);
        break;
    default:
        m_closeTo.assign(m_position);
        break;
    }

    m_currentTransform->setRelative(m_openFrom.relative.x, m_openFrom.relative.y);
}

void KCWindow::callPhase(int index)
{
    const PhaseSlot& slot = m_phases[index];
    if (slot.function)
        slot.function(slot.user, this);
}

void KCWindow::show(bool instant)
{
    if (m_shown)
        return;
    // Cleared before the hooks, so tweens that onShowBegin adds are kept.
    m_tweens.clear();
    onShowBegin();
    callPhase(kPhaseShowBegin);
    m_hidden = false;
    m_shown = true;
    m_busy = true;

    float time = m_showTime;
    if (m_openType == kEffectMomental || instant)
    {
        // Parks the window far off until the delay is over; the sleep bot is handed m_position for
        // that moment. Even an instant show waits out m_showDelay.
        m_currentTransform->setPosition(-1000.0f, -1000.0f, 0.0f);
        m_tweens.add(createSleepTemplateBot(m_currentTransform, nullptr, m_showDelay, m_position));
        time = 0.0f;
        // A fading window's last hide left its tree faded out; shown at once
        // it stands there whole, or it would come back invisible but live.
        if (m_openType == kEffectFade)
            m_guiRoot->setAlpha(1.0f);
    }
    else if (m_openType == kEffectFade)
    {
        // Set at once, or the tree would show at its old alpha during the delay. The transform
        // needs no bot, since layout gives a fade the same start place as its goal.
        m_guiRoot->setAlpha(0.0f);
        m_tweens.add(new KCBot_LerpTick<float>(time, 0.0f, 1.0f, this, &KCWindow::onFadeTick, m_showDelay));
    }
    else
    {
        m_tweens.add(createBotMove(m_currentTransform, time, 0.0f, m_position.position.x,
                                   m_position.position.y, 0.0f, m_showDelay));
    }

    if (m_background && m_backgroundStartColor != m_backgroundEndColor)
    {
        // The colour bot reads its start from the mesh when its delay ends, so the start colour
        // has to be on the mesh by then.
        m_background->setColor(m_backgroundStartColor);
        m_tweens.add(createBotColor(&m_background->m_mesh, time, m_backgroundEndColor, m_showDelay));
    }
    // Ends the effect and with it m_busy. With a delay of 0.2 and a show time of 0.5 it fires
    // after 0.7, or after 0.2 for an instant show.
    m_tweens.add(createBotSleep(nullptr, &m_showFinishedCallback, m_showDelay + time, 0));

    createBots();
    onShowStarted();
    callPhase(kPhaseShowStarted);
}

void KCWindow::onShowFinished()
{
    // Cleared before the hooks, so a close called from onShown goes through at once.
    m_busy = false;
    onShown();
    callPhase(kPhaseShown);
}

void KCWindow::hide(bool instant)
{
    if (!m_shown)
        return;
    onHideBegin();
    callPhase(kPhaseHideBegin);
    // m_shown stays set until the effect ends, so a show called meanwhile does nothing.
    m_busy = true;

    float time = m_hideTime;
    if (m_closeType == kEffectMomental || instant)
    {
        m_tweens.add(createSleepTemplateBot(m_currentTransform, nullptr, m_hideDelay, m_closeTo));
        time = 0.0f;
    }
    else if (m_closeType == kEffectFade)
    {
        m_tweens.add(new KCBot_LerpTick<float>(time, 1.0f, 0.0f, this, &KCWindow::onFadeTick, m_hideDelay));
    }
    else
    {
        m_tweens.add(createBotMove(m_currentTransform, time, 0.0f, m_closeTo.position.x, m_closeTo.position.y,
                                   0.0f, m_hideDelay));
    }

    if (m_background && m_backgroundStartColor != m_backgroundEndColor)
    {
        // Runs the tint backwards, from the end colour to the start colour.
        m_background->setColor(m_backgroundEndColor);
        m_tweens.add(createBotColor(&m_background->m_mesh, time, m_backgroundStartColor, m_hideDelay));
    }
    m_tweens.add(createBotSleep(nullptr, &m_hideFinishedCallback, m_hideDelay + time, 0));

    onHideStarted();
    callPhase(kPhaseHideStarted);
}

void KCWindow::onHideFinished()
{
    // The next show gives its move only a goal, so the window has to stand at the start place
    // again.
    m_currentTransform->setRelative(m_openFrom.relative.x, m_openFrom.relative.y);
    // All three flags change before the hooks run, so onHidden may call show again.
    m_hidden = true;
    m_busy = false;
    m_shown = false;
    onHidden();
    callPhase(kPhaseHidden);
    // Shown again from onHidden or the callback: the close waits for the end
    // of that window's next hide.
    if (m_closePending && m_opened && !m_busy)
        completeClose();
}

int KCWindow::showFinishedTrampoline(intptr_t self)
{
    reinterpret_cast<KCWindow*>(self)->onShowFinished();
    return 1;
}

int KCWindow::hideFinishedTrampoline(intptr_t self)
{
    reinterpret_cast<KCWindow*>(self)->onHideFinished();
    return 1;
}

void KCWindow::onFadeTick(void* self, float* alpha)
{
    if (self && alpha)
        static_cast<KCWindow*>(self)->m_guiRoot->setAlpha(*alpha);
}

void KCWindow::open()
{
    if (m_opened)
        return;
    m_opened = true;
    // Tree, background and event objects load first, so onOpen finds them ready.
    m_guiRoot->loadResources();
    if (m_background)
        m_background->acquireTexture();
    m_eventObjects.broadcast(KES::MSG_LOAD_RESOURCES, 0.0f, 0.0f, 0.0f, 0);
    onOpen();
}

void KCWindow::close(bool force)
{
    if (!m_opened)
        return;
    if (m_busy && !force)
    {
        m_closePending = true;
        return;
    }
    completeClose();
}

void KCWindow::completeClose()
{
    // Flags drop first, so a close called from onClose returns at once. Garbage is collected last,
    // when everything has been released.
    m_closePending = false;
    m_opened = false;
    m_guiRoot->releaseResources();
    if (m_background)
        m_background->releaseTexture();
    m_eventObjects.broadcast(KES::MSG_RELEASE_RESOURCES, 0.0f, 0.0f, 0.0f, 0);
    onClose();
    if (gResourceManager)
        gResourceManager->collectGarbage();
}

int KCWindow::update()
{
    if (m_hidden)
        return 0;
    // Widgets that cannot take the pointer now must not light up under it.
    KCGuiPointerAway away(m_covered || m_inputLocked);
    // The guard above lives until update returns, so it covers the bots, the tree and the hooks.
    m_bots.update();
    // The end-of-effect sleep bots fire in here.
    m_tweens.update();
    m_guiRoot->update();
    // The tweens may just have ended the hide effect; the rest of the frame is then skipped.
    if (m_hidden)
        return 0;
    onUpdate();
    m_eventObjects.update();
    m_secondTimer += gFrameTime;
    // Fires at most once per update, and the remainder is dropped: 0.98 + 0.05 gives 1.03, one
    // call, then 0.
    if (m_secondTimer >= 1.0f)
    {
        onSecond();
        m_secondTimer = 0.0f;
    }
    return 2;
}

void KCWindow::draw()
{
    // The background stays put while the effects move the window.
    if (m_background)
        m_background->drawWithParents();
    m_guiRoot->draw();
    m_eventObjects.draw();
    onDraw();
}

int KCWindow::onPress(int button)
{
    if (m_busy)
        return KES::RESULT_HANDLED;
    if (m_inputLocked)
        return 0;
    m_lastHit = m_guiRoot->press();
    // What the event objects answer is theirs to report (a paged list has its
    // own delegate); it does not make the window take the press.
    m_eventObjects.broadcast(KES::MSG_POINTER_PRESS, 0.0f, 0.0f, 0.0f, button);
    // A click reported on the press reaches onButton alone; the sound and the click callback
    // belong to the release.
    if (m_lastHit && m_lastHit->code == KES::kGuiEventClicked)
        onButton(m_lastHit->id);
    return m_lastHit ? 1 : 0;
}

KS_GUI_EVENT* KCWindow::onRelease(int button)
{
    if (m_busy || m_inputLocked)
        return nullptr;
    m_lastHit = m_guiRoot->release();
    m_eventObjects.broadcast(KES::MSG_POINTER_RELEASE, 0.0f, 0.0f, 0.0f, button);
    // Hit and id are copied first because onButton or a callback may change m_lastHit. An id
    // without a mapped sound still calls the sound function, with an empty name.
    KS_GUI_EVENT* hit = m_lastHit;
    if (hit && hit->code == KES::kGuiEventClicked)
    {
        const int id = hit->id;
        if (m_soundFunction)
            m_soundFunction(m_soundUser, getSoundForWidget(id));
        onButton(id);
        if (m_clickFunction)
            m_clickFunction(m_clickUser, id);
    }
    return hit;
}

KS_GUI_EVENT* KCWindow::onPointerMove()
{
    // Returns before m_lastHit is touched, so getLastHit keeps the earlier answer.
    if (m_busy || m_inputLocked)
        return nullptr;
    m_eventObjects.broadcast(KES::MSG_POINTER_MOVE, 0.0f, 0.0f, 0.0f, 0);
    m_lastHit = m_guiRoot->pointerMove();
    return m_lastHit;
}

void KCWindow::gainFocus()
{
    m_focused = true;
    // Hover states may be stale after a window in front went away.
    onPointerMove();
    onFocusGained();
    callPhase(kPhaseFocusGained);
}

void KCWindow::loseFocus()
{
    m_focused = false;
    onFocusLost();
    callPhase(kPhaseFocusLost);
}

void KCWindow::addEventObject(KES::KC_BASE* object)
{
    if (object)
        m_eventObjects.add(object);
}

bool KCWindow::removeEventObject(KES::KC_BASE* object)
{
    return m_eventObjects.remove(object);
}

void KCWindow::setWidgetEventCallback(int eventCode, void* user, ClickFunction function)
{
    if (eventCode != KES::kGuiEventClicked)
        return;
    m_clickUser = user;
    m_clickFunction = function;
}

void KCWindow::setPhaseCallback(int index, void* user, PhaseFunction function)
{
    // Guards the array; callPhase itself does no check and relies on its callers passing Phase
    // constants. A null function empties the slot.
    if (index < 0 || index >= kPhaseCount)
        return;
    m_phases[index].user = user;
    m_phases[index].function = function;
}

void KCWindow::setSoundCallback(void* user, SoundFunction function)
{
    m_soundUser = user;
    m_soundFunction = function;
}

std::string KCWindow::getSoundForWidget(int widgetId) const
{
    const auto it = m_widgetSounds.find(widgetId);
    return it != m_widgetSounds.end() ? it->second : std::string();
}
