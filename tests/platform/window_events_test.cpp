/*
 * Pushes made-up SDL events into SDL's queue and checks what a headless window turns them into:
 * key presses joined with the text they typed, mouse buttons, focus changes and close requests.
 * Most tests go through pump, which pushes a batch and polls once, so events that belong together
 * meet in the same poll. The last tests follow a key on into the engine's input and callback, and
 * check how calls made on other threads wait for the main thread.
 */
#include "engine/core/app_window.h"
#include "engine/core/callback.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/text.h"
#include "platform/os/events.h"
#include "platform/os/main_thread.h"
#include "platform/os/window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Set while the globals are initialised, before main and so before a test creates its window. The
// comma operator makes the value true, which SetUp asserts.
const bool kHeadless = (setenv("KES_HEADLESS", "1", 1), true);

// SDL_Event is a union, so it is zeroed before the fields are set; otherwise the ones left alone
// would hold garbage. The pressed state follows from the event type.
SDL_Event keyEvent(Uint32 type, SDL_Keycode sym, SDL_Scancode scancode, Uint16 mod = KMOD_NONE,
                   Uint8 repeat = 0)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event textEvent(const char* utf8)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_TEXTINPUT;
    // The event holds a small fixed buffer. Copying one byte less than its size into zeroed memory
    // keeps the text terminated even when it is cut.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

SDL_Event windowEvent(Uint8 which)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

SDL_Event buttonEvent(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e;
    std::memset(&e, 0, sizeof(e));
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

class WindowEvents : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(kHeadless);
        ASSERT_TRUE(m_window.create("events", 1024, 768));
        ASSERT_TRUE(m_window.isHeadless());
        EXPECT_EQ(m_window.nativeHandle(), nullptr);
        // Events that creating the window may have queued are polled away here, so the tests can
        // count exactly what they pushed.
        std::vector<plat::Event> drained;
        m_window.pollEvents(drained);
    }

    // Taken by value because SDL_PushEvent wants a pointer to a non-const event; SDL copies it
    // into its queue. A result of 1 means the event was queued and not filtered out.
    std::vector<plat::Event> pump(std::vector<SDL_Event> events)
    {
        for (SDL_Event& e : events)
            EXPECT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        std::vector<plat::Event> out;
        m_window.pollEvents(out);
        return out;
    }

    plat::Window m_window;
};

TEST_F(WindowEvents, KeyDownCarriesTheTextItTyped)
{
    auto out = pump({keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT), textEvent("A"),
                     keyEvent(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT)});
    // Three SDL events become two: the text is folded into the key-down before it.
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].type, plat::EventType::KeyDown);
    EXPECT_EQ(out[0].key, 'A');
    EXPECT_EQ(out[0].text, L"A");
    EXPECT_TRUE(out[0].shift);
    EXPECT_FALSE(out[0].capsLock);
    EXPECT_EQ(out[1].type, plat::EventType::KeyUp);
    EXPECT_EQ(out[1].key, 'A');
}

TEST_F(WindowEvents, NonLatinTextIsDecoded)
{
    // 0x444 is the small Cyrillic letter on the key where a US layout has A. The key number
    // follows the position, while the text keeps the typed capital, 0x424.
    auto out = pump({keyEvent(SDL_KEYDOWN, 0x444, SDL_SCANCODE_A, KMOD_CAPS), textEvent("Ф")});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, 'A');
    EXPECT_EQ(out[0].text, std::wstring(1, wchar_t(0x424)));
    EXPECT_TRUE(out[0].capsLock);
}

