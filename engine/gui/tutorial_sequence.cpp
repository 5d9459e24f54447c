/*
 * Owns the tutorial steps and moves between them through two indices, the running step and the
 * last finished one, where -1 means none. Steps need to be loaded and a player set before goToStep
 * can start anything. Starting, completing and hiding change the indices and report to the
 * delegate when there is one. Pointer, update and draw calls reach the running step unless the
 * sequence is suspended.
 */
#include "engine/gui/tutorial_sequence.h"

#include <pugixml.hpp>

#include "engine/gui/tutorial_step.h"

KCTutorialSequence::~KCTutorialSequence()
{
    for (KCTutorialStep* step : m_steps)
        delete step;
}

void KCTutorialSequence::loadSteps(const pugi::xml_node& element, const KCStringTable* strings)
{
    // The index is the list size before the push, so a second load continues the numbering.
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_element)
            m_steps.push_back(new KCTutorialStep(static_cast<int>(m_steps.size()), child, strings));
}

void KCTutorialSequence::setPlayer(KITutorialPlayer* player)
{
    m_player = player;
    m_current = -1;
    m_lastFinished = -1;
}

KCTutorialStep* KCTutorialSequence::getStep(int index) const
{
    if (index < 0 || index >= getStepCount())
        return nullptr;
    return m_steps[static_cast<size_t>(index)];
}

KCTutorialStep* KCTutorialSequence::getCurrentStep() const
{
    return getStep(m_current);
}

KCTutorialStep* KCTutorialSequence::getNextStep() const
{
    // With nothing finished this is -1 + 1, the first step. Hiding a step leaves m_lastFinished
    // alone, so a hidden step can come up again.
    return getStep(m_lastFinished + 1);
}

bool KCTutorialSequence::isPassed() const
{
    return m_player == nullptr || m_player->isTutorialPassed();
}

void KCTutorialSequence::startStep(int index)
{
    KCTutorialStep* step = getStep(index);
    if (!step)
        return;
    if (KCTutorialStep* running = getCurrentStep())
    {
        // Cleared before the call, so the delegate sees no current step while the old one is being
        // hidden.
        m_current = -1;
        if (m_delegate)
            m_delegate->onStepHidden(running);
    }
    m_current = index;
    if (m_delegate)
        m_delegate->onStepBegin(step);
}

void KCTutorialSequence::goToStep(int index)
{
    if (isPassed())
        return;
    if (index >= 0 && index < getStepCount())
        startStep(index);
    else
        markPassed();
}

void KCTutorialSequence::completeCurrentStep()
{
    KCTutorialStep* step = getCurrentStep();
    if (!step)
        return;
    // The step still counts as current during this call; the indices move only afterwards.
    if (m_delegate)
        m_delegate->onStepCompleted(step);
    m_lastFinished = m_current;
    m_current = -1;
    if (step->getIndex() == getStepCount() - 1)
        markPassed();
}

void KCTutorialSequence::hideCurrentStep()
{
    KCTutorialStep* step = getCurrentStep();
    if (!step)
        return;
    m_current = -1;
    if (m_delegate)
        m_delegate->onStepHidden(step);
}

void KCTutorialSequence::returnToCheckpoint()
{
    // The search starts before the running step. With step 4 running and step 2 a checkpoint, it
    // tries 3, stops at 2, sets m_lastFinished to 1 and starts 2, which hides 4.
    int index = m_current > 0 ? m_current - 1 : m_lastFinished;
    for (; index >= 1; --index)
        if (m_steps[static_cast<size_t>(index)]->isCheckpoint())
            break;
    if (index < 1)
        return;
    m_lastFinished = index - 1;
    if (isPassed())
        return;
    startStep(index);
}

void KCTutorialSequence::finish()
{
    completeCurrentStep();
    // Completing the last step has already marked the tutorial as passed; this covers ending it
    // earlier.
    if (!isPassed())
        markPassed();
}

void KCTutorialSequence::markPassed()
{
    if (!m_player || m_player->isTutorialPassed())
        return;
    m_player->setTutorialPassed(true);
    if (m_delegate)
        m_delegate->onTutorialFinished();
}

KCTutorialStep* KCTutorialSequence::runningStep() const
{
    // Suspension hides the step only from input, update and drawing; it can still be completed or
    // hidden.
    return m_suspended ? nullptr : getCurrentStep();
}

bool KCTutorialSequence::onPress()
{
    KCTutorialStep* step = runningStep();
    return step && step->onPress();
}

bool KCTutorialSequence::onPointerMove()
{
    KCTutorialStep* step = runningStep();
    return step && step->onPointerMove();
}

bool KCTutorialSequence::onRelease()
{
    KCTutorialStep* step = runningStep();
    if (!step || !step->onRelease())
        return false;
    if (m_delegate && m_delegate->onSkipPressed())
        finish();
    // A hit on the skip button is consumed even when the delegate declines the skip.
    return true;
}

void KCTutorialSequence::update()
{
    if (KCTutorialStep* step = runningStep())
        step->update();
}

void KCTutorialSequence::draw()
{
    if (KCTutorialStep* step = runningStep())
        step->draw();
}

void KCTutorialSequence::loadResources()
{
    for (KCTutorialStep* step : m_steps)
        step->loadResources();
}

void KCTutorialSequence::releaseResources()
{
    for (KCTutorialStep* step : m_steps)
        step->releaseResources();
}
