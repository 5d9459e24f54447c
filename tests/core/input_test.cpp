/*
 * Feeds made-up platform events to the input code and checks what it leaves in the key counters,
 * typed text and pointer fields. The fixture puts recording callbacks into global slots, so an
 * event goes through handleEvent, changes the KCInput, reaches a callback and ends up as a record
 * in gSeen. Since the callbacks read gInput while they run, the records also show which state was
 * already updated at that moment. The fixture frees the callbacks after a test, because the slots
 * outlive it. The parameterised tests at the end need no events and check how a window maps
 * pointer positions for different screen sizes.
 */
#include "engine/core/app_window.h"
#include "engine/core/callback.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "platform/os/events.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Before any window object measures the screen: SDL's dummy video, no GL.
const bool kHeadless = (setenv("KES_HEADLESS", "1", 1), true);

// One callback run. The input state is copied during the call, as later events or ageKeys would
// change it before the test could look.
struct Seen
{
    std::string what;
    intptr_t value;
    // Filled by onDown alone; the other callbacks store 0 here.
    wchar_t typed;
    // Key counter at the time of the call, filled by onDown and onUp and 0 in the other records.
    uint8_t counter;
};
// Global because the callbacks are plain functions that receive one number and have no access to
// the fixture. SetUp clears it so that records do not carry over between tests.
std::vector<Seen> gSeen;

int onDown(intptr_t key)
{
    // Needs gInput to point at a live KCInput, which the fixture's m_input provides. The mask
    // keeps the index within 0 to 255 for any key value.
    gSeen.push_back({"down", key, gInput->m_typedText[0], gInput->m_keys[key & 0xFF]});
    return 1;
}
int onUp(intptr_t key)
{
    gSeen.push_back({"up", key, 0, gInput->m_keys[key & 0xFF]});
    return 1;
}
int onMove(intptr_t value)
{
    gSeen.push_back({"move", value, 0, 0});
    return 1;
}
int onActivate(intptr_t value)
{
    gSeen.push_back({"activate", value, 0, 0});
    return 1;
}
int onDeactivate(intptr_t value)
{
    gSeen.push_back({"deactivate", value, 0, 0});
    return 1;
}
int onClose(intptr_t value)
{
    gSeen.push_back({"close", value, 0, 0});
    return 1;
}

// Also used for focus and close events, with key 0 and the other fields at their defaults.
plat::Event keyEvent(plat::EventType type, int key, const std::wstring& text = L"", bool shift = false,
                     bool caps = false)
{
    plat::Event e;
    e.type = type;
    e.key = key;
    e.text = text;
    e.shift = shift;
    e.capsLock = caps;
    return e;
}

plat::Event pointerEvent(plat::EventType type, int x, int y, int button = 0)
{
    plat::Event e;
    e.type = type;
    e.x = x;
    e.y = y;
    // Pointer events carry the button code in the same field that key events use for the key code.
    e.key = button;
    return e;
}

// gtest builds a new fixture for each test, so key counters and pointer positions start fresh,
// while the callback slots are globals and have to be set and emptied by hand.
class InputTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(kHeadless);
        gSeen.clear();
        keyDownCallback = KCCallback::create(&onDown, nullptr, 0);
        // The last argument is the callback's user value. The values 77, 5, 11, 12 and 13 differ
        // so that a record shows whose user value was delivered.
        keyUpCallback = KCCallback::create(&onUp, nullptr, 77);
        mouseMoveCallback = KCCallback::create(&onMove, nullptr, 5);
        activateCallback = KCCallback::create(&onActivate, nullptr, 11);
        deactivateCallback = KCCallback::create(&onDeactivate, nullptr, 12);
        delete closeCallback; // the entry's registration put the default one there
        closeCallback = KCCallback::create(&onClose, nullptr, 13);
    }
    void TearDown() override
    {
        // Besides freeing the callbacks, the loop nulls the slots, so no dangling pointer is left
        // there and a later delete of the same slot does nothing.
        for (KCCallback** slot : {&keyDownCallback, &keyUpCallback, &mouseMoveCallback, &activateCallback,
                                  &deactivateCallback, &closeCallback})
        {
            delete *slot;
            *slot = nullptr;
        }
    }
    // Calls the handler directly instead of going through the event queue, so the effects can be
    // checked as soon as it returns.
    void send(const plat::Event& e) { handleEvent(&m_input, &m_window, e); }

    KCInput m_input;
    KCAppWindow m_window;
};

