#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/os_services.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/game_main.h"
#include "game/logic/player.h"
#include "platform/os/events.h"
#include "platform/os/message_box.h"
#include "tests/support/window_rest.h"

// The real game in this process on the null device and the sample data the
// build made, on a clock that moves only when the loop sleeps (a fixed
// frame time), driven by scripted window events.
class FlowRun : public ::testing::Test
{
  protected:
    static unsigned& clock()
    {
        static unsigned now = 1000;
        return now;
    }

    // The screenshot run draws through GL into a real (Xvfb) window.
    virtual bool headless() const { return true; }
    // The data the game plays: the sample the build made, or a copy of it.
    virtual std::string dataFolder() const { return std::string(KES_BINARY_DIR) + "/sample"; }

    void SetUp() override
    {
        const std::string data = dataFolder();
        if (::access((data + "/Resources/data/share/image/title/splash_1.png").c_str(), R_OK) != 0)
            GTEST_SKIP() << "no sample data in " << data;
        if (headless())
            setenv("KES_HEADLESS", "1", 1);
        else
            unsetenv("KES_HEADLESS");
        char pattern[] = "/tmp/kes_flow_XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_home = pattern;
        setenv("XDG_RUNTIME_DIR", m_home.c_str(), 1);
        // One data folder per process: the file layer keeps the first one.
        static const std::string userData = m_home + "/data";
        ::mkdir(userData.c_str(), 0700);
        setenv("XDG_DATA_HOME", userData.c_str(), 1);
        std::system(("rm -rf '" + userData + "'/* 2>/dev/null").c_str());
        static const bool entered = ::chdir(data.c_str()) == 0;
        ASSERT_TRUE(entered);
        plat::setMessageBoxSink([this](const std::string& caption, const std::string& text)
                                { m_boxes.push_back(caption + ": " + text); });
        setTimeSource([] { return clock(); });
        setSleepHandler([](unsigned ms) { clock() += ms; });
        gGamePhase = 0;
        gApplication = &KCApplication::instance();
        createGameSlots();
        m_started = true;
    }

    void TearDown() override
    {
        if (m_started && exitCallback)
            onGameExit(0);
        for (KCCallback** slot :
             {&updateCallback, &drawCallback, &initCallback, &keyDownCallback, &keyUpCallback,
              &mouseMoveCallback, &exitCallback, &closeCallback, &activateCallback, &deactivateCallback})
        {
            delete *slot;
            *slot = nullptr;
        }
        gGamePhase = 0;
        gApplication = nullptr;
        setTimeSource(nullptr);
        setSleepHandler(nullptr);
        plat::setMessageBoxSink(nullptr);
        if (!m_home.empty())
            std::system(("rm -rf '" + m_home + "'").c_str());
    }

    KCApplication& app() { return KCApplication::instance(); }
    KCWindowManager* windows() { return gGameContext::getWindowManager(); }
    gcGame* game() { return gGameContext::getGame(); }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(app().frameStep(), 1);
    }

    // Frames until the condition holds; false after the limit.
    bool until(const std::function<bool()>& condition, int limit = 60 * 30)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (condition())
                return true;
            if (app().frameStep() != 1)
                return false;
        }
        return condition();
    }

    // Between the application's init and the first frame of loading.
    virtual void afterInit() {}

    // Starts the game and runs the loading screen to its end, a key press
    // skipping each splash.
    void load()
    {
        ASSERT_EQ(app().init(""), 1) << (m_boxes.empty() ? lastErrorText : m_boxes.front());
        app().m_running = true;
        afterInit();
        if (HasFatalFailure() || IsSkipped())
            return;
        for (int i = 0; i < 20000 && gGamePhase == 0; ++i)
        {
            key(' ');
            ASSERT_EQ(app().frameStep(), 1);
            if (gGamePhase == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        ASSERT_EQ(gGamePhase, 1);
        // The sample's new profiles start the tutorial; only the tests of
        // the tutorial itself walk through it.
        if (!m_keepTutorial)
            if (KCPlayer* player = gGameContext::getCurrentPlayer())
                player->m_passedTutorial = true;
    }

    void inject(plat::EventType type, int key, int x = 0, int y = 0)
    {
        plat::Event e;
        e.type = type;
        e.key = key;
        e.x = x;
        e.y = y;
        plat::injectEvent(e);
    }

    void key(int code)
    {
        inject(plat::EventType::KeyDown, code);
        inject(plat::EventType::KeyUp, code);
    }

    // A left click at a design pixel, with frames between the steps as a
    // player's hand gives them.
    void clickAt(int x, int y)
    {
        // A widget that reports the pointer leaving ends that move's pass; the
        // second move, or the buttons' own hover test, reaches the target.
        inject(plat::EventType::MouseMove, 0, x, y);
        frames(1);
        inject(plat::EventType::MouseMove, 0, x, y);
        frames(8);
        inject(plat::EventType::ButtonDown, 1, x, y);
        frames(1);
        inject(plat::EventType::ButtonUp, 1, x, y);
        frames(2);
    }

    static KES::KS_POINT centre(KES::KC_GUI_OBJECT* widget)
    {
        KES::KS_TRANSFORM3 world;
        widget->getTransform()->composeWithParents(world);
        return KES::KS_POINT(int(std::lround(world.position.x)), int(std::lround(world.position.y)));
    }

    // Waits for the window to be shown and idle, then clicks its widget.
    void clickWidget(const char* windowName, int id) { clickWidgetOf(*windows(), windowName, id); }

    // The same for a window of another manager (the level's HUD).
    void clickWidgetOf(KCWindowManager& manager, const char* windowName, int id)
    {
        ASSERT_TRUE(until([&] { return windowAtRest(manager.find(windowName)); })) << windowName;
        KCWindow* window = manager.find(windowName);
        KES::KC_GUI_OBJECT* widget = window->getGuiRoot()->findById(id);
        ASSERT_NE(widget, nullptr) << windowName << "." << id;
        const KES::KS_POINT p = centre(widget);
        clickAt(p.x, p.y);
    }

    // An earned trophy's popup waits for the player, who closes it with its
    // button; true when there was one to close.
    bool closeTrophyPopup()
    {
        KCWindow* trophy = windows()->find("trophy_get");
        if (!windowAtRest(trophy))
            return false;
        const KES::KS_POINT p = centre(trophy->getGuiRoot()->findById(2));
        clickAt(p.x, p.y);
        return true;
    }

    bool isShown(const char* name)
    {
        KCWindow* w = windows() ? windows()->find(name) : nullptr;
        return w && w->isShown() && !w->isHidden();
    }

    bool shownAndIdle(const char* name, int limit = 60 * 30)
    {
        return until([&] { return windowAtRest(windows()->find(name)); }, limit);
    }

    bool hidden(const char* name, int limit = 60 * 30)
    {
        return until(
            [&]
            {
                KCWindow* w = windows()->find(name);
                return w && !w->isShown();
            },
            limit);
    }

    std::string m_home;
    std::vector<std::string> m_boxes;
    bool m_started = false;
    bool m_keepTutorial = false;
};
