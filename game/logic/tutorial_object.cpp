/*
 * Feeds event texts to the tutorial and tracks its current step. Static handlers get the object
 * back through bridge and pass a text to onEventText, which compares it with the lists of the
 * current and next steps and drives m_tutorial. The delegate callbacks set or clear m_currentStep
 * and post the matching game events. A skip takes its own path: onSkipPressed asks and suspends,
 * and onSkipAnswer resumes, finishing the tutorial first on a yes.
 */
#include "game/logic/tutorial_object.h"

#include "engine/core/event_dispatcher.h"
#include "engine/gui/tutorial_step.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/pack_list.h"

const char* const gcTutorialObject::kSkipWindow = "tutorial_skip";

namespace
{
const char* const kAny = "any";

// The void* must have started as a gcTutorialObject*, as it does in the constructor: the class has
// two bases, and a base pointer could hold a different address.
gcTutorialObject* bridge(void* self)
{
    return static_cast<gcTutorialObject*>(self);
}
} // namespace

// The tutorial pointer is fetched once and not looked up again, so the context must already hold
// the tutorial; with null, onEventText and onSkipAnswer do nothing.
gcTutorialObject::gcTutorialObject() : m_tutorial(gGameContext::getTutorial())
{
    bindGameEventIfUnbound<kEventLevelStarted>(*this, this, &gcTutorialObject::onLevelStarted);
    bindGameEventIfUnbound<kEventLevelOpened>(*this, this, &gcTutorialObject::onLevelOpened);
    bindGameEventIfUnbound<kEventLevelShown>(*this, this, &gcTutorialObject::onLevelShown);
    bindGameEventIfUnbound<kEventLevelClicked>(*this, this, &gcTutorialObject::onLevelClicked);
    bindGameEventIfUnbound<kEventReshuffle>(*this, this, &gcTutorialObject::onReshuffle);
    bindGameEventIfUnbound<kEventJokerUsed>(*this, this, &gcTutorialObject::onJokerUsed);
    bindGameEventIfUnbound<kEventAddDeckTakeDone>(*this, this, &gcTutorialObject::onAddDeckTakeDone);
    bindGameEventIfUnbound<kEventCardSelected>(*this, this, &gcTutorialObject::onCardSelected);
    bindGameEventIfUnbound<kEventPairRemoved>(*this, this, &gcTutorialObject::onPairRemoved);
    bindGameEventIfUnbound<kEventCardToOpenPile>(*this, this, &gcTutorialObject::onCardToOpenPile);
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->addListener(this);
    if (KCWindowManager* windows = gGameContext::getWindowManager())
        windows->setEventCallback(this, &gcTutorialObject::onWindowEvent);
}

void gcTutorialObject::onEventText(const std::string& text)
{
    if (!m_tutorial)
        return;
    // Completing is tried first, so a text in both lists completes the step and does not also hide
    // it.
    if (m_currentStep && (m_currentStep->isCompleteEvent(text) || m_currentStep->isCompleteEvent(kAny)))
        m_tutorial->completeCurrentStep();
    else if (m_currentStep && (m_currentStep->isHideEvent(text) || m_currentStep->isHideEvent(kAny)))
        m_tutorial->hideCurrentStep();
    // Asked after the current step may have ended, so one text can close a step and open the next.
    // A step that is already current is not opened again.
    KCTutorialStep* next = m_tutorial->getNextStep();
    if (next && next != m_currentStep && (next->isOpenEvent(text) || next->isOpenEvent(kAny)))
        m_tutorial->goToStep(next->getIndex());
}

void gcTutorialObject::onWindowEvent(void* self, const std::string& text)
{
    bridge(self)->onEventText(text);
}

void gcTutorialObject::onSkipAnswer(bool yes)
{
    if (!m_tutorial)
        return;
    if (yes)
        m_tutorial->finish();
    // Both answers resume, which undoes the suspend made in onSkipPressed.
    m_tutorial->resume();
}

void gcTutorialObject::onSkipAnswerThunk(void* self, bool yes)
{
    bridge(self)->onSkipAnswer(yes);
}

void gcTutorialObject::onStepBegin(KCTutorialStep* step)
{
    // Set before the event is posted, so a handler that calls getCurrentStep finds the new step.
    m_currentStep = step;
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        postGameEvent<kEventTutorialStepStarted>(*dispatcher, step);
}

void gcTutorialObject::onStepHidden(KCTutorialStep* step)
{
    // Cleared first, so later texts are no longer matched against this step; the event still
    // carries it to its receivers.
    m_currentStep = nullptr;
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        postGameEvent<kEventTutorialStepHidden>(*dispatcher, step);
}

void gcTutorialObject::onStepCompleted(KCTutorialStep* step)
{
    m_currentStep = nullptr;
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        postGameEvent<kEventTutorialStepCompleted>(*dispatcher, step);
}

bool gcTutorialObject::onSkipPressed()
{
    KCWindowManager* windows = gGameContext::getWindowManager();
    // Without the question the step simply stays: suspending would leave the
    // tutorial waiting for an answer that never comes.
    if (!windows || !windows->showConfirm(kSkipWindow, this, &gcTutorialObject::onSkipAnswerThunk))
        return false;
    // Suspended once the question is up; the answer comes back through onSkipAnswerThunk.
    if (m_tutorial)
        m_tutorial->suspend();
    return false;
}

void gcTutorialObject::onTutorialFinished()
{
    m_currentStep = nullptr;
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        postGameEvent<kEventTutorialFinished>(*dispatcher);
}

void gcTutorialObject::onLevelStarted(void*) {}

void gcTutorialObject::onLevelOpened(void* self)
{
    gPackList* packs = gGameContext::getPackList();
    // Without a pack list there are no numbers to build the text from, so the tutorial is told
    // nothing.
    if (!packs)
        return;
    bridge(self)->onEventText("open.pack." + std::to_string(packs->getCurrentLevel()) + ".level." +
                              std::to_string(packs->getCurrentPackIndex()));
}

void gcTutorialObject::onLevelShown(void* self)
{
    bridge(self)->onEventText("level.show");
}

void gcTutorialObject::onLevelClicked(void* self)
{
    bridge(self)->onEventText("level.click");
}

void gcTutorialObject::onReshuffle(void* self, std::vector<int>*)
{
    bridge(self)->onEventText("level.use.shuffle");
}

void gcTutorialObject::onJokerUsed(void* self)
{
    bridge(self)->onEventText("level.use.joker");
}

void gcTutorialObject::onAddDeckTakeDone(void* self)
{
    bridge(self)->onEventText("level.use.add_deck");
}

void gcTutorialObject::onCardSelected(void* self, gcCard*)
{
    bridge(self)->onEventText("level.cards.select");
}

void gcTutorialObject::onPairRemoved(void* self, gcCard*, gcCard*)
{
    bridge(self)->onEventText("level.cards.compare");
}

// Sends the same text as a removed pair, so a step waiting for "level.cards.compare" reacts to
// either move.
void gcTutorialObject::onCardToOpenPile(void* self, gcCard*)
{
    bridge(self)->onEventText("level.cards.compare");
}