TEST_F(InputTest, PublishesItselfAndItsPointer)
{
    EXPECT_EQ(gInput, &m_input);
    EXPECT_EQ(gPointerPosition, &m_input.m_pointer);
}

// A press sets the counter to 1 and each ageKeys call stands for one frame. The count climbs to
// 125 and then drops to 2, not to 1, which is the value of a fresh press.
TEST_F(InputTest, HeldKeyCountsFramesThenWrapsToTwoAndReleaseLastsOneFrame)
{
    send(keyEvent(plat::EventType::KeyDown, 'A'));
    EXPECT_EQ(m_input.m_keys['A'], 1);
    EXPECT_TRUE(m_input.isKeyPressed('A'));
    std::vector<int> seen;
    for (int frame = 0; frame < 126; ++frame)
    {
        m_input.ageKeys();
        seen.push_back(m_input.m_keys['A']);
    }
    EXPECT_EQ(seen.front(), 2);
    // Entry i holds i + 2 up to the wrap: entry 122 is 124, entry 123 is 125, and entry 124 is
    // back at 2.
    EXPECT_EQ(seen[122], 124);
    EXPECT_EQ(seen[123], 125);
    EXPECT_EQ(seen[124], 2);
    EXPECT_EQ(seen[125], 3);
    send(keyEvent(plat::EventType::KeyUp, 'A'));
    EXPECT_TRUE(m_input.isKeyReleased('A'));
    m_input.ageKeys();
    EXPECT_EQ(m_input.m_keys['A'], 0);
    // A second ageing shows that an idle key stays at 0 and does not start counting.
    m_input.ageKeys();
    EXPECT_EQ(m_input.m_keys['A'], 0);
}

// Covers the step made by a key-down event itself, which differs from ageing: here 121 already
// goes to 2, while ageKeys counts on to 125. The 255 row is the value a key has right after its
// release.
TEST_F(InputTest, KeyDownSteps)
{
    struct Case
    {
        uint8_t before;
        uint8_t after;
    };
    // Repeats count on; a counter above 120 goes back to 2; a key released
    // and pressed again within one frame is pressed, not lost.
    const Case cases[] = {{0, 1}, {1, 2}, {5, 6}, {120, 121}, {121, 2}, {125, 2}, {255, 1}};
    for (const Case& c : cases)
    {
        m_input.m_keys['K'] = c.before;
        send(keyEvent(plat::EventType::KeyDown, 'K'));
        EXPECT_EQ(m_input.m_keys['K'], c.after) << "from " << int(c.before);
    }
}

TEST_F(InputTest, PressReleasePressInOneFrameIsAPress)
{
    // The same sequence runs once with a keyboard key and once with mouse button code 1, since
    // both share the m_keys table.
    for (int code : {int('Q'), 1})
    {
        const bool button = code == 1;
        auto down = button ? pointerEvent(plat::EventType::ButtonDown, 0, 0, 1)
                           : keyEvent(plat::EventType::KeyDown, code);
        auto up = button ? pointerEvent(plat::EventType::ButtonUp, 0, 0, 1)
                         : keyEvent(plat::EventType::KeyUp, code);
        send(down);
        send(up);
        send(down);
        EXPECT_TRUE(m_input.isKeyPressed(code)) << code;
        m_input.ageKeys();
        // The second press took the counter from its release mark to 1, so one ageing gives 2,
        // just as after a single press.
        EXPECT_EQ(m_input.m_keys[code], 2) << code;
    }
}

