/*
 * Plays one fixed route through the game, from the loading screen to the finish panel, and
 * captures the display at each stop. The route is a single test, so each stop starts from the
 * screen the previous one left, and a failed ASSERT leaves the later pictures untaken. Before a
 * capture the test waits for the screen to settle, then runs some extra frames.
 */
#include "tests/flow/flow_fixture.h"

#include <cstdio>
#include <cstdlib>

#include "engine/gui/pages.h"
#include "game/logic/card.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "game/screens/finish_panel.h"
#include "game/screens/levels_window.h"
#include "game/screens/packs_window.h"

namespace
{

// Walks the screens on the GL device and saves the whole X screen at each
// stop as <KES_SCREENSHOT_DIR>/screen_<name>.png. Run under Xvfb with a
// 1024x768 screen; skipped otherwise.
class ScreenShots : public FlowRun
{
  protected:
    bool headless() const override { return false; }

    void SetUp() override
    {
        const char* dir = std::getenv("KES_SCREENSHOT_DIR");
        // The skip returns from here, so neither the base set-up nor the test body runs unless
        // both variables are set.
        if (!dir || !std::getenv("DISPLAY"))
            GTEST_SKIP() << "set KES_SCREENSHOT_DIR and run under Xvfb";
        m_dir = dir;
        FlowRun::SetUp();
    }

    void shoot(const char* name)
    {
        // The capture reads the display from outside the program, so new frames must be drawn
        // first.
        frames(3);
        const std::string command = "import -window root '" + m_dir + "/screen_" + name + ".png'";
        // EXPECT, not ASSERT: a failed capture is reported and the route goes on.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
    }

    std::string m_dir;
};

TEST_F(ScreenShots, EveryStopOfTheFlow)
{
    // front() is only valid on a non-empty list, hence the fallback to lastErrorText.
    ASSERT_EQ(app().init(""), 1) << (m_boxes.empty() ? lastErrorText : m_boxes.front());
    app().m_running = true;
    // The loading screen with its first splash.
    frames(30);
    shoot("loading");
    // Steps by hand until the phase leaves 0. The cap of 20000 steps, with 200 microseconds of
    // sleep each, means at least 4 seconds before giving up; the assertion after the loop then
    // fails.
    for (int i = 0; i < 20000 && gGamePhase == 0; ++i)
    {
        ASSERT_EQ(app().frameStep(), 1);
        if (gGamePhase == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_EQ(gGamePhase, 1);
    ASSERT_TRUE(shownAndIdle("title"));
    ASSERT_TRUE(shownAndIdle("title_top"));
    frames(30);
    shoot("title");

    clickWidget("title", 2);
    ASSERT_TRUE(shownAndIdle("options"));
    frames(20);
    shoot("options");
    clickWidget("options", 4);
    ASSERT_TRUE(hidden("options"));
    ASSERT_TRUE(shownAndIdle("title"));
    ASSERT_TRUE(shownAndIdle("title_top"));
    frames(20);

    clickWidget("title", 1);
    ASSERT_TRUE(shownAndIdle("mode_select"));
    frames(20);
    shoot("mode_select");

    clickWidget("mode_select", 2);
    ASSERT_TRUE(shownAndIdle("packs"));
    frames(20);
    shoot("packs");

    auto* packs = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
    ASSERT_NE(packs, nullptr);
    const KES::KS_POINT packAt = centre(packs->getPages().getItems()[0]->getTopWidget());
    clickAt(packAt.x, packAt.y);
    ASSERT_TRUE(shownAndIdle("levels"));
    ASSERT_TRUE(hidden("window_black_screen"));
    frames(20);
    shoot("levels");

    auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(windows()->find("levels"));
    ASSERT_NE(levels, nullptr);
    const KES::KS_POINT levelAt = centre(levels->getShownGrid()->getItems()[0]->getTopWidget());
    clickAt(levelAt.x, levelAt.y);
    gcGameplay* gameplay = game()->getGameplay();
    ASSERT_TRUE(until([&] { return gameplay->isLevelLoaded(); }));
    // A loaded level may still have cards in flight or input locked.
    ASSERT_TRUE(until([&] { return !gameplay->board().flightsBusy() && !gGameContext::isInputLocked(); }));
    frames(30);
    shoot("level");

    // The finish panel, filled as the end of a level fills it.
    auto* panel = dynamic_cast<SG_FINISH_PANEL*>(windows()->enqueue("gameplay_finish"));
    ASSERT_NE(panel, nullptr);
    // Filled before the wait, so the panel already has its results when captured.
    panel->setThrowResult(0, 5);
    panel->setResultTexts(L"5/5", L"5/5");
    ASSERT_TRUE(shownAndIdle("gameplay_finish"));
    frames(20);
    shoot("finish_panel");
}

} // namespace
