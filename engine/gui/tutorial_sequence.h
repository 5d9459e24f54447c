#pragma once

#include <vector>

class KCStringTable;
class KCTutorialStep;

namespace pugi
{
class xml_node;
}

// What the tutorial needs of a profile: the flag that marks the tutorial as
// finished or skipped. The game's profile implements it.
class KITutorialPlayer
{
  public:
    virtual ~KITutorialPlayer() = default;
    virtual bool isTutorialPassed() const = 0;
    virtual void setTutorialPassed(bool passed) = 0;
};

// What the tutorial tells the game while it changes steps.
class KITutorialDelegate
{
  public:
    virtual ~KITutorialDelegate() = default;
    virtual void onStepBegin(KCTutorialStep* step) = 0;
    virtual void onStepHidden(KCTutorialStep* step) = 0;
    virtual void onStepCompleted(KCTutorialStep* step) = 0;
    // True ends the tutorial at once.
    virtual bool onSkipPressed() = 0;
    virtual void onTutorialFinished() = 0;
};

// The list of tutorial steps and which of them runs. The game decides from
// its events when steps open, complete or hide; the sequence keeps the
// order, draws the running step, gives it the pointer, and marks the
// player's tutorial as passed when the last step completes or a skip is
// accepted. Without a player nothing starts. Main thread only.
class KCTutorialSequence
{
  public:
    KCTutorialSequence() = default;
    ~KCTutorialSequence();
    KCTutorialSequence(const KCTutorialSequence&) = delete;
    KCTutorialSequence& operator=(const KCTutorialSequence&) = delete;

    // One step per child element, in order, whatever its name.
    void loadSteps(const pugi::xml_node& element, const KCStringTable* strings);
    void setDelegate(KITutorialDelegate* delegate) { m_delegate = delegate; }
    // Also forgets the running and the last finished step.
    void setPlayer(KITutorialPlayer* player);
    KITutorialPlayer* getPlayer() const { return m_player; }

    KCTutorialStep* getCurrentStep() const;
    // The step after the last finished one, null when there is none.
    KCTutorialStep* getNextStep() const;
    KCTutorialStep* getStep(int index) const;
    int getStepCount() const { return static_cast<int>(m_steps.size()); }
    int getCurrentIndex() const { return m_current; }
    int getLastFinishedIndex() const { return m_lastFinished; }
    // No player counts as passed: a tutorial never runs for nobody.
    bool isPassed() const;

    void startStep(int index);
    // Starts the step at index; an index outside the steps finishes the
    // tutorial. Nothing once the tutorial is passed.
    void goToStep(int index);
    void completeCurrentStep();
    void hideCurrentStep();
    // Restarts the nearest checkpoint step before the running (or the last
    // finished) one; step 0 is never a return point.
    void returnToCheckpoint();
    void finish();

    // While suspended the running step is not drawn and takes no input.
    void suspend() { m_suspended = true; }
    void resume() { m_suspended = false; }
    bool isSuspended() const { return m_suspended; }

    bool onPress();
    bool onRelease();
    bool onPointerMove();
    void update();
    void draw();

    void loadResources();
    void releaseResources();

  private:
    // Sets the flag and tells the delegate, once per passing.
    void markPassed();
    KCTutorialStep* runningStep() const;

    std::vector<KCTutorialStep*> m_steps;
    int m_current = -1;
    int m_lastFinished = -1;
    KITutorialDelegate* m_delegate = nullptr;
    KITutorialPlayer* m_player = nullptr;
    bool m_suspended = false;
};