TEST_F(WindowEvents, TypedTextIsDecodedAsDataTextIs)
{
    // An overlong slash, a letter, then a sequence cut short: the same wide
    // text the data reader makes of those bytes.
    const char* bytes = "\xC0\xAF"
                        "a"
                        "\xE2\x82";
    auto out = pump({keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), textEvent(bytes)});
    // The key takes the first character; the others follow as keys of their own.
    std::wstring typed;
    // Only key-downs are joined, since the extra characters also produce key-ups.
    for (const plat::Event& e : out)
        if (e.type == plat::EventType::KeyDown)
            typed += e.text;
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out[0].key, 'A');
    EXPECT_EQ(typed, utf8ToWide(bytes));
    // Spelled out as well, so a change in the shared decoding is noticed too: C0 AF gives one
    // replacement character, then comes the letter, and E2 82 gives one more.
    EXPECT_EQ(typed, (std::wstring{wchar_t(0xFFFD), L'a', wchar_t(0xFFFD)}));
}

TEST_F(WindowEvents, ControlKeysAndRepeatsComeWithoutText)
{
    auto out = pump({keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN),
                     keyEvent(SDL_KEYDOWN, SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, 1)});
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].key, 13);
    // Return has no text event here, so its key-down comes with empty text and does not wait for
    // one.
    EXPECT_TRUE(out[0].text.empty());
    EXPECT_FALSE(out[0].repeat);
    EXPECT_TRUE(out[1].repeat);
}

TEST_F(WindowEvents, TextWithoutItsOwnKeyComesAsKeysOfItsOwn)
{
    // Text with no key-down before it (an input method, a synthetic key the
    // layout table lacks) is not given to the next key: each character goes
    // down and up by itself.
    auto out = pump({textEvent("xЖ"), keyEvent(SDL_KEYDOWN, SDLK_b, SDL_SCANCODE_B),
                     keyEvent(SDL_KEYDOWN, 0x10000, SDL_SCANCODE_UNKNOWN), textEvent("я")});
    // x down and up, Ж down and up, B down, я down and up make seven. The key with the unknown
    // scancode yields no event, and its text is not credited to B.
    ASSERT_EQ(out.size(), 7u);
    const std::wstring expected[] = {L"x", L"", L"Ж", L"", L"", L"я", L""};
    const int keys[] = {plat::kTextOnlyKey, plat::kTextOnlyKey, plat::kTextOnlyKey, plat::kTextOnlyKey, 'B',
                        plat::kTextOnlyKey, plat::kTextOnlyKey};
    for (size_t i = 0; i < out.size(); ++i)
    {
        EXPECT_EQ(out[i].key, keys[i]) << i;
        EXPECT_EQ(out[i].text, expected[i]) << i;
    }
    EXPECT_EQ(out[0].type, plat::EventType::KeyDown);
    EXPECT_EQ(out[1].type, plat::EventType::KeyUp);
}

TEST_F(WindowEvents, RepeatsCarryTheirTextAndLongTextIsSplit)
{
    auto out = pump({keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A), textEvent("a"),
                     keyEvent(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 1), textEvent("a"),
                     keyEvent(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q), textEvent("qé")});
    // The a, its repeat and the Q make three events. The Q takes just the first character of its
    // text, and é follows as a text-only key going down and up.
    ASSERT_EQ(out.size(), 5u);
    EXPECT_FALSE(out[0].repeat);
    EXPECT_TRUE(out[1].repeat);
    EXPECT_EQ(out[1].text, L"a");
    EXPECT_EQ(out[2].key, 'Q');
    EXPECT_EQ(out[2].text, L"q");
    EXPECT_EQ(out[3].key, plat::kTextOnlyKey);
    EXPECT_EQ(out[3].text, std::wstring(1, wchar_t(0xE9)));
    EXPECT_EQ(out[4].type, plat::EventType::KeyUp);
}