TEST_F(InputTest, CapsLockCodeTracksShiftXorCapsAndNeverAges)
{
    struct Case
    {
        bool shift;
        bool caps;
        uint8_t expected;
    };
    // The four rows are the full truth table: shift and caps lock together cancel out, as do
    // neither of them.
    for (const Case& c :
         {Case{false, false, 0}, Case{true, false, 1}, Case{false, true, 1}, Case{true, true, 0}})
    {
        send(keyEvent(plat::EventType::KeyDown, 'B', L"b", c.shift, c.caps));
        EXPECT_EQ(m_input.m_keys[20], c.expected) << c.shift << c.caps;
        m_input.ageKeys();
        EXPECT_EQ(m_input.m_keys[20], c.expected);
    }
    // Pressing or releasing caps lock itself does not step code 20.
    send(keyEvent(plat::EventType::KeyDown, 20, L"", false, true));
    EXPECT_EQ(m_input.m_keys[20], 1);
    // This event has caps lock off, yet code 20 stays at 1, so a key-up of that key neither
    // refreshes the state nor leaves a release mark.
    send(keyEvent(plat::EventType::KeyUp, 20));
    EXPECT_EQ(m_input.m_keys[20], 1);
}

// The handler has to store the text and step the counter before it calls the slot, because
// key-down callbacks read both through gInput.
TEST_F(InputTest, TypedCharacterIsThereWhenTheKeyDownCallbackRuns)
{
    send(keyEvent(plat::EventType::KeyDown, 'A', L"A", true));
    ASSERT_EQ(gSeen.size(), 1u);
    EXPECT_EQ(gSeen[0].what, "down");
    EXPECT_EQ(gSeen[0].value, 'A');
    EXPECT_EQ(gSeen[0].typed, L'A');
    EXPECT_EQ(gSeen[0].counter, 1);
    EXPECT_EQ(m_input.m_lastKey, 'A');
    // The typed character and the last key are valid for one frame only; ageing clears both.
    m_input.ageKeys();
    EXPECT_EQ(m_input.m_typedText[0], 0);
    EXPECT_EQ(m_input.m_lastKey, 0);
}

TEST_F(InputTest, ControlKeysTypeNothing)
{
    for (int key : {8, 13, 16, 17, 20, 27, 35, 36, 37, 38, 39, 40, 45, 46})
    {
        EXPECT_TRUE(isControlKey(key)) << key;
        // Planted anew for each key, so that finding it afterwards proves nothing was written,
        // although the event carries text.
        m_input.m_typedText[0] = L'x';
        gSeen.clear();
        send(keyEvent(plat::EventType::KeyDown, key, L"\r"));
        ASSERT_EQ(gSeen.size(), 1u) << key;
        EXPECT_EQ(gSeen[0].value, key);
        // The character left over from earlier is not replaced by the key's.
        EXPECT_EQ(m_input.m_typedText[0], L'x') << key;
    }
    for (int key : {9, 32, int('A'), int('0'), 112, 186})
        EXPECT_FALSE(isControlKey(key)) << key;
}

TEST_F(InputTest, TypedTextKeepsAtMostFiveCharactersAndATerminator)
{
    send(keyEvent(plat::EventType::KeyDown, 'X', L"abcdefgh"));
    // Building the string reads up to the terminator, so this also fails if the zero after the
    // fifth character is missing.
    EXPECT_EQ(std::wstring(m_input.m_typedText), L"abcde");
}

// A key code of 0 counts as no value, so the callback gets its own user value, 77, instead. The
// counter of 255 in the first record shows that the release is marked before the callback runs.
TEST_F(InputTest, KeyUpGivesItsCodeOrTheUserValueForZero)
{
    send(keyEvent(plat::EventType::KeyUp, 'C'));
    send(keyEvent(plat::EventType::KeyUp, 0));
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].value, 'C');
    EXPECT_EQ(gSeen[0].counter, 255);
    EXPECT_EQ(gSeen[1].value, 77);
}

