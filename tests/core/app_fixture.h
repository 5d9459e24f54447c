#pragma once
#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/os_services.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

// Runs the application headless (SDL dummy video, null GPU device) on a
// hand-driven millisecond clock that only moves when the loop sleeps or the
// test advances it.
class HeadlessApp : public ::testing::Test
{
  protected:
    // The sound thread sleeps through the same handler as the main loop,
    // so both threads move and read it.
    static std::atomic<unsigned>& clock()
    {
        static std::atomic<unsigned> now{0};
        return now;
    }

    void SetUp() override
    {
        setenv("KES_HEADLESS", "1", 1);
        // Start near the wrap so that every loop test also crosses it.
        clock() = 0xFFFFFF00u;
        setTimeSource([] { return clock().load(); });
        setSleepHandler([](unsigned ms) { clock() += ms; });
        KCApplication& app = KCApplication::instance();
        app.m_updateRateCap = 0;
        app.m_drawRateCap = 60;
        app.m_running = false;
        app.m_fullscreen = false;
        app.m_useDesktopSize = false;
        app.m_windowSize = KES::KS_POINT(1024, 768);
        gApplication = &app;
    }

    void TearDown() override
    {
        if (::gInput != nullptr)
            KCApplication::instance().shutdown();
        for (KCCallback** slot :
             {&initCallback, &updateCallback, &drawCallback, &exitCallback, &runStartCallback})
        {
            delete *slot;
            *slot = nullptr;
        }
        setTimeSource(nullptr);
        setSleepHandler(nullptr);
        gApplication = nullptr;
    }

    // Initialises with an init callback that answers `result`.
    int initWith(int (*initFunction)(intptr_t))
    {
        initCallback = KCCallback::create(initFunction, nullptr, 0);
        return KCApplication::instance().init("");
    }
};
