#pragma once

#include <string>
#include <vector>

#include "engine/core/listener.h"
#include "engine/gui/tutorial_sequence.h"

class gcCard;

// The game's side of the tutorial: turns game events and the screens'
// window texts into the texts that open, complete or hide tutorial steps,
// republishes the tutorial's step changes as game events, and asks before a
// skip ends the tutorial.
class gcTutorialObject : public KITutorialDelegate, public KES::gListener
{
  public:
    // The confirmation shown when the skip button is released.
    static const char* const kSkipWindow;

    // Takes the context's tutorial, registers its handlers, joins the event
    // dispatcher and becomes the screens' window event callback.
    gcTutorialObject();
    ~gcTutorialObject() override = default;

    // "any" in a step's event list matches every text.
    void onEventText(const std::string& text);
    static void onWindowEvent(void* self, const std::string& text);
    void onSkipAnswer(bool yes);

    void onStepBegin(KCTutorialStep* step) override;
    void onStepHidden(KCTutorialStep* step) override;
    void onStepCompleted(KCTutorialStep* step) override;
    bool onSkipPressed() override;
    void onTutorialFinished() override;

    KCTutorialStep* getCurrentStep() const { return m_currentStep; }

  private:
    static void onLevelStarted(void* self);
    static void onLevelOpened(void* self);
    static void onLevelShown(void* self);
    static void onLevelClicked(void* self);
    static void onReshuffle(void* self, std::vector<int>* values);
    static void onJokerUsed(void* self);
    static void onAddDeckTakeDone(void* self);
    static void onCardSelected(void* self, gcCard* card);
    static void onPairRemoved(void* self, gcCard* first, gcCard* second);
    static void onCardToOpenPile(void* self, gcCard* card);
    static void onSkipAnswerThunk(void* self, bool yes);

    KCTutorialStep* m_currentStep = nullptr;
    KCTutorialSequence* m_tutorial = nullptr;
};