TEST_F(WindowEvents, ButtonsFocusAndClose)
{
    auto out =
        pump({buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 4),
              buttonEvent(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 5, 6),
              buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 8),
              buttonEvent(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 7, 8), windowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
              windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), windowEvent(SDL_WINDOWEVENT_CLOSE)});
    SDL_Event quit;
    std::memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // pollEvents appends to the vector, so the six events of the first pump stay and the quit
    // becomes the seventh.
    m_window.pollEvents(out);
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[0].type, plat::EventType::ButtonDown);
    // Buttons are numbered left 1, right 2 and middle 4.
    EXPECT_EQ(out[0].key, 1);
    EXPECT_EQ(out[0].x, 3);
    EXPECT_EQ(out[1].type, plat::EventType::ButtonUp);
    EXPECT_EQ(out[1].key, 2);
    EXPECT_EQ(out[2].key, 4);
    // The extra X1 button produces nothing, so the focus loss follows the middle button directly.
    EXPECT_EQ(out[3].type, plat::EventType::FocusLost);
    EXPECT_EQ(out[4].type, plat::EventType::FocusGained);
    EXPECT_EQ(out[5].type, plat::EventType::Close);
    // The quit request of a later pump is a close of its own.
    EXPECT_EQ(out[6].type, plat::EventType::Close);
}

TEST_F(WindowEvents, CloseButtonAndQuitRequestTogetherCloseOnce)
{
    SDL_Event quit;
    std::memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    // SDL sends a quit of its own when the last window closes, so one click can arrive as both
    // events. Within one poll they must count as a single close.
    auto out = pump({windowEvent(SDL_WINDOWEVENT_CLOSE), quit});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].type, plat::EventType::Close);
}

TEST_F(WindowEvents, CallsFromAnotherThreadRunAtTheNextPump)
{
    std::thread worker([this] { m_window.setTitle("from the loader"); });
    worker.join();
    // The worker has finished, yet the title is the old one: its call is waiting in the queue
    // until this thread polls.
    EXPECT_EQ(m_window.title(), "events");
    std::vector<plat::Event> out;
    m_window.pollEvents(out);
    EXPECT_EQ(m_window.title(), "from the loader");
    // On the main thread the call runs at once.
    m_window.setTitle("Заголовок");
    EXPECT_EQ(m_window.title(), "Заголовок");
}

// The callback captures nothing, so it leaves its result here. -1 is no character, which shows
// whether the callback ran at all.
int gDownTyped = -1;

TEST_F(WindowEvents, TheKeyDownCallbackSeesTheTypedCharacter)
{
    KCInput input;
    KCAppWindow appWindow;
    ASSERT_EQ(appWindow.create("pump"), 1);
    keyDownCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            // Read while the callback runs, so the typed text must be stored before the callback
            // is called and not after.
            gDownTyped = gInput->m_typedText[0];
            return 1;
        },
        nullptr, 0);
    SDL_Event down = keyEvent(SDL_KEYDOWN, SDLK_q, SDL_SCANCODE_Q);
    SDL_Event text = textEvent("q");
    // Both events are queued before the pump, as the text has to be there when the key-down is
    // handled.
    SDL_PushEvent(&down);
    SDL_PushEvent(&text);
    pumpMessages(&input, &appWindow);
    EXPECT_EQ(gDownTyped, L'q');
    EXPECT_TRUE(input.isKeyPressed('Q'));
    // The callback is a global owned by this test; it is deleted and cleared so that a later pump
    // does not call a dead object.
    delete keyDownCallback;
    keyDownCallback = nullptr;
}

TEST(MainThread, QueuedCallsRunInOrderOnThePump)
{
    std::vector<int> order;
    std::thread worker(
        [&order]
        {
            plat::runOnMainThread([&order] { order.push_back(1); });
            plat::runOnMainThread([&order] { order.push_back(2); });
        });
    worker.join();
    // Joining the worker proves both calls were queued, and the empty list proves neither has run.
    // The list is changed on the main thread alone, so it needs no lock.
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(plat::isMainThread());
    // Runs the queue by hand, without a window. The queued calls refer to the local list, so they
    // must run before the test returns.
    plat::runQueuedMainThreadCalls();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}
} // namespace
