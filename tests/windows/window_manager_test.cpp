/*
 * Drives a window manager through the shared WindowWorld fixture: tests add named windows, show,
 * hide or lock them, advance frames and compare event texts, the order of the open list and the
 * input that reached each window. The open list is the central state. Updates and input go through
 * it from the front, drawing from the back, and windows shown while it is being walked join it
 * only afterwards. For that reason the tests check in which pass an event appears as well as its
 * text. The last part covers loading: the type registry, the default factory, window lists and
 * label translation.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data/string_table.h"
#include "engine/gui/label.h"
#include "tests/windows/window_test_support.h"

namespace
{

using Names = std::vector<std::string>;

class WindowManagerTest : public WindowWorld
{
  protected:
    // A momental window with a click target 5 over the top-left corner.
    RecordingWindow* clickable(const std::string& name, unsigned layer = 0)
    {
        RecordingWindow* window = addWindow(name, layer);
        // The targets of several clickable windows cover the same corner, so at (5, 5) the order
        // of the open list decides which one gets the input.
        window->getGuiRoot()->addWidget(new ProbeWidget(5, 0, 0, 10));
        return window;
    }
};

// Follows one window through its life to fix the moment of each event. Opening is reported by
// show() itself, a click by the release and not by the press, and closing by the update that ends
// the hide. takeEvents() also empties the list, so each check sees only what is new.
TEST_F(WindowManagerTest, EventTextsComeInThePassesThatCauseThem)
{
    RecordingWindow* window = clickable("X");
    ASSERT_NE(m_manager->show("X"), nullptr);
    EXPECT_EQ(takeEvents(), Names{"open.X"});
    EXPECT_TRUE(window->isOpen());
    frames(1);
    ASSERT_FALSE(window->isBusy());

    pointerAt(5, 5);
    EXPECT_TRUE(m_manager->onPress(1));
    EXPECT_EQ(takeEvents(), Names{});
    EXPECT_TRUE(m_manager->onRelease(1));
    EXPECT_EQ(takeEvents(), Names{"click.X.5"});

    // Outside every widget: nothing takes the release, nothing is reported.
    pointerAt(500, 500);
    EXPECT_FALSE(m_manager->onPress(1));
    EXPECT_FALSE(m_manager->onRelease(1));
    EXPECT_EQ(takeEvents(), Names{});

    m_manager->hide("X");
    EXPECT_EQ(takeEvents(), Names{});
    // The momental hide ends in this update, and the window leaves the open list in the same pass.
    // The two further frames below check that the closing is reported once.
    frames(1);
    EXPECT_EQ(takeEvents(), Names{"close.X"});
    EXPECT_TRUE(m_manager->getOpenWindows().empty());
    frames(2);
    EXPECT_EQ(takeEvents(), Names{});
}

TEST_F(WindowManagerTest, AWindowShownFromAClickJoinsTheListAfterTheRelease)
{
    RecordingWindow* front = clickable("A");
    addWindow("B");
    // Static because a lambda without captures is needed to convert to a plain function pointer,
    // and such a lambda can still use static locals.
    static KCWindowManager* manager;
    static bool listedDuringCallback;
    manager = m_manager.get();
    // Starts as true, so the check for false also fails if the callback never runs.
    listedDuringCallback = true;
    front->setWidgetEventCallback(8, nullptr,
                                  [](void*, int)
                                  {
                                      manager->show("B");
                                      listedDuringCallback = manager->findOpen("B") != nullptr;
                                  });
    m_manager->show("A");
    frames(1);
    takeEvents();

    pointerAt(5, 5);
    EXPECT_TRUE(m_manager->onRelease(1));
    EXPECT_FALSE(listedDuringCallback);
    // The manager is still handing the release through the open list when B is shown, so B waits
    // until that is done. Its opening is therefore reported after the click that caused it, and it
    // then stands in front of A.
    EXPECT_EQ(takeEvents(), (Names{"click.A.5", "open.B"}));
    EXPECT_EQ(openNames(), (Names{"B", "A"}));
}

// A higher layer stands in front, and among equals the later one does. Third case: A; then L on
// layer 1 goes before it; B goes before A but behind L; C on layer 2 goes first, giving C, L, B,
// A.
TEST_F(WindowManagerTest, OpenWindowsStandByLayerWithTheNewestFirstAmongEquals)
{
    const struct
    {
        std::vector<std::pair<const char*, unsigned>> shows;
        Names order;
    } cases[] = {
        {{{"A", 0}, {"B", 0}}, {"B", "A"}},
        {{{"L", 1}, {"A", 0}, {"B", 0}}, {"L", "B", "A"}},
        {{{"A", 0}, {"L", 1}, {"B", 0}, {"C", 2}}, {"C", "L", "B", "A"}},
        {{{"A", 1}, {"B", 1}, {"C", 1}, {"D", 0}}, {"C", "B", "A", "D"}},
    };
    for (const auto& c : cases)
    {
        // The cases reuse the same names, so the windows of the previous one have to go first.
        m_manager->deleteAll();
        std::vector<std::string> drawn;
        for (const auto& show : c.shows)
            addWindow(show.first, show.second)->m_drawLog = &drawn;
        for (const auto& show : c.shows)
            m_manager->show(show.first);
        EXPECT_EQ(openNames(), c.order);
        m_manager->draw();
        // Drawing runs from the back of the list to its front, so the front window is painted last
        // and ends up on top.
        EXPECT_EQ(drawn, Names(c.order.rbegin(), c.order.rend()));
    }
}

// The modal window has no widget at all, yet press, release and move are reported as taken. The
// probe behind covers the whole screen, so only the modal window can have kept the input from it.
TEST_F(WindowManagerTest, AModalWindowInFrontSwallowsTheInput)
{
    RecordingWindow* back = addWindow("back");
    back->getGuiRoot()->addWidget(new ProbeWidget(5, 0, 0, 2000));
    RecordingWindow* modal = addWindow("modal", 1, true);
    m_manager->show("back");
    m_manager->show("modal");
    frames(1);
    takeEvents();

    pointerAt(100, 100);
    EXPECT_TRUE(m_manager->onPress(1));
    EXPECT_TRUE(m_manager->onRelease(1));
    EXPECT_TRUE(m_manager->onPointerMove());
    EXPECT_EQ(back->getLastHit(), nullptr);
    EXPECT_TRUE(back->m_buttons.empty());
    EXPECT_EQ(takeEvents(), Names{});

    // Once the modal window has gone the press reaches the window behind.
    m_manager->hide("modal");
    frames(1);
    EXPECT_EQ(m_manager->findOpen("modal"), nullptr);
    EXPECT_TRUE(m_manager->onPress(1));
    EXPECT_NE(back->getLastHit(), nullptr);
    EXPECT_TRUE(m_manager->onRelease(1));
    EXPECT_EQ(takeEvents(), (Names{"close.modal", "click.back.5"}));
    EXPECT_TRUE(modal->m_buttons.empty());
}

// Trace for the third show: the new window is put in front, giving modal, top, back. Focus goes up
// to and including the first modal window, so modal gains it and the two behind lose it. Only then
// does sorting by layer move top to the front, without another round of focus.
TEST_F(WindowManagerTest, FocusGoesToEveryWindowUpToTheFirstModalOne)
{
    RecordingWindow* back = addWindow("back");
    RecordingWindow* modal = addWindow("modal", 1, true);
    RecordingWindow* top = addWindow("top", 2);
    m_manager->show("back");
    m_manager->show("top");
    // No modal window yet: nobody was told anything.
    EXPECT_TRUE(back->m_hooks == (Names{"open"}));
    // The rule runs before the list is sorted again, while the new modal
    // window still stands first: even the higher layer behind it loses.
    m_manager->show("modal");
    EXPECT_EQ(openNames(), (Names{"top", "modal", "back"}));
    EXPECT_TRUE(modal->isFocused());
    EXPECT_FALSE(top->isFocused());
    EXPECT_FALSE(back->isFocused());
    EXPECT_EQ(back->m_hooks, (Names{"open", "focus-"}));

    // With the last modal window gone nothing cuts the walk short, so both remaining windows gain
    // focus, whatever their layer.
    m_manager->hide("modal");
    frames(1);
    EXPECT_TRUE(back->isFocused());
    EXPECT_TRUE(top->isFocused());
    EXPECT_EQ(back->m_hooks, (Names{"open", "focus-", "focus+"}));
}

// A busy window on its own answers a press as handled, but the manager lets that stop the press
// only if the window is modal. Otherwise a window sliding in would block a shown one for the
// length of its effect.
TEST_F(WindowManagerTest, ABusyWindowInFrontTakesThePressOnlyWhenModal)
{
    // A window still sliding in lets the shown one behind it take the
    // press; a modal one keeps the press from everything behind it.
    RecordingWindow* back = clickable("back");
    addWindow("sliding", 1, false, "_typeOpen='SH_MOVE_DOWN'");
    addWindow("modal", 2, true, "_typeOpen='SH_MOVE_DOWN'");
    m_manager->show("back");
    frames(1);
    m_manager->show("sliding");
    // No frame has passed since "sliding" was shown, so it is surely still busy, while "back"
    // finished its momental show in the frame before.
    pointerAt(5, 5);
    EXPECT_TRUE(m_manager->onPress(1));
    ASSERT_NE(back->getLastHit(), nullptr);
    EXPECT_EQ(back->getLastHit()->code, KES::kGuiEventPressed);

    EXPECT_TRUE(m_manager->onRelease(1));
    EXPECT_EQ(back->getLastHit()->code, KES::kGuiEventClicked);
    m_manager->show("modal");
    EXPECT_TRUE(m_manager->onPress(1));
    // A press that arrived would have changed the last hit from clicked back to pressed.
    EXPECT_EQ(back->getLastHit()->code, KES::kGuiEventClicked) << "the press never reached it";
}

// An unknown name returns null and is not queued. The first window enqueued is shown at once but
// stays in the queue while it is open, hence the size of 2. When it leaves, the same pass reports
// its closing and opens the next one.
TEST_F(WindowManagerTest, EnqueuedWindowsShowOneAfterAnother)
{
    addWindow("A");
    addWindow("B");
    EXPECT_EQ(m_manager->enqueue("missing"), nullptr);
    m_manager->enqueue("A");
    m_manager->enqueue("B");
    EXPECT_EQ(takeEvents(), Names{"open.A"});
    EXPECT_EQ(m_manager->getShowQueue().size(), 2u);
    frames(3);
    EXPECT_EQ(openNames(), Names{"A"});

    m_manager->hide("A");
    frames(1);
    EXPECT_EQ(takeEvents(), (Names{"close.A", "open.B"}));
    EXPECT_EQ(openNames(), Names{"B"});
    m_manager->hide("B");
    frames(1);
    EXPECT_EQ(takeEvents(), Names{"close.B"});
    EXPECT_TRUE(m_manager->getShowQueue().empty());
}

// The open list is B, A. The update pass ends as soon as one window has left the list, so A is not
// even updated in B's frame and its hide finishes a frame later. Anything that hides several
// windows together sees them go one per frame.
TEST_F(WindowManagerTest, AtMostOneWindowLeavesPerPass)
{
    RecordingWindow* a = addWindow("A");
    RecordingWindow* b = addWindow("B");
    m_manager->show("A");
    m_manager->show("B");
    frames(1);
    // Copied before the hide, so that the frame in which B leaves can be shown to have skipped A.
    const int updatesOfA = a->m_updates;
    takeEvents();
    m_manager->hideAll();
    frames(1);
    EXPECT_EQ(takeEvents(), Names{"close.B"});
    // The pass ended with B: A behind it was not updated in that frame.
    EXPECT_EQ(a->m_updates, updatesOfA);
    frames(1);
    EXPECT_EQ(takeEvents(), Names{"close.A"});
    EXPECT_TRUE(b->isHidden());
}

TEST_F(WindowManagerTest, WindowsShownWhileHidingAllWaitForTheNextPass)
{
    RecordingWindow* a = addWindow("A");
    addWindow("B");
    static KCWindowManager* manager;
    manager = m_manager.get();
    // Shows B from inside hideAll(), while the manager is walking the open list. Joining at once
    // would change the list under the walk and could get B hidden along with the rest.
    a->setPhaseCallback(KCWindow::kPhaseHideBegin, nullptr, [](void*, KCWindow*) { manager->show("B"); });
    m_manager->show("A");
    frames(1);
    takeEvents();
    m_manager->hideAll();
    EXPECT_EQ(m_manager->findOpen("B"), nullptr);
    EXPECT_EQ(takeEvents(), Names{});
    frames(1);
    // The next pass first takes A out and then adds the waiting B, in that order.
    EXPECT_EQ(takeEvents(), (Names{"close.A", "open.B"}));
}

// A window that asks its manager to stop the update pass at it.
class BlockingWindow : public RecordingWindow
{
  public:
    int update() override
    {
        // The base still runs, so the effects advance and the update counter stays meaningful;
        // only the answer is replaced.
        RecordingWindow::update();
        return 1;
    }
};

// Default factory in the form the manager expects: it gets the whole document, loads the window
// from the root element and returns it to the caller.
KCWindow* blockingFromDocument(const pugi::xml_document& document)
{
    auto* window = new BlockingWindow();
    window->load(document.document_element());
    return window;
}

TEST_F(WindowManagerTest, AnUpdateResultOfOneEndsThePass)
{
    // Every window of this manager is a blocking one.
    m_manager = std::make_unique<KCWindowManager>(&blockingFromDocument, nullptr);
    RecordingWindow* back = addWindow("back");
    addWindow("front", 1);
    m_manager->show("back");
    m_manager->show("front");
    // "front" is on layer 1 and comes first in each pass. Its result of 1 ends the pass there, so
    // "back" stays at zero updates however many frames run.
    frames(3);
    EXPECT_GT(static_cast<RecordingWindow*>(m_manager->find("front"))->m_updates, 0);
    EXPECT_EQ(back->m_updates, 0);
}

// Showing a window that is already shown returns it but neither moves it to the front nor reports
// it again: A stays behind B. For an unknown name show, hide and close all return null.
TEST_F(WindowManagerTest, ShowingAShownWindowChangesNothing)
{
    addWindow("A");
    addWindow("B");
    m_manager->show("A");
    m_manager->show("B");
    takeEvents();
    EXPECT_NE(m_manager->show("A"), nullptr);
    EXPECT_EQ(openNames(), (Names{"B", "A"}));
    EXPECT_EQ(takeEvents(), Names{});
    EXPECT_EQ(m_manager->show("nobody"), nullptr);
    EXPECT_EQ(m_manager->hide("nobody"), nullptr);
    EXPECT_EQ(m_manager->close("nobody"), nullptr);
}

TEST_F(WindowManagerTest, AWindowShownAgainFromItsOwnHiddenCallbackIsListedOnce)
{
    RecordingWindow* window = addWindow("R", 0, false, "_typeOpen='SH_MOVE_DOWN' _typeClose='SH_MOVE_UP'");
    static KCWindowManager* manager;
    manager = m_manager.get();
    // Runs inside the update that ends the hide, just as the manager is about to drop the window.
    // Since it is shown again by then, it has to keep its place and must not be added a second
    // time.
    window->m_onHidden = [](RecordingWindow*) { manager->show("R"); };
    std::vector<std::string> drawn;
    window->m_drawLog = &drawn;
    m_manager->show("R");
    frames(4);
    takeEvents();

    m_manager->hide("R");
    frames(4);
    ASSERT_TRUE(window->isShown());
    EXPECT_EQ(openNames(), Names{"R"});
    // From outside the window never left, so neither a closing nor an opening is reported.
    EXPECT_EQ(takeEvents(), Names{});
    const int updates = window->m_updates;
    frames(1);
    // Exactly one more update in one frame, and one entry in the draw log below: a window listed
    // twice would give two of each.
    EXPECT_EQ(window->m_updates, updates + 1);
    m_manager->draw();
    EXPECT_EQ(drawn, Names{"R"});

    // It can still leave for good later.
    window->m_onHidden = nullptr;
    frames(4);
    m_manager->hide("R");
    frames(4);
    EXPECT_EQ(takeEvents(), Names{"close.R"});
    EXPECT_TRUE(m_manager->getOpenWindows().empty());
}

TEST_F(WindowManagerTest, InputLocksGoToOneWindowOrToEveryOpenOne)
{
    RecordingWindow* a = clickable("A");
    RecordingWindow* b = clickable("B");
    m_manager->show("A");
    m_manager->show("B");
    frames(1);
    pointerAt(5, 5);
    // Without a name the lock goes to all the open windows; with one, as in the call below, only
    // to that window.
    m_manager->setInputLocked(true);
    EXPECT_TRUE(a->isInputLocked());
    EXPECT_TRUE(b->isInputLocked());
    EXPECT_FALSE(m_manager->onPress(1));
    m_manager->setInputLocked(false, "A");
    // B is in front but still locked, so it lets the press pass and A behind it takes it.
    EXPECT_TRUE(m_manager->onPress(1));
    EXPECT_NE(a->getLastHit(), nullptr);
    EXPECT_TRUE(m_manager->onRelease(1));
    takeEvents();
    EXPECT_TRUE(b->m_buttons.empty());
    EXPECT_EQ(a->m_buttons, std::vector<int>{5});
}

// Opening does not show a window, so the closing tests can start from one idle and one busy
// window. closeAll() follows each window's own rule: the idle A closes at once, the sliding B only
// marks its close as pending, and the forced call closes it regardless.
TEST_F(WindowManagerTest, OpenAndCloseAllFollowTheWindows)
{
    RecordingWindow* a = addWindow("A");
    RecordingWindow* b = addWindow("B", 0, false, "_typeOpen='SH_MOVE_DOWN'");
    m_manager->open("A");
    EXPECT_TRUE(a->isOpen());
    EXPECT_FALSE(b->isOpen());
    m_manager->openAll();
    EXPECT_TRUE(b->isOpen());
    m_manager->show("B");
    // B is busy: its close waits; A closes at once.
    m_manager->closeAll();
    EXPECT_FALSE(a->isOpen());
    EXPECT_TRUE(b->isOpen());
    EXPECT_TRUE(b->isClosePending());
    m_manager->closeAll(true);
    EXPECT_FALSE(b->isOpen());
}

// The manager hands back the pointer given at registration, here the vector to append to.
void recordSound(void* log, const std::string& name)
{
    static_cast<std::vector<std::string>*>(log)->push_back(name);
}

// A window gets the manager's sound callback when it is loaded, so one loaded earlier stays
// silent. Code that wants sounds has to set the callback before it loads its windows.
TEST_F(WindowManagerTest, OnlyWindowsLoadedAfterTheSoundCallbackGetIt)
{
    std::vector<std::string> sounds;
    RecordingWindow* early = clickable("early");
    m_manager->setSoundCallback(&sounds, &recordSound);
    KCWindow* late = loadWindowText("late.xml", "<w _name='late' _typeOpen='SH_MOMENTAL'><sounds><item "
                                                "id='5' sound='ping'/></sounds></w>");
    late->getGuiRoot()->addWidget(new ProbeWidget(5, 0, 0, 10));
    (void)early;
    m_manager->show("early");
    frames(1);
    pointerAt(5, 5);
    m_manager->onRelease(1);
    EXPECT_TRUE(sounds.empty());
    m_manager->show("late");
    frames(1);
    // Both targets lie under the pointer. The later window stands in front and takes the release,
    // so its mapped sound is the one recorded.
    m_manager->onRelease(1);
    EXPECT_EQ(sounds, Names{"ping"});
}

// A type entered in the registry; its windows say where they came from.
class RegisteredWindow : public RecordingWindow
{
};

// A creator gets no document, unlike the default factory. It returns a bare window, and the
// manager then loads it from the root element.
KCWindow* createRegistered()
{
    return new RegisteredWindow();
}

// Registered while the program's globals are initialised, before any test runs. The call returns
// the creator it was given, which the test below compares.
const KCWindowCreator kRegistered = registerWindowCreator("TEST_REGISTERED", &createRegistered);

TEST_F(WindowManagerTest, TheRegistryIsAskedBeforeTheDefaultFactory)
{
    EXPECT_EQ(kRegistered, &createRegistered);
    KCWindow* registered = loadWindowText("r.xml", "<w _type='TEST_REGISTERED' _name='r' layer='4'/>");
    // Differs from the registered type only in case. The lookup does not match it, so the window
    // comes from the default factory.
    KCWindow* plain = loadWindowText("p.xml", "<w _type='test_registered' _name='p'/>");
    ASSERT_NE(registered, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(dynamic_cast<RegisteredWindow*>(registered), nullptr);
    EXPECT_EQ(dynamic_cast<RegisteredWindow*>(plain), nullptr);
    // Loaded from the root element either way, and managed here.
    EXPECT_EQ(registered->getLayer(), 4u);
    EXPECT_EQ(registered->getManager(), m_manager.get());
    EXPECT_EQ(m_manager->find("r"), registered);
    EXPECT_EQ(m_manager->find("p"), plain);
    EXPECT_EQ(createRegisteredWindow("nothing here"), nullptr);
}

// A factory that makes nothing, for the case where the registry has no match either.
KCWindow* refuseEverything(const pugi::xml_document&)
{
    return nullptr;
}

TEST_F(WindowManagerTest, WindowListsLoadEveryChildThatNamesAFile)
{
    writeResource("one.xml", "<w _name='one'/>");
    writeResource("two.xml", "<w _name='two'/>");
    // The comment and the <b/> element without a file attribute are passed over. The element names
    // do not matter, and the windows keep the order of the list.
    writeResource("list.xml", "<list><a file='one.xml'/><!-- skipped --><b/><c file='two.xml'/></list>");
    startResources();
    ASSERT_TRUE(m_manager->loadWindowList("list.xml"));
    ASSERT_EQ(m_manager->getAllWindows().size(), 2u);
    EXPECT_EQ(m_manager->getAllWindows()[0]->getName(), "one");
    EXPECT_EQ(m_manager->getAllWindows()[1]->getName(), "two");

    // With no factory at all the list call reports false and adds nothing, even though the files
    // are present and were just loaded by the other manager.
    KCWindowManager withoutFactory(nullptr, nullptr);
    EXPECT_FALSE(withoutFactory.loadWindowList("list.xml"));
    EXPECT_TRUE(withoutFactory.getAllWindows().empty());

    // Neither the registry nor the factory makes one: nothing is added.
    KCWindowManager refusing(&refuseEverything, nullptr);
    EXPECT_EQ(refusing.loadWindow("one.xml"), nullptr);
    EXPECT_TRUE(refusing.getAllWindows().empty());
}

TEST_F(WindowManagerTest, LabelsAreTranslatedAtLoad)
{
    // The first row names the columns and later rows hold a key and its text. The three escaped
    // bytes are the UTF-8 form of U+2660, which the label must return as one wide character.
    const char* table =
        "<?xml version='1.0'?><Workbook><Worksheet><Table>"
        "<Row><Cell><Data>key</Data></Cell><Cell><Data>English</Data></Cell></Row>"
        "<Row><Cell><Data>menu_txt_play</Data></Cell><Cell><Data>Play \xE2\x99\xA0</Data></Cell></Row>"
        "</Table></Worksheet></Workbook>";
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string(table));
    // Declared before the manager that is given its address, so it is destroyed after it.
    KCStringTable strings;
    strings.load(&document);
    KCWindowManager manager(&recordingWindowFromDocument, &strings);
    // The second label sits inside the first one's CONTEXT, so the lookup by id has to reach
    // nested widgets. Its key is not in the table, and the label then keeps the key itself as its
    // text.
    writeResource("labels.xml",
                  "<w _name='l'><GUI><WLABEL ID='1' FONT='f.xml' FONT_TEXTURE='f.tga' "
                  "TEXT='menu_txt_play'><CONTEXT><WLABEL ID='2' FONT='f.xml' FONT_TEXTURE='f.tga' "
                  "TEXT='no_such_key'/></CONTEXT></WLABEL></GUI></w>");
    startResources();
    KCWindow* window = manager.loadWindow("labels.xml");
    ASSERT_NE(window, nullptr);
    auto* first = dynamic_cast<KES::KC_GUI_WLABEL*>(window->getGuiRoot()->findById(1));
    auto* second = dynamic_cast<KES::KC_GUI_WLABEL*>(window->getGuiRoot()->findById(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->getText(), L"Play \u2660");
    EXPECT_EQ(second->getText(), L"no_such_key");
}

} // namespace
