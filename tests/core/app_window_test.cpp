/*
 * Checks how window creation and application start end with and without a usable display or GL
 * library. The cases are death tests: a child process changes its own environment, tries the call
 * and exits with 0 for the expected outcome or 1 otherwise. The parent's environment and video
 * state therefore stay as they were.
 */
#include "engine/core/app_window.h"
#include "engine/core/application.h"
#include "engine/core/callback.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// Each case runs in a freshly started copy of this program, so that SDL's
// video comes up anew with the environment the case sets.
class WindowCreation : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // This style re-executes the test program for each EXPECT_EXIT, and the child passes
        // through this SetUp again before it reaches the statement.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || display[0] == '\0')
            GTEST_SKIP() << "needs a display (scripts/test runs the suite under Xvfb)";
    }
};

void useDisplayWithoutGl()
{
    unsetenv("KES_HEADLESS");
    unsetenv("SDL_VIDEODRIVER");
    // SDL loads GL from this path, so a missing library makes GL fail while the display itself
    // stays usable.
    setenv("SDL_OPENGL_LIBRARY", "/nonexistent/libGL.so", 1);
}

TEST_F(WindowCreation, AWindowThatCannotBeMadeIsAFailure)
{
    EXPECT_EXIT(
        {
            useDisplayWithoutGl();
            KCAppWindow window;
            std::exit(window.create("no gl") == 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(WindowCreation, ApplicationInitFailsWithoutAWindow)
{
    EXPECT_EXIT(
        {
            useDisplayWithoutGl();
            initCallback = KCCallback::create([](intptr_t) -> int { return 1; }, nullptr, 0);
            const int result = KCApplication::instance().init("");
            std::exit(result < 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// DISPLAY is removed inside the statement, after SetUp has looked at it; removed earlier, the case
// would be skipped.
TEST_F(WindowCreation, WithoutADisplayTheGameSaysItHasNoWindowAndStops)
{
    // Only a run that asks for headless may go on without a screen.
    EXPECT_EXIT(
        {
            unsetenv("KES_HEADLESS");
            unsetenv("SDL_VIDEODRIVER");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            setenv("KES_MESSAGE_BOXES", "stderr", 1);
            initCallback = KCCallback::create([](intptr_t) -> int { return 1; }, nullptr, 0);
            const int result = KCApplication::instance().init("");
            std::exit(result < 0 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "Error: Cant create the window");
}

TEST_F(WindowCreation, RealWindowOffersAGlHandle)
{
    EXPECT_EXIT(
        {
            unsetenv("KES_HEADLESS");
            unsetenv("SDL_VIDEODRIVER");
            KCAppWindow window;
            const bool ok =
                window.create("gl") == 1 && !window.isHeadless() && window.nativeHandle() != nullptr;
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
} // namespace
