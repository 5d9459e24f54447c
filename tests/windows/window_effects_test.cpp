/*
 * Drives a single window, built from a line of root element text, through its open, show, hide and
 * close effects without a manager. Tests advance the window by hand, one fixed frame per update,
 * and read back its transform, tree alpha, recorded hooks and the counters of probe widgets. The
 * expected pixels and frame counts rest on two globals that the fixture sets first: the frame time
 * and the screen size. Later tests add input, sounds, deferred closing, focus and attached event
 * objects, where the answer depends on whether an effect is still running.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <pugixml.hpp>

#include "engine/gui/engine_object.h"
#include "tests/windows/window_test_support.h"

namespace
{

// A window loaded from a root element text, used without a manager.
class WindowEffects : public ::testing::Test
{
  protected:
    // Sets the globals that the expected numbers depend on: on a 1024x768 screen the centre is
    // (512, 384), and with kFrame as the step an effect of 0.5 s takes four updates. The input
    // object is created here, before a test makes its window.
    void SetUp() override
    {
        gFrameTime = kFrame;
        KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);
        m_input = std::make_unique<KCInput>();
    }

    // Replaces the window held by the fixture, so a reference from an earlier call dangles after
    // the next one. The document is local and dies on return, which means the window must have
    // read what it needs by then. The cast holds only because recordingWindowFromDocument builds a
    // RecordingWindow.
    RecordingWindow& make(const std::string& rootText)
    {
        pugi::xml_document document;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros need a function returning void.
        EXPECT_TRUE(document.load_string(rootText.c_str())) << rootText;
        m_window.reset(static_cast<RecordingWindow*>(recordingWindowFromDocument(document)));
        return *m_window;
    }

    // Hangs a square probe under the root of the current window, so make() must have run first.
    // Nothing here deletes the probe after it is added. The returned pointer is for reading its
    // counters and is of no use once make() replaces the window.
    ProbeWidget* addProbe(int id, float x, float y, float size)
    {
        auto* probe = new ProbeWidget(id, x, y, size);
        m_window->getGuiRoot()->addWidget(probe);
        m_window->getGuiRoot()->rebuildDrawLevels();
        return probe;
    }

    // One update stands for one step of gFrameTime, so tests count effect lengths in frames: 0.25
    // s is two, 0.5 s is four.
    void frames(int count)
    {
        for (int i = 0; i < count; ++i)
            m_window->update();
    }

    // Shows and runs the show to its end.
    void shown()
    {
        m_window->open();
        m_window->show();
        // The limit of 16 updates, four times the length of a 0.5 s effect, turns a show that
        // never ends into a failure instead of a hang.
        for (int i = 0; i < 16 && m_window->isBusy(); ++i)
            m_window->update();
        // A failed ASSERT in a helper leaves only the helper. The calling test is marked as failed
        // but carries on.
        ASSERT_FALSE(m_window->isBusy());
    }

    // Moves the pointer by writing the input object's field; the window learns of it when a press,
    // release or move is passed to it.
    void pointerAt(int x, int y) { m_input->m_pointer = KES::KS_POINT(x, y); }

    // Declared before the window so that it is destroyed after it: members go in reverse order.
    std::unique_ptr<KCInput> m_input;
    std::unique_ptr<RecordingWindow> m_window;
};

struct LayoutCase
{
    // Spliced into a <w .../> element, so it uses single quotes and names only what differs from
    // the defaults.
    const char* attributes;
    float openX, openY;   // open-from place, pixels
    float closeX, closeY; // close-to place, pixels
};

TEST_F(WindowEffects, LayoutPlacesTheEffectEndsAndStartsAtTheOpenFromPlace)
{
    // A move starts or ends at twice the window's relative offset away from its place. Centred:
    // 0.5 * 768 = 384, and 384 - 768 = -384 above or 384 + 768 = 1152 below. At 0.2 the place is
    // 153.6 and the distance 307.2, giving -153.6 and 460.8. Rows that leave a type out show that
    // both defaults move down. The lower-case 'sh_move_up' yields a still effect, so type names
    // are matched by case.
    const LayoutCase cases[] = {
        // Centred windows start and end one screen height or width away.
        {"_typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_UP'", 512, -384, 512, -384},
        {"_typeOpen='SH_MOVE_UP' _typeClose='SH_MOVE_DOWN'", 512, 1152, 512, 1152},
        {"_typeOpen='SH_MOVE_LEFT' _typeClose='SH_MOVE_RIGHT'", 1536, 384, 1536, 384},
        {"_typeOpen='SH_MOVE_RIGHT' _typeClose='SH_MOVE_LEFT'", -512, 384, -512, 384},
        // Still effects start and end where the window stands.
        {"_typeOpen='SH_FADE' _typeClose='SH_MOMENTAL'", 512, 384, 512, 384},
        {"_typeOpen='SH_SPIN' _typeClose='sh_move_up'", 512, 384, 512, 384},
        // Relative positions scale the distances.
        {"_typePos='POS_RELATIVE' _position='0.25 0.2'", 256, -153.6f, 256, 460.8f},
        // A window placed in pixels has relative (0, 0): a move starts at
        // the origin, a still effect at the pixels themselves.
        {"_typePos='POS_IN_PIX' _position='100 50' _typeClose='SH_FADE'", 0, 0, 100, 50},
    };
    for (const LayoutCase& c : cases)
    {
        SCOPED_TRACE(c.attributes);
        KCWindow& window = make(std::string("<w ") + c.attributes + "/>");
        EXPECT_FLOAT_EQ(window.getOpenFromPlace().position.x, c.openX);
        EXPECT_FLOAT_EQ(window.getOpenFromPlace().position.y, c.openY);
        EXPECT_FLOAT_EQ(window.getCloseToPlace().position.x, c.closeX);
        EXPECT_FLOAT_EQ(window.getCloseToPlace().position.y, c.closeY);
        // Compared in relative units: right after loading, before any open or show, the current
        // transform already carries the start of the opening effect.
        EXPECT_FLOAT_EQ(window.getCurrentTransform()->relative.x, window.getOpenFromPlace().relative.x);
        EXPECT_FLOAT_EQ(window.getCurrentTransform()->relative.y, window.getOpenFromPlace().relative.y);
    }
}

// The path is 768 pixels in four frames, or 192 a frame. The first update still shows the start,
// so positions lag one step behind: the fourth update ends the show with y at 192 and the fifth
// brings the window to 384. Code that reads the position as soon as isBusy() turns false therefore
// sees it one step short.
TEST_F(WindowEffects, MoveDownSlidesFromAboveTheScreenToItsCentreInHalfASecond)
{
    KCWindow& window = make("<w _typeOpen='SH_MOVE_DOWN'/>");
    ASSERT_FLOAT_EQ(window.getCurrentTransform()->position.y, -384.0f);
    window.open();
    window.show();
    // The widget tree hangs under the moving transform.
    EXPECT_EQ(window.getGuiRoot()->getRoot()->getTransform()->parent, window.getCurrentTransform());

    // Both values are read after the same update, which is what ties the end of the busy state to
    // a position. The sixth row checks that the window then stays put.
    struct Frame
    {
        float y;
        bool busy;
    };
    // 0.5 s is four frames: the show is over then, and the move lands on
    // its last tick.
    const Frame expected[] = {{-384, true}, {-192, true}, {0, true},
                              {192, false}, {384, false}, {384, false}};
    for (size_t i = 0; i < sizeof expected / sizeof expected[0]; ++i)
    {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        window.update();
        EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.x, 512.0f);
        EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.y, expected[i].y);
        EXPECT_EQ(window.isBusy(), expected[i].busy);
    }
    EXPECT_TRUE(window.isShown());
}

TEST_F(WindowEffects, MomentalShowJumpsAfterItsDelayAndHideReturnsToTheStart)
{
    // The delay of 0.25 s is two frames. Until it has passed the window waits at x = -1000, off
    // the screen, and then jumps to the centre with no steps between.
    KCWindow& window = make("<w _typeOpen='SH_MOMENTAL' _typeClose='SH_MOVE_UP' _delayShow='0.25'/>");
    window.open();
    window.show();
    EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.x, -1000.0f);
    frames(1);
    EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.x, -1000.0f);
    frames(1);
    EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.x, 512.0f);
    EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.y, 384.0f);
    EXPECT_FALSE(window.isBusy());

    window.hide();
    // The hide moves up 768 pixels in four frames, starting from 384: the three updates here show
    // 384, 192 and 0, and the window is still not hidden.
    frames(3);
    EXPECT_FALSE(window.isHidden());
    EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.y, 0.0f);
    // The fourth update ends the hide. Instead of standing at -192, the transform is put back to
    // the open-from place, which for a momental opening is the centre.
    frames(1);
    EXPECT_TRUE(window.isHidden());
    EXPECT_FALSE(window.isShown());
    // A hidden window still accepts update(), answers 0 and does not move.
    EXPECT_EQ(window.update(), 0);
    // Back at the open-from place, ready for the next show.
    EXPECT_FLOAT_EQ(window.getCurrentTransform()->position.y, 384.0f);
}

TEST_F(WindowEffects, PhasesRunInOrderWithTheirHooks)
{
    RecordingWindow& window = make("<w _typeOpen='SH_FADE' _typeClose='SH_MOVE_LEFT' _timeShow='0.25'/>");
    // Static because the functions of a local struct cannot reach automatic variables of the
    // enclosing function. It is cleared because a static keeps its content if the test is run
    // again in the same process.
    static std::vector<int> phases;
    phases.clear();
    struct Recorder
    {
        static void phase0(void*, KCWindow*) { phases.push_back(0); }
        static void phase1(void*, KCWindow*) { phases.push_back(1); }
        static void phase2(void*, KCWindow*) { phases.push_back(2); }
        static void phase3(void*, KCWindow*) { phases.push_back(3); }
        static void phase4(void*, KCWindow*) { phases.push_back(4); }
        // Records -5 if the window still counts as shown, so the expected 5 also proves that the
        // shown state is dropped before this callback runs.
        static void phase5(void*, KCWindow* w) { phases.push_back(w->isShown() ? -5 : 5); }
        static void phase6(void*, KCWindow*) { phases.push_back(6); }
        static void phase7(void*, KCWindow*) { phases.push_back(7); }
    };
    const KCWindow::PhaseFunction functions[] = {&Recorder::phase0, &Recorder::phase1, &Recorder::phase2,
                                                 &Recorder::phase3, &Recorder::phase4, &Recorder::phase5,
                                                 &Recorder::phase6, &Recorder::phase7};
    // Valid phase numbers are 0 to 7. The call after the loop passes 8; had it replaced phase 0 or
    // been called itself, the recorded list would differ.
    for (int i = 0; i < 8; ++i)
        window.setPhaseCallback(i, nullptr, functions[i]);
    window.setPhaseCallback(8, nullptr, &Recorder::phase0); // ignored

    shown();
    window.gainFocus();
    window.loseFocus();
    window.hide();
    frames(4);
    // The numbers are not in the order of time: 7 and 6 belong to gaining and losing focus, which
    // this test does between the show and the hide. The hooks below follow the same course, so
    // callbacks and virtual hooks are checked against one run.
    EXPECT_EQ(phases, (std::vector<int>{0, 1, 2, 7, 6, 3, 4, 5}));
    EXPECT_EQ(window.m_hooks, (std::vector<std::string>{"open", "shown", "focus+", "focus-", "hidden"}));
}

// The show lasts 0.25 s, two frames, while the hide keeps its default of 0.5 s, four frames. Alpha
// is read from a probe, not from the root, to show that the fade reaches the widgets in the tree.
TEST_F(WindowEffects, FadeDrivesTheTreeAlphaAndAnInstantShowStandsWhole)
{
    make("<w _typeOpen='SH_FADE' _typeClose='SH_FADE' _timeShow='0.25'/>");
    ProbeWidget* probe = addProbe(1, 0, 0, 10);
    m_window->open();
    m_window->show();
    EXPECT_FLOAT_EQ(probe->getAlpha(), 0.0f);
    frames(4);
    EXPECT_FLOAT_EQ(probe->getAlpha(), 1.0f);

    m_window->hide();
    frames(4);
    ASSERT_TRUE(m_window->isHidden());
    // Asks only for less than one. What matters is that the hide leaves the tree dimmed, which the
    // next show has to undo.
    EXPECT_LT(probe->getAlpha(), 1.0f);

    // Sets a partial alpha by hand, so a final value of 1 can only come from the instant show,
    // which runs no fade to raise it.
    m_window->getGuiRoot()->setAlpha(0.25f);
    m_window->show(true);
    frames(3);
    EXPECT_FALSE(m_window->isBusy());
    EXPECT_FLOAT_EQ(probe->getAlpha(), 1.0f) << "faded out by its hide, it must not come back invisible";
    // Instant: the window stands at its place at once.
    EXPECT_FLOAT_EQ(m_window->getCurrentTransform()->position.x, 512.0f);
}

TEST_F(WindowEffects, BusyWindowsConsumePressesAndIgnoreReleasesAndMoves)
{
    make("<w _typeOpen='SH_MOVE_DOWN'/>");
    // Large enough to cover the whole screen, so a press that does not reach it was stopped by the
    // window's state and not by its position.
    ProbeWidget* probe = addProbe(5, 0, 0, 2000);
    pointerAt(20, 20);
    m_window->open();
    m_window->show();
    // While an effect runs the window claims the press without passing it to a widget, but gives
    // nothing for releases and moves. The probe's counter and the empty button list confirm that
    // nothing leaked through.
    EXPECT_EQ(m_window->onPress(1), KES::RESULT_HANDLED);
    EXPECT_EQ(m_window->onRelease(1), nullptr);
    EXPECT_EQ(m_window->onPointerMove(), nullptr);
    EXPECT_EQ(probe->m_moves, 0);
    EXPECT_TRUE(m_window->m_buttons.empty());

    frames(4);
    ASSERT_FALSE(m_window->isBusy());
    EXPECT_EQ(m_window->onPress(1), 1);
    // The release returns the event of the widget that was hit. The same pointer is kept as the
    // last hit, and the widget's id is handed to the button hook.
    KES::KS_GUI_EVENT* hit = m_window->onRelease(1);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->id, 5);
    EXPECT_EQ(m_window->getLastHit(), hit);
    EXPECT_EQ(m_window->m_buttons, std::vector<int>{5});

    // A lock differs from being busy: the press is answered with 0, not claimed, so a caller may
    // offer it to something else. The button list keeps the single 5 from before.
    m_window->setInputLocked(true);
    EXPECT_EQ(m_window->onPress(1), 0);
    EXPECT_EQ(m_window->onRelease(1), nullptr);
    EXPECT_EQ(m_window->onPointerMove(), nullptr);
    EXPECT_EQ(m_window->m_buttons, std::vector<int>{5});
}

TEST_F(WindowEffects, ReleasePlaysTheMappedSoundThenCallsTheClickCallback)
{
    // Only widget 5 has a sound item. Widget 6 is there to show that the sound callback runs
    // before the click for an unmapped widget too.
    make("<w _typeOpen='SH_MOMENTAL'><sounds><item id='5' sound='btnclick'/></sounds></w>");
    addProbe(5, 0, 0, 10);
    addProbe(6, 20, 0, 10);
    static std::vector<std::string> calls;
    calls.clear();
    struct Calls
    {
        static void sound(void*, const std::string& name) { calls.push_back("sound:" + name); }
        static void click(void*, int id) { calls.push_back("click:" + std::to_string(id)); }
        static void other(void*, int) { calls.push_back("other"); }
    };
    m_window->setSoundCallback(nullptr, &Calls::sound);
    m_window->setWidgetEventCallback(8, nullptr, &Calls::click);
    // Only clicks are kept; a press code does not replace the click callback.
    m_window->setWidgetEventCallback(7, nullptr, &Calls::other);
    shown();

    // x = 25 lies in the second probe, which spans 20 to 30; x = 5 below lies in the first, which
    // spans 0 to 10.
    pointerAt(25, 5);
    ASSERT_NE(m_window->onRelease(1), nullptr);
    pointerAt(5, 5);
    ASSERT_NE(m_window->onRelease(1), nullptr);
    EXPECT_EQ(calls, (std::vector<std::string>{"sound:", "click:6", "sound:btnclick", "click:5"}));
    EXPECT_EQ(m_window->m_buttons, (std::vector<int>{6, 5}));
}

TEST_F(WindowEffects, CloseDuringAnEffectWaitsForTheEndOfTheNextHide)
{
    make("<w _typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_DOWN'/>");
    ProbeWidget* probe = addProbe(1, 0, 0, 10);
    m_window->open();
    EXPECT_EQ(probe->m_loads, 1);
    // Opening an open window is ignored: the widgets are asked to load their resources once, not
    // twice.
    m_window->open();
    EXPECT_EQ(probe->m_loads, 1);

    m_window->show();
    // An unforced close during an effect releases nothing. It only leaves a mark, which the end of
    // a later hide acts on.
    m_window->close();
    EXPECT_TRUE(m_window->isClosePending());
    frames(6);
    // The end of a show does not complete it.
    EXPECT_TRUE(m_window->isOpen());
    EXPECT_TRUE(m_window->isClosePending());

    m_window->hide();
    // Three of the hide's four frames: the window must still be open, since its widgets are needed
    // while it slides out. The fourth ends the hide and carries out the waiting close in the same
    // update.
    frames(3);
    EXPECT_TRUE(m_window->isOpen());
    frames(1);
    EXPECT_TRUE(m_window->isHidden());
    EXPECT_FALSE(m_window->isOpen());
    EXPECT_FALSE(m_window->isClosePending());
    EXPECT_EQ(probe->m_releases, 1);
    // Closing hides nothing and a second close does nothing.
    m_window->close(true);
    EXPECT_EQ(probe->m_releases, 1);
}

// A forced close does not wait for the running effect. It releases the resources but leaves the
// window shown: being open and being shown are separate states.
TEST_F(WindowEffects, ForcedCloseReleasesAtOnce)
{
    make("<w _typeOpen='SH_MOVE_DOWN'/>");
    ProbeWidget* probe = addProbe(1, 0, 0, 10);
    m_window->open();
    m_window->show();
    m_window->close(true);
    EXPECT_FALSE(m_window->isOpen());
    EXPECT_EQ(probe->m_releases, 1);
    EXPECT_TRUE(m_window->isShown());
}

TEST_F(WindowEffects, AWindowShownAgainFromOnHiddenKeepsItsCloseForLater)
{
    make("<w _typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_UP'/>");
    // Runs when a hide ends and starts a new show at once. The window is then busy again, so the
    // close requested earlier has to stay pending; releasing now would take the resources from a
    // window that is sliding in.
    m_window->m_onHidden = [](RecordingWindow* self) { self->show(); };
    shown();
    m_window->hide();
    m_window->close();
    frames(4);
    EXPECT_TRUE(m_window->isShown());
    EXPECT_TRUE(m_window->isBusy());
    EXPECT_TRUE(m_window->isOpen());
    EXPECT_TRUE(m_window->isClosePending());

    // Without this the second hide would restart the show again and the close would never be
    // carried out. The six frames below let the restarted show finish first.
    m_window->m_onHidden = nullptr;
    frames(6);
    m_window->hide();
    frames(4);
    EXPECT_FALSE(m_window->isOpen());
}

// Both effects keep their own clocks. The show began before frame 1 and ends on frame 4; the hide
// began one frame later and ends on frame 5. Hence "shown" is recorded after 1 + 3 frames and the
// window is hidden one frame after that.
TEST_F(WindowEffects, HideDuringAShowStillEndsTheShow)
{
    make("<w _typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_UP'/>");
    m_window->open();
    m_window->show();
    frames(1);
    m_window->hide();
    frames(3);
    // The show's end fired even though a hide runs.
    EXPECT_EQ(m_window->m_hooks, (std::vector<std::string>{"open", "shown"}));
    EXPECT_TRUE(m_window->isShown());
    frames(1);
    EXPECT_TRUE(m_window->isHidden());
}

TEST_F(WindowEffects, FocusRefreshesHoverStatesOnce)
{
    make("<w _typeOpen='SH_MOMENTAL'/>");
    ProbeWidget* probe = addProbe(1, 0, 0, 10);
    shown();
    // Gaining focus sends the widgets one pointer move, so a widget under a resting pointer can
    // update its hover state. Losing focus sends none, and the count stays at 1.
    m_window->gainFocus();
    EXPECT_TRUE(m_window->isFocused());
    EXPECT_EQ(probe->m_moves, 1);
    m_window->loseFocus();
    EXPECT_FALSE(m_window->isFocused());
    EXPECT_EQ(probe->m_moves, 1);
}

// Records the messages it gets; answers pointer messages as handled.
class RecordingObject : public KES::KC_BASE
{
  public:
    // The log is borrowed and must outlive the object.
    explicit RecordingObject(std::vector<std::pair<int, intptr_t>>* log) : m_log(log) {}
    int handleMessage(int message, float, float, float, intptr_t data) override
    {
        // Updates and draws are left out because their number depends on how many frames a test
        // runs.
        if (message != KES::MSG_UPDATE && message != KES::MSG_DRAW)
            m_log->push_back({message, data});
        // The range test relies on the press, release and move messages being numbered in a row,
        // from press to move.
        return message >= KES::MSG_POINTER_PRESS && message <= KES::MSG_POINTER_MOVE ? KES::RESULT_HANDLED
                                                                                     : 0;
    }

  private:
    std::vector<std::pair<int, intptr_t>>* m_log = nullptr;
};

// The object answers every pointer message as handled, yet the window returns 0 or null for all
// three: an event object gets the input but cannot claim it or become the hit.
TEST_F(WindowEffects, EventObjectsShareResourcesAndInputButNotTheHit)
{
    make("<w _typeOpen='SH_MOMENTAL'/>");
    std::vector<std::pair<int, intptr_t>> log;
    auto* object = new RecordingObject(&log);
    m_window->addEventObject(object);
    shown();
    pointerAt(500, 500);
    EXPECT_EQ(m_window->onPress(2), 0);
    EXPECT_EQ(m_window->onRelease(2), nullptr);
    EXPECT_EQ(m_window->onPointerMove(), nullptr);
    m_window->close();
    // Press and release carry the button number, here 2, as data; a move carries 0. Resources are
    // loaded on opening and released on closing, just as for widgets.
    const std::vector<std::pair<int, intptr_t>> expected = {{KES::MSG_LOAD_RESOURCES, 0},
                                                            {KES::MSG_POINTER_PRESS, 2},
                                                            {KES::MSG_POINTER_RELEASE, 2},
                                                            {KES::MSG_POINTER_MOVE, 0},
                                                            {KES::MSG_RELEASE_RESOURCES, 0}};
    EXPECT_EQ(log, expected);

    // Removing works once and then reports false. The object stays with the caller, who deletes it
    // only after the window has let go of it.
    EXPECT_TRUE(m_window->removeEventObject(object));
    EXPECT_FALSE(m_window->removeEventObject(object));
    delete object;
}

} // namespace
