/*
 * Tests the confirm window by loading one from XML text, giving it probe widgets and clicking them
 * through the window manager. The show helpers attach callbacks to the window, a click sends the
 * answer to them, and the next frame carries out the hiding. Answers records the calls and the
 * manager's events show whether the window closed. The last test drives a plain window directly,
 * without a manager.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/gui/window_confirm.h"
#include "engine/gui/window_simple.h"
#include "tests/windows/window_test_support.h"

namespace
{

using Names = std::vector<std::string>;

// The callbacks are plain functions that get their object back through the void pointer, so an
// Answers must outlive the clicks. Both write to one list, which makes the order between them
// visible.
struct Answers
{
    std::vector<std::string> calls;
    static void answer(void* self, bool yes)
    {
        static_cast<Answers*>(self)->calls.push_back(yes ? "answer:yes" : "answer:no");
    }
    static void result(void* self, int value)
    {
        static_cast<Answers*>(self)->calls.push_back("result:" + std::to_string(value));
    }
};

class ConfirmWindowTest : public WindowWorld
{
  protected:
    void SetUp() override
    {
        WindowWorld::SetUp();
        // With this open and close type one frame is enough after a show or a click, and the tests
        // count on that.
        m_window =
            loadWindowText("ask.xml", "<w _type='G_WINDOW_CONFIRM' _name='ask' _typeOpen='SH_MOMENTAL' "
                                      "_typeClose='SH_MOMENTAL'/>");
        ASSERT_NE(m_window, nullptr);
        // Widgets 3 yes, 4 no, 5 close and 6 something else, side by side.
        for (int id = 3; id <= 6; ++id)
            m_window->getGuiRoot()->addWidget(new ProbeWidget(id, float((id - 3) * 20), 0, 10));
    }

    // Clicks the widget with the id while the window is shown.
    void click(int id)
    {
        // Aims five pixels into the widget: id 5 was placed at 40 and is clicked at 45.
        pointerAt((id - 3) * 20 + 5, 5);
        // The release has to count as handled for widget 6 too, although it gives no answer.
        EXPECT_TRUE(m_manager->onRelease(1));
    }

    KCWindow* m_window = nullptr;
};

TEST_F(ConfirmWindowTest, TheRegisteredTypeIsTheConfirmWindow)
{
    EXPECT_NE(dynamic_cast<KCWindow_Confirm*>(m_window), nullptr);
    // The registry makes unloaded windows on request too.
    std::unique_ptr<KCWindow> made(createRegisteredWindow("G_WINDOW_CONFIRM"));
    EXPECT_NE(dynamic_cast<KCWindow_Confirm*>(made.get()), nullptr);
}

TEST_F(ConfirmWindowTest, EachButtonReportsItsAnswerThenHidesTheWindow)
{
    // Widgets 4 and 5 both answer no; only the result, -1 against 0, tells them apart.
    const struct
    {
        int id;
        Names calls;
        bool hides;
    } cases[] = {
        {3, {"answer:yes", "result:1"}, true},
        {4, {"answer:no", "result:-1"}, true},
        {5, {"answer:no", "result:0"}, true},
        {6, {}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.id);
        Answers answers;
        ASSERT_EQ(m_manager->showConfirm("ask", &answers, &Answers::answer), m_window);
        // The second helper must add its callback and leave the first in place, since both calls
        // are expected from a single click.
        ASSERT_EQ(m_manager->showConfirmWithResult("ask", &answers, &Answers::result), m_window);
        frames(1);
        // Drops the events of the opening, so a close event found later must come from the click.
        takeEvents();
        click(c.id);
        EXPECT_EQ(answers.calls, c.calls);
        frames(1);
        const Names events = takeEvents();
        EXPECT_EQ(std::find(events.begin(), events.end(), "close.ask") != events.end(), c.hides);
        EXPECT_EQ(m_manager->findOpen("ask") == nullptr, c.hides);
        // Widget 6 leaves the window open, so it is hidden here to start any following case
        // afresh.
        m_manager->hide("ask");
        frames(1);
    }
}

TEST_F(ConfirmWindowTest, EitherCallbackAloneIsEnoughAndNeitherStillHides)
{
    Answers answers;
    m_manager->showConfirmWithResult("ask", &answers, &Answers::result);
    frames(1);
    click(4);
    EXPECT_EQ(answers.calls, Names{"result:-1"});
    frames(1);
    EXPECT_EQ(m_manager->findOpen("ask"), nullptr);

    // A confirm window that no helper showed has no callback and still
    // hides on its buttons.
    loadWindowText("plain.xml", "<w _type='G_WINDOW_CONFIRM' _name='plain' _typeOpen='SH_MOMENTAL' "
                                "_typeClose='SH_MOMENTAL'/>")
        ->getGuiRoot()
        ->addWidget(new ProbeWidget(3, 0, 0, 10));
    // The window "ask" is already hidden, so the click at 5, 5 reaches this window's only widget.
    m_manager->show("plain");
    frames(1);
    click(3);
    frames(1);
    EXPECT_EQ(m_manager->findOpen("plain"), nullptr);
}

TEST_F(ConfirmWindowTest, HelpersRefuseWindowsThatAreNotConfirmWindows)
{
    addWindow("other");
    Answers answers;
    EXPECT_EQ(m_manager->showConfirm("other", &answers, &Answers::answer), nullptr);
    EXPECT_EQ(m_manager->showConfirmWithResult("missing", &answers, &Answers::result), nullptr);
    // The refusal has to come before the showing: a window of the wrong type must not be left
    // open.
    EXPECT_EQ(m_manager->findOpen("other"), nullptr);
}

TEST(SimpleWindow, ButtonsDoNothingByThemselves)
{
    KCWindow_Simple window;
    window.getGuiRoot()->addWidget(new ProbeWidget(1, 0, 0, 10));
    KCInput input;
    input.m_pointer = KES::KS_POINT(5, 5);
    window.open();
    window.show(true);
    gFrameTime = kFrame;
    window.update();
    // Shows that the click did hit the probe; without this the check below would pass on a miss as
    // well.
    ASSERT_NE(window.onRelease(1), nullptr);
    EXPECT_TRUE(window.isShown());
}

} // namespace
