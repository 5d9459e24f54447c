/*
 * Checks the tutorial sequence without the bridge or game events: loading steps from XML,
 * starting, completing, hiding, returning to a checkpoint and skipping. The tests call the
 * sequence directly and read the effects from three places: its current and last finished indexes,
 * the ordered call list of the recording delegate, and the player's passed flag. That flag is a
 * gate as well as a result, since steps do not start once it is set, nor when there is no player.
 * Completing a step does not start the following one; the test has to ask for it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/core/input.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"

namespace
{

// Tests also set the flag by hand, to reset the tutorial or to mark it passed in the middle of a
// step.
struct FlagPlayer : KITutorialPlayer
{
    bool passed = false;
    bool isTutorialPassed() const override { return passed; }
    void setTutorialPassed(bool value) override { passed = value; }
};

// Writes every notification into one list, so a test can check the order across kinds of call and
// not just that each came. acceptSkip is the answer given to a skip request, a refusal unless a
// test changes it.
struct RecordingDelegate : KITutorialDelegate
{
    std::vector<std::string> calls;
    bool acceptSkip = false;
    void onStepBegin(KCTutorialStep* step) override
    {
        calls.push_back("begin " + std::to_string(step->getIndex()));
    }
    void onStepHidden(KCTutorialStep* step) override
    {
        calls.push_back("hidden " + std::to_string(step->getIndex()));
    }
    void onStepCompleted(KCTutorialStep* step) override
    {
        calls.push_back("completed " + std::to_string(step->getIndex()));
    }
    bool onSkipPressed() override
    {
        calls.push_back("skip");
        return acceptSkip;
    }
    void onTutorialFinished() override { calls.push_back("finished"); }
};

// A widget covering the whole design screen that answers every press and
// release: enough to stand in for a step's skip button without textures.
class WholeScreenWidget : public KES::KC_GUI_OBJECT
{
  public:
    explicit WholeScreenWidget(int32_t id) : KC_GUI_OBJECT(id) {}
    KES::KS_GUI_EVENT* onPress() override { return answer(KES::kGuiEventPressed); }
    KES::KS_GUI_EVENT* onRelease() override { return answer(KES::kGuiEventClicked); }
    void draw() override { ++draws; }
    int draws = 0;

  private:
    // Returns the widget's own event record, so the pointer lasts as long as the widget and the
    // next answer overwrites the code.
    KES::KS_GUI_EVENT* answer(int32_t code)
    {
        m_event.code = code;
        return &m_event;
    }
};

// Steps described by their attributes; checkpoints given by index.
std::string stepsXml(int count, std::vector<int> checkpoints = {})
{
    std::string xml = "<tutorial>";
    for (int i = 0; i < count; ++i)
    {
        // Indexes outside 0..count-1 mark nothing. With count 3 and checkpoints {1}, only the step
        // with open.1 and done.1 gets checkpoint="true".
        bool checkpoint = false;
        for (int c : checkpoints)
            checkpoint = checkpoint || c == i;
        xml += "<step open=\"open." + std::to_string(i) + "\" compleat=\"done." + std::to_string(i) +
               "\" hide=\"hide.a|hide.b\" checkpoint=\"" + (checkpoint ? "true" : "false") + "\"/>";
    }
    return xml + "</tutorial>";
}

class TutorialSequenceTest : public ::testing::Test
{
  protected:
    void load(int count, std::vector<int> checkpoints = {})
    {
        ASSERT_TRUE(m_document.load_string(stepsXml(count, checkpoints).c_str()));
        m_tutorial.loadSteps(m_document.document_element(), nullptr);
        m_tutorial.setDelegate(&m_delegate);
        m_tutorial.setPlayer(&m_player);
    }

    pugi::xml_document m_document;
    FlagPlayer m_player;
    RecordingDelegate m_delegate;
    KCTutorialSequence m_tutorial;
};

} // namespace

TEST_F(TutorialSequenceTest, StepElementsGiveTheirEventsListsAndCheckpoint)
{
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string("<t>"
                                     "<any_name open=\"open.packs\" compleat=\"open.levels\" hide=\"\" "
                                     "checkpoint=\"true\">"
                                     "<enabled_elements><e name=\"card_12\"/><e name=\"HUD_buttons\"/>"
                                     "</enabled_elements>"
                                     "<disable_gui><e value=\"packs.1\"/></disable_gui>"
                                     "<hide_gui><e value=\"packs.20\"/><e value=\"packs.21\"/></hide_gui>"
                                     "</any_name>"
                                     "<other hide=\"a|b\"/></t>"));
    // Element names do not matter: any_name and other both become steps, numbered in document
    // order. Entries of enabled_elements are read from their name attribute, those of the two gui
    // lists from value.
    KCTutorialSequence tutorial;
    tutorial.loadSteps(document.document_element(), nullptr);
    ASSERT_EQ(tutorial.getStepCount(), 2);
    const KCTutorialStep* first = tutorial.getStep(0);
    EXPECT_TRUE(first->isOpenEvent("open.packs"));
    // Matching takes the whole text, so a prefix of the open event is no match.
    EXPECT_FALSE(first->isOpenEvent("open.pack"));
    EXPECT_TRUE(first->isCompleteEvent("open.levels"));
    EXPECT_TRUE(first->isCheckpoint());
    EXPECT_TRUE(first->getHideEvents().empty()) << "an empty hide attribute names no event";
    EXPECT_FALSE(first->isHideEvent(""));
    EXPECT_EQ(first->getEnabledElements(), (std::vector<std::string>{"card_12", "HUD_buttons"}));
    EXPECT_EQ(first->getDisableList(), std::vector<std::string>{"packs.1"});
    EXPECT_EQ(first->getHideList(), (std::vector<std::string>{"packs.20", "packs.21"}));
    const KCTutorialStep* second = tutorial.getStep(1);
    EXPECT_FALSE(second->isCheckpoint());
    EXPECT_TRUE(second->isHideEvent("a"));
    EXPECT_TRUE(second->isHideEvent("b"));
    // The bar separates two events and belongs to neither, so the unsplit attribute matches
    // nothing.
    EXPECT_FALSE(second->isHideEvent("a|b"));
    EXPECT_EQ(second->getIndex(), 1);

    KCTutorialSequence empty;
    // A null pugixml node has no children, which makes this the case of a missing tutorial
    // element: no steps and no failure.
    empty.loadSteps(pugi::xml_node(), nullptr);
    EXPECT_EQ(empty.getStepCount(), 0);
}

TEST_F(TutorialSequenceTest, StepsRunCompleteAndTheLastOnePassesTheTutorial)
{
    load(3);
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr);
    EXPECT_EQ(m_tutorial.getNextStep(), m_tutorial.getStep(0));
    m_tutorial.goToStep(0);
    // Starting step 1 while step 0 runs hides step 0 rather than completing it, so the delegate
    // hears "hidden 0" before "begin 1".
    m_tutorial.startStep(1);
    EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"begin 0", "hidden 0", "begin 1"}));
    // The next step is counted from the last finished one: completing 1 makes step 2 next, though
    // step 0 was never completed.
    m_tutorial.completeCurrentStep();
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr);
    EXPECT_EQ(m_tutorial.getLastFinishedIndex(), 1);
    EXPECT_EQ(m_tutorial.getNextStep(), m_tutorial.getStep(2));
    m_tutorial.completeCurrentStep(); // nothing runs
    m_tutorial.goToStep(2);
    m_delegate.calls.clear();
    // Step 2 is the last of three, so its completion also passes the tutorial, and the delegate
    // hears of the step before the finish.
    m_tutorial.completeCurrentStep();
    EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"completed 2", "finished"}));
    EXPECT_TRUE(m_player.passed);
    EXPECT_EQ(m_tutorial.getNextStep(), nullptr);

    m_delegate.calls.clear();
    m_tutorial.goToStep(0);
    m_tutorial.finish();
    EXPECT_TRUE(m_delegate.calls.empty()) << "nothing starts or finishes again once passed";
}

TEST_F(TutorialSequenceTest, AnIndexOutsideTheStepsFinishesTheTutorial)
{
    for (int index : {-1, -100, 3, 1000})
    {
        // A passed player would block the next round, so the flag and the call list are reset for
        // each index. Valid indexes are 0 to 2, which makes 3 the first one past the end.
        m_player.passed = false;
        m_delegate.calls.clear();
        KCTutorialSequence tutorial;
        ASSERT_TRUE(m_document.load_string(stepsXml(3).c_str()));
        tutorial.loadSteps(m_document.document_element(), nullptr);
        tutorial.setDelegate(&m_delegate);
        tutorial.setPlayer(&m_player);
        tutorial.goToStep(index);
        EXPECT_TRUE(m_player.passed) << index;
        EXPECT_EQ(m_delegate.calls, std::vector<std::string>{"finished"}) << index;
        EXPECT_EQ(tutorial.getCurrentStep(), nullptr) << index;
    }
}

TEST_F(TutorialSequenceTest, WithoutAPlayerNothingStarts)
{
    load(3);
    m_tutorial.setPlayer(nullptr);
    m_tutorial.goToStep(0);
    // With a player, index 7 of three steps would finish the tutorial; without one even that
    // reaches no delegate.
    m_tutorial.goToStep(7);
    m_tutorial.finish();
    m_tutorial.returnToCheckpoint();
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr);
    EXPECT_TRUE(m_delegate.calls.empty());
    EXPECT_FALSE(m_tutorial.onPress());
    EXPECT_FALSE(m_tutorial.onRelease());
}

TEST_F(TutorialSequenceTest, HidingKeepsTheLastFinishedStep)
{
    load(3);
    m_tutorial.goToStep(0);
    m_tutorial.completeCurrentStep();
    m_tutorial.goToStep(1);
    m_tutorial.hideCurrentStep();
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr);
    EXPECT_EQ(m_tutorial.getLastFinishedIndex(), 0);
    // Since hiding does not count as finishing, the hidden step 1 is still the next one and can
    // open again.
    EXPECT_EQ(m_tutorial.getNextStep(), m_tutorial.getStep(1));
    EXPECT_EQ(m_delegate.calls.back(), "hidden 1");
}

TEST_F(TutorialSequenceTest, ReturningToACheckpoint)
{
    struct Case
    {
        std::vector<int> checkpoints;
        int running;      // -1: none runs
        int lastFinished; // set by completing steps before
        int expectRunning;
        int expectLastFinished;
    };
    // Traced for the first row: from running step 4 the search looks at 3, then finds checkpoint
    // 2, starts it and sets the last finished index to 1, one before it. In the fourth row nothing
    // runs, so the search begins at the last finished step 3 itself, which is a checkpoint. Rows
    // that find none keep both the running step and the last finished index.
    const Case cases[] = {
        {{0, 2}, 4, -1, 2, 1},  // the step before the running one, walking back
        {{0}, 4, -1, 4, -1},    // step 0 is never a return point
        {{2}, 2, -1, 2, -1},    // the running checkpoint itself is skipped
        {{1, 3}, -1, 3, 3, 2},  // nothing runs: from the last finished step
        {{1, 3}, 1, -1, 1, -1}, // nothing before step 1 but step 0
    };
    for (const Case& c : cases)
    {
        KCTutorialSequence tutorial;
        FlagPlayer player;
        RecordingDelegate delegate;
        ASSERT_TRUE(m_document.load_string(stepsXml(6, c.checkpoints).c_str()));
        tutorial.loadSteps(m_document.document_element(), nullptr);
        tutorial.setDelegate(&delegate);
        tutorial.setPlayer(&player);
        // With lastFinished at -1 the loop does not run. The highest value used is 3 of six steps,
        // so these completions never reach the last step and the player stays unpassed.
        for (int i = 0; i <= c.lastFinished; ++i)
        {
            tutorial.goToStep(i);
            tutorial.completeCurrentStep();
        }
        if (c.running >= 0)
            tutorial.goToStep(c.running);
        tutorial.returnToCheckpoint();
        EXPECT_EQ(tutorial.getCurrentIndex(), c.expectRunning) << c.running << " " << c.lastFinished;
        EXPECT_EQ(tutorial.getLastFinishedIndex(), c.expectLastFinished)
            << c.running << " " << c.lastFinished;
    }

    // Once passed the checkpoint is remembered but nothing starts.
    load(5, {2});
    // From step 4 the search goes back to checkpoint 2, so the last finished index becomes 1,
    // while step 4 stays current because the passed flag blocks the start.
    m_tutorial.goToStep(4);
    m_player.passed = true;
    m_tutorial.returnToCheckpoint();
    EXPECT_EQ(m_tutorial.getLastFinishedIndex(), 1);
    EXPECT_EQ(m_tutorial.getCurrentIndex(), 4);
}

TEST_F(TutorialSequenceTest, SkipButtonAsksTheDelegateAndSuspendedStepsTakeNothing)
{
    KCInput input;
    load(2);
    for (int i = 0; i < 2; ++i)
    {
        m_tutorial.getStep(i)->getGui().addWidget(new WholeScreenWidget(KCTutorialStep::kSkipButtonId));
        // Only drawing is checked to need this: the test after this one presses its widget without
        // rebuilding the levels.
        m_tutorial.getStep(i)->getGui().rebuildDrawLevels();
    }
    EXPECT_FALSE(m_tutorial.onRelease()) << "no step runs";
    m_tutorial.goToStep(0);
    // The lookup by 3 relies on kSkipButtonId having that value.
    auto* skip = static_cast<WholeScreenWidget*>(m_tutorial.getStep(0)->getGui().findById(3));

    // Suspending cuts off input and drawing but keeps the step: after resume it draws again
    // without being started anew.
    m_tutorial.suspend();
    EXPECT_FALSE(m_tutorial.onPress());
    EXPECT_FALSE(m_tutorial.onRelease());
    m_tutorial.draw();
    EXPECT_EQ(skip->draws, 0);
    m_tutorial.resume();
    m_tutorial.draw();
    EXPECT_EQ(skip->draws, 1);

    EXPECT_TRUE(m_tutorial.onPress());
    // The release is taken even though the delegate refuses, because the click did land on the
    // skip button.
    EXPECT_TRUE(m_tutorial.onRelease());
    EXPECT_EQ(m_delegate.calls.back(), "skip");
    EXPECT_EQ(m_tutorial.getCurrentIndex(), 0) << "a refused skip leaves the step running";
    EXPECT_FALSE(m_player.passed);

    m_delegate.acceptSkip = true;
    m_delegate.calls.clear();
    // The widget answers any release, so no new press is needed. An accepted skip completes the
    // running step and finishes the tutorial at once, without ever starting step 1.
    EXPECT_TRUE(m_tutorial.onRelease());
    EXPECT_EQ(m_delegate.calls, (std::vector<std::string>{"skip", "completed 0", "finished"}));
    EXPECT_TRUE(m_player.passed);
    EXPECT_EQ(m_tutorial.getCurrentStep(), nullptr);
}

TEST_F(TutorialSequenceTest, AReleaseOnAnotherWidgetIsNoSkip)
{
    KCInput input;
    load(1);
    m_tutorial.getStep(0)->getGui().addWidget(new WholeScreenWidget(7));
    m_tutorial.goToStep(0);
    EXPECT_TRUE(m_tutorial.onPress());
    // The press counts as taken because a widget answered it. The release answers with a click
    // too, but from id 7 and not the skip button, so it is not taken and the delegate is not
    // asked.
    EXPECT_FALSE(m_tutorial.onRelease());
    EXPECT_EQ(m_delegate.calls, std::vector<std::string>{"begin 0"});
}