TEST_F(InputTest, ButtonsUseCodesOneTwoFour)
{
    for (int button : {1, 2, 4})
    {
        gSeen.clear();
        send(pointerEvent(plat::EventType::ButtonDown, 0, 0, button));
        send(pointerEvent(plat::EventType::ButtonUp, 0, 0, button));
        // With the pointer at 0, 0 no move is recorded ahead of the button, which leaves exactly
        // the down and the up.
        ASSERT_EQ(gSeen.size(), 2u);
        EXPECT_EQ(gSeen[0].what, "down");
        EXPECT_EQ(gSeen[0].value, button);
        EXPECT_EQ(gSeen[0].counter, 1);
        EXPECT_EQ(gSeen[1].what, "up");
        EXPECT_EQ(gSeen[1].value, button);
        EXPECT_TRUE(m_input.isKeyReleased(button));
    }
}

// There is no ageKeys call between the key and the buttons, so the q is still current and a button
// press must neither clear nor replace it.
TEST_F(InputTest, ButtonsLeaveTheTypedTextAlone)
{
    send(keyEvent(plat::EventType::KeyDown, 'Q', L"q"));
    for (int button : {1, 2, 4})
    {
        gSeen.clear();
        send(pointerEvent(plat::EventType::ButtonDown, 0, 0, button));
        ASSERT_EQ(gSeen.size(), 1u) << button;
        EXPECT_EQ(gSeen[0].typed, L'q') << button;
        EXPECT_EQ(std::wstring(m_input.m_typedText), L"q") << button;
    }
}

TEST_F(InputTest, PointerMovesKeepThePreviousPosition)
{
    send(pointerEvent(plat::EventType::MouseMove, 10, 20));
    send(pointerEvent(plat::EventType::MouseMove, 30, 40));
    EXPECT_EQ(m_input.m_pointer, KES::KS_POINT(30, 40));
    EXPECT_EQ(m_input.m_previousPointer, KES::KS_POINT(10, 20));
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[1].what, "move");
    // A move passes the callback's user value, not coordinates; a callback that needs the position
    // has to read it from the input object.
    EXPECT_EQ(gSeen[1].value, 5);
    // A click somewhere new is seen as a move there first.
    gSeen.clear();
    send(pointerEvent(plat::EventType::ButtonDown, 50, 60, 1));
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].what, "move");
    EXPECT_EQ(gSeen[1].what, "down");
    EXPECT_EQ(m_input.m_pointer, KES::KS_POINT(50, 60));
}

// These events carry no value of their own, so each slot receives its user value. Focus is lost
// first here, hence 12 before 11.
TEST_F(InputTest, FocusAndCloseReachTheirSlotsWithTheirUserValues)
{
    send(keyEvent(plat::EventType::FocusLost, 0));
    send(keyEvent(plat::EventType::FocusGained, 0));
    send(keyEvent(plat::EventType::Close, 0));
    ASSERT_EQ(gSeen.size(), 3u);
    EXPECT_EQ(gSeen[0].what, "deactivate");
    EXPECT_EQ(gSeen[0].value, 12);
    EXPECT_EQ(gSeen[1].what, "activate");
    EXPECT_EQ(gSeen[1].value, 11);
    EXPECT_EQ(gSeen[2].what, "close");
    EXPECT_EQ(gSeen[2].value, 13);
}

// Goes through the real queue, unlike send. One pump call handles both waiting events, and the
// second call finds nothing left to deliver.
TEST_F(InputTest, PumpDeliversInjectedEventsInOrder)
{
    ASSERT_EQ(m_window.create("input"), 1);
    plat::injectEvent(keyEvent(plat::EventType::KeyDown, 'Z', L"z"));
    plat::injectEvent(keyEvent(plat::EventType::KeyUp, 'Z'));
    pumpMessages(&m_input, &m_window);
    ASSERT_EQ(gSeen.size(), 2u);
    EXPECT_EQ(gSeen[0].what, "down");
    EXPECT_EQ(gSeen[0].typed, L'z');
    EXPECT_EQ(gSeen[1].what, "up");
    gSeen.clear();
    pumpMessages(&m_input, &m_window);
    EXPECT_TRUE(gSeen.empty());
}

