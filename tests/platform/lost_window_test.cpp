#include "platform/os/events.h"
#include "platform/os/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

// Xlib's macros (None, Bool, ...) would break the test framework's headers:
// they come last.
#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>

namespace
{

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && display[0] != '\0';
}

// In the child of a death test: a real (not headless) window on X11, or the
// child ends with 2 (no window) or 3 (not X11).
SDL_SysWMinfo openX11Window(plat::Window& window, const char* title)
{
    unsetenv("KES_HEADLESS");
    unsetenv("SDL_VIDEODRIVER");
    if (!window.create(title, 320, 240) || window.nativeHandle() == nullptr)
        std::exit(2);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(static_cast<SDL_Window*>(window.nativeHandle()), &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
        std::exit(3);
    return info;
}

// Another client (a window manager, "xdotool windowclose") destroys the
// game's window: the game hears a close request and ends normally, where
// Xlib's default error handling would end the process on the next request.
TEST(LostWindow, AWindowDestroyedFromOutsideIsACloseRequest)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (scripts/test runs the suite under Xvfb)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            plat::Window window;
            const SDL_SysWMinfo info = openX11Window(window, "lost");
            Display* other = XOpenDisplay(nullptr);
            if (other == nullptr)
                std::exit(4);
            XDestroyWindow(other, info.info.x11.window);
            XSync(other, False);
            XCloseDisplay(other);

            // The server's answer comes when it comes on a busy machine: the
            // deadline only ends a run that would never see it.
            bool closed = false;
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            for (int i = 0; !closed && std::chrono::steady_clock::now() < deadline; ++i)
            {
                // A request on the window that is gone, as a frame's title
                // or swap would make.
                window.setTitle("lost " + std::to_string(i));
                std::vector<plat::Event> events;
                window.pollEvents(events);
                for (const plat::Event& e : events)
                    closed = closed || e.type == plat::EventType::Close;
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Leaving the scope must not wait for the gone window either.
            std::exit(closed ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// SDL may still name a window that went away with ours, or another client's:
// such an error is no reason to end the game, and no close request either.
TEST(LostWindow, AnErrorAboutAWindowThatIsNotOursIsHarmless)
{
    if (!hasDisplay())
        GTEST_SKIP() << "needs a display (scripts/test runs the suite under Xvfb)";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            plat::Window window;
            const SDL_SysWMinfo info = openX11Window(window, "not ours");
            // A window another client made and destroyed again.
            Display* other = XOpenDisplay(nullptr);
            if (other == nullptr)
                std::exit(4);
            const Window gone = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 8, 8, 0, 0, 0);
            XSync(other, False);
            XDestroyWindow(other, gone);
            XSync(other, False);
            XCloseDisplay(other);
            XMapWindow(info.info.x11.display, gone);
            XSync(info.info.x11.display, False);
            std::vector<plat::Event> events;
            window.pollEvents(events);
            for (const plat::Event& e : events)
                if (e.type == plat::EventType::Close)
                    std::exit(5);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