// A screen size and mode with the letterbox values expected from it, and a pointer position before
// and after mapping. The scale and offsets are compared for fullscreen cases only, so the windowed
// case leaves them at 0.
struct LetterboxCase
{
    int screenW, screenH;
    bool fullscreen, desktop;
    float scale, offsetX, offsetY;
    KES::KS_POINT in, out;
};

class Letterbox : public ::testing::TestWithParam<LetterboxCase>
{
};

TEST_P(Letterbox, MapsThePointerToDesignPixels)
{
    const LetterboxCase& c = GetParam();
    KCAppWindow window;
    // The screen size is kept outside the window object, so it is saved here and put back at the
    // end to keep later tests unaffected. The checks between are EXPECTs, which do not leave the
    // function early.
    const KES::KS_POINT measured = getScreenSize();
    setScreenSize(KES::KS_POINT(c.screenW, c.screenH));
    // A fullscreen mode first, so that a windowed case starts from its scale.
    window.setMode(1024, 768, true, true);
    window.setMode(1024, 768, c.fullscreen, c.desktop);
    if (c.fullscreen)
    {
        EXPECT_FLOAT_EQ(window.m_letterboxScale, c.scale);
        EXPECT_FLOAT_EQ(window.m_letterboxOffsetX, c.offsetX);
        EXPECT_FLOAT_EQ(window.m_letterboxOffsetY, c.offsetY);
    }
    EXPECT_EQ(window.mapPointer(c.in.x, c.in.y), c.out);
    setScreenSize(measured);
}

// The scale is the smaller of the two screen to design ratios. For 1920x1080 these are 1.875 and
// 1.40625; 1024 * 1.40625 is 1440, which leaves 480 pixels, or 240 on each side. The point 1679,
// 1079 maps to (1679 - 240) / 1.40625 = 1023.3 and 1079 / 1.40625 = 767.3, cut to 1023, 767, the
// last design pixel.
INSTANTIATE_TEST_SUITE_P(
    Window, Letterbox,
    ::testing::Values(LetterboxCase{1920, 1080, true, true, 1.40625f, 240.0f, 0.0f, {240, 0}, {0, 0}},
                      LetterboxCase{
                          1920, 1080, true, true, 1.40625f, 240.0f, 0.0f, {1679, 1079}, {1023, 767}},
                      LetterboxCase{1024, 768, true, true, 1.0f, 0.0f, 0.0f, {100, 200}, {100, 200}},
                      LetterboxCase{1280, 1024, true, true, 1.25f, 0.0f, 32.0f, {640, 32}, {512, 0}},
                      // Windowed never maps, whatever the last fullscreen scale was.
                      LetterboxCase{1920, 1080, false, true, 0, 0, 0, {240, 0}, {240, 0}},
                      // Fullscreen at its own size keeps client coordinates.
                      LetterboxCase{1920, 1080, true, false, 1.40625f, 240.0f, 0.0f, {240, 0}, {240, 0}}),
    [](const ::testing::TestParamInfo<LetterboxCase>& info)
    {
        const LetterboxCase& c = info.param;
        // gtest needs unique names made of letters, digits and underscores. The pointer position
        // keeps the first two cases apart; a negative coordinate would put a minus sign in the
        // name and be rejected.
        return "Screen" + std::to_string(c.screenW) + "x" + std::to_string(c.screenH) +
               (c.fullscreen ? "_Fullscreen" : "_Windowed") + (c.desktop ? "_DesktopSize" : "_OwnSize") +
               "_At" + std::to_string(c.in.x) + "_" + std::to_string(c.in.y);
    });
} // namespace
