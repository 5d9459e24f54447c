/*
 * Drives the application loop, the frame timer and the program's start and end, mostly on a fake
 * clock, so that a second of loop time needs no real waiting. The loop tests count calls in
 * globals: the fixture clears them, initialises the application and fills the callback slots, and
 * runFor then steps frames until enough clock time has passed. Callbacks sit in global slots that
 * own them, so whoever replaces or drops one deletes it first. Tests of process end run in child
 * processes and compare exit codes.
 */
#include "app_fixture.h"

#include "engine/core/app_window.h"
#include "engine/core/frame_timer.h"
#include "engine/core/input.h"
#include "engine/core/thread.h"
#include "engine/data/property_map.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/sound/sound_manager.h"

#include <gmock/gmock.h>

#include <vector>

namespace
{
int gUpdates = 0;
int gDraws = 0;
int gExits = 0;
int gRunStarts = 0;
std::vector<float> gUpdateFrameTimes;

int returnOne(intptr_t)
{
    return 1;
}
int countUpdate(intptr_t)
{
    ++gUpdates;
    // Keeps the frame time each update saw, in seconds, so the tests can check single steps as
    // well as their sum.
    gUpdateFrameTimes.push_back(gFrameTime);
    return 1;
}
int countDraw(intptr_t)
{
    ++gDraws;
    return 1;
}

// The counters are globals and would otherwise carry over from one test to the next.
void resetCounters()
{
    gUpdates = gDraws = gExits = gRunStarts = 0;
    gUpdateFrameTimes.clear();
}

class ApplicationLoop : public HeadlessApp
{
  protected:
    void SetUp() override
    {
        HeadlessApp::SetUp();
        resetCounters();
        ASSERT_EQ(initWith(&returnOne), 1);
        // These slots are filled only after init has succeeded; the base fixture's TearDown
        // deletes what they hold.
        updateCallback = KCCallback::create(&countUpdate, nullptr, 0);
        drawCallback = KCCallback::create(&countDraw, nullptr, 0);
    }

    // Runs frame steps until `ms` of clock time have passed.
    void runFor(unsigned ms, bool fromStart = true)
    {
        KCApplication& app = KCApplication::instance();
        // Without this, frameStep answers -109 and does no work.
        app.m_running = true;
        // Passing false for fromStart continues the running measurement instead of beginning a new
        // one.
        if (fromStart)
            app.resetTimers();
        // Unsigned subtraction keeps the elapsed time right across the wrap: from 0xFFFFFF00 to
        // 744 is 256 + 744 = 1000 ms.
        const unsigned start = clock();
        int guard = 0;
        // The guard ends the loop if the clock stands still. A failed assertion in here only
        // leaves runFor, and the calling test carries on.
        while (clock() - start < ms && ++guard < 1000000)
            ASSERT_EQ(app.frameStep(), 1);
        ASSERT_LT(guard, 1000000) << "the loop did not let the clock move";
    }
};

// Caps and expected counts are both calls per second.
struct CapCase
{
    int updateCap;
    int drawCap;
    int updates; // expected per second
    int draws;
};

class RateCaps : public ApplicationLoop, public ::testing::WithParamInterface<CapCase>
{
};

TEST_P(RateCaps, HoldOverASimulatedSecond)
{
    KCApplication& app = KCApplication::instance();
    app.m_updateRateCap = GetParam().updateCap;
    app.m_drawRateCap = GetParam().drawCap;
    runFor(1000);
    // One call of slack covers a step that falls right on the edge of the second, since 1000 / 60
    // ms is not a whole number.
    EXPECT_NEAR(gUpdates, GetParam().updates, 1);
    EXPECT_NEAR(gDraws, GetParam().draws, 1);
    // A little more completes the first measured second.
    runFor(100, false);
    EXPECT_NEAR(app.m_updateRate, GetParam().updates, 1);
    EXPECT_NEAR(app.m_drawRate, GetParam().draws, 1);
}

INSTANTIATE_TEST_SUITE_P(Loop, RateCaps,
                         ::testing::Values(CapCase{60, 60, 60, 60}, CapCase{120, 60, 120, 60},
                                           CapCase{60, 30, 60, 30}, CapCase{30, 30, 30, 30}),
                         [](const ::testing::TestParamInfo<CapCase>& info) {
                             // Test names may hold only letters, digits and underscores and must
                             // differ, so the caps are spelled out: {120, 60} becomes
                             // Update120Draw60.
                             return "Update" + std::to_string(info.param.updateCap) + "Draw" +
                                    std::to_string(info.param.drawCap);
                         });

TEST_F(ApplicationLoop, FrameTimeIsTheTimeBetweenUpdates)
{
    KCApplication& app = KCApplication::instance();
    app.m_updateRateCap = 60;
    runFor(1000);
    ASSERT_GT(gUpdateFrameTimes.size(), 2u);
    // The mean is checked more tightly than the single steps. A 60 per second cap needs 16.67 ms,
    // but the clock counts whole milliseconds. Steps of 17 ms throughout would pass the bounds
    // below yet miss the mean by 0.00033 s, more than the 0.0002 allowed, so the rounding must
    // even out over the frames.
    float sum = 0.0f;
    // Entry 0 has no update before it to measure from, so it is left out here and in the divisor.
    for (size_t i = 1; i < gUpdateFrameTimes.size(); ++i)
    {
        EXPECT_GE(gUpdateFrameTimes[i], 0.016f);
        EXPECT_LE(gUpdateFrameTimes[i], 0.018f);
        sum += gUpdateFrameTimes[i];
    }
    // Game time keeps pace with the clock.
    EXPECT_NEAR(sum / static_cast<float>(gUpdateFrameTimes.size() - 1), 1.0f / 60.0f, 0.0002f);
}

TEST_F(ApplicationLoop, UncappedLoopNeverRunsAStepWithoutTimePassing)
{
    KCApplication& app = KCApplication::instance();
    app.m_updateRateCap = 0;
    app.m_drawRateCap = 0;
    runFor(50);
    ASSERT_GT(gUpdates, 0);
    for (size_t i = 1; i < gUpdateFrameTimes.size(); ++i)
        EXPECT_GT(gUpdateFrameTimes[i], 0.0f) << "update " << i;
    // Without caps every turn draws, and no more often than time passes.
    EXPECT_LE(gDraws, 51);
}

TEST_F(ApplicationLoop, DrawsDoNotRunAheadOfTheClockWhenUpdatesAreSkipped)
{
    // The update cap sleeps in the turns it skips; the draw steps of those
    // turns must be measured by the clock, not by the last update's frame time.
    KCApplication& app = KCApplication::instance();
    app.m_updateRateCap = 60;
    app.m_drawRateCap = 240;
    runFor(1000);
    EXPECT_LE(gDraws, 241);
    // m_drawTime builds up towards a full second. After 1000 ms it is either just short of 1 with
    // no rate measured yet, or back near 0 with a rate set. Adding 1 in the second case makes both
    // read about 1, as in 0.99 + 0 or 0.01 + 1.
    EXPECT_NEAR(app.m_drawTime + (app.m_drawRate > 0 ? 1.0f : 0.0f), 1.0f, 0.05f);
}

TEST_F(ApplicationLoop, ClosingDuringTheUpdateSkipsThatTurnsDraw)
{
    // The slot owns the fixture's callback, which would leak if it were simply overwritten.
    delete updateCallback;
    updateCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            gApplication->m_running = false;
            return 1;
        },
        nullptr, 0);
    KCApplication& app = KCApplication::instance();
    app.m_drawRateCap = 0;
    app.m_running = true;
    // Gives the step some elapsed time, so that the update that closes the application has
    // something to run on.
    clock() += 5;
    EXPECT_EQ(app.frameStep(), 1);
    EXPECT_EQ(gDraws, 0);
    // The step during which the application closed still answered 1; only the next one reports
    // that it is not running.
    EXPECT_EQ(app.frameStep(), -109);
}

TEST_F(ApplicationLoop, DisplayModeChangesOnlyWhenAValueDiffers)
{
    KCApplication& app = KCApplication::instance();
    // These are the values the fixture already set, so the window must stay as it is.
    app.setDisplayMode(1024, 768, false, false);
    EXPECT_FALSE(gAppWindow->m_fullscreen);
    app.setDisplayMode(1024, 768, true, true);
    EXPECT_TRUE(gAppWindow->m_fullscreen);
    EXPECT_TRUE(gAppWindow->m_useDesktopSize);
    EXPECT_TRUE(gRenderer->isFullscreen());
    EXPECT_TRUE(app.m_fullscreen);
    // One differing value is enough: only the fullscreen flag changes here, and both window and
    // renderer must follow.
    app.setDisplayMode(1024, 768, false, true);
    EXPECT_FALSE(gAppWindow->m_fullscreen);
    EXPECT_FALSE(gRenderer->isFullscreen());
}

TEST_F(ApplicationLoop, RunStartsAndStopsTheSoundThreadAndCallsTheExitCallbackOnce)
{
    runStartCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            ++gRunStarts;
            return 1;
        },
        nullptr, 0);
    delete drawCallback;
    drawCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            // The tenth draw ends the loop from inside, after which run goes on to the exit
            // callback.
            if (++gDraws == 10)
                gApplication->m_running = false;
            return 1;
        },
        nullptr, 0);
    exitCallback = KCCallback::create(
        [](intptr_t) -> int
        {
            ++gExits;
            // The sound thread runs while the loop does.
            EXPECT_EQ(KCApplication::instance().m_soundThread->getExitCode(), KCThread::kStillActive);
            // Shutting down here clears gInput, so the fixture's TearDown does not shut down
            // again.
            return KCApplication::instance().shutdown();
        },
        nullptr, 0);
    // Taken after init, so the comparison at the end covers only threads started and stopped
    // within run.
    const size_t threadsBefore = KCThread::count();
    KCApplication::instance().m_updateRateCap = 60;
    KCApplication::instance().run();
    EXPECT_EQ(gRunStarts, 1);
    EXPECT_EQ(gDraws, 10);
    EXPECT_EQ(gExits, 1);
    EXPECT_EQ(KCApplication::instance().m_soundThread, nullptr);
    EXPECT_EQ(KCThread::count(), threadsBefore);
}

TEST_F(HeadlessApp, InitCreatesTheSingletonsAndShutdownClearsThem)
{
    // Allocated with new because shutdown deletes the map and clears the pointer, as checked
    // below.
    gOptionsMap = new KCPropertyMap();
    ASSERT_EQ(initWith(&returnOne), 1);
    EXPECT_NE(::gInput, nullptr);
    EXPECT_NE(gAppWindow, nullptr);
    EXPECT_NE(gRenderer, nullptr);
    EXPECT_NE(gFrameTimer, nullptr);
    EXPECT_NE(gResourceManager, nullptr);
    EXPECT_NE(gSoundManager, nullptr);
    EXPECT_NE(gSoundManager->getDevice(), nullptr);
    EXPECT_NE(resourceEventCallback, nullptr);
    EXPECT_NE(frameStepCallback, nullptr);
    EXPECT_EQ(gAppWindow->m_width, 1024);
    EXPECT_EQ(gAppWindow->m_height, 768);
    EXPECT_EQ(KCApplication::instance().m_desktopSize, getDesktopSize());

    EXPECT_EQ(KCApplication::instance().shutdown(), 1);
    EXPECT_EQ(::gInput, nullptr);
    EXPECT_EQ(gPointerPosition, nullptr);
    EXPECT_EQ(gAppWindow, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    EXPECT_EQ(gFrameTimer, nullptr);
    EXPECT_EQ(gResourceManager, nullptr);
    EXPECT_EQ(gSoundManager, nullptr);
    EXPECT_EQ(gOptionsMap, nullptr);
    EXPECT_EQ(resourceEventCallback, nullptr);
    EXPECT_EQ(frameStepCallback, nullptr);
    // A second shutdown finds nothing to delete.
    EXPECT_EQ(KCApplication::instance().shutdown(), 1);
}

TEST_F(HeadlessApp, InitReturnsTheInitCallbacksResult)
{
    EXPECT_EQ(initWith([](intptr_t) -> int { return -112; }), -112);
    KCApplication::instance().shutdown();
    delete initCallback;
    // Cleared so that the next init finds an empty slot and TearDown does not delete the callback
    // twice.
    initCallback = nullptr;
    // No init callback: the missing-object result of a callback call.
    EXPECT_EQ(KCApplication::instance().init(""), -108);
}

TEST_F(HeadlessApp, FrameStepNeedsARunningApplication)
{
    ASSERT_EQ(initWith(&returnOne), 1);
    KCApplication::instance().m_running = false;
    EXPECT_EQ(KCApplication::instance().frameStep(), -109);
    KCApplication::instance().m_running = true;
    // The callback slot leads to the same frame step, so a caller holding only the slot can drive
    // the loop.
    EXPECT_EQ(KCCallback::call(frameStepCallback, 0), 1);
}

TEST(FrameTimer, TicksGiveClockDifferences)
{
    // Clock readings and difference are in milliseconds, maxDelta and delta in seconds. A maxDelta
    // of 0 means no cap. In the wrap case 0x10 - 0xFFFFFFF0 is 0x20 in unsigned arithmetic, which
    // is 32 ms or 0.032 s.
    struct Case
    {
        unsigned start;
        unsigned reading;
        float maxDelta;
        float delta;
        unsigned difference;
    };
    const Case cases[] = {
        {1000, 1016, 0.0f, 0.016f, 16},
        {1000, 1000, 0.0f, 0.0f, 0},
        // The clock wrapped between the two readings.
        {0xFFFFFFF0u, 0x10u, 0.0f, 0.032f, 32},
        // Capped: the difference reports the cap in milliseconds.
        {0, 500, 0.1f, 0.1f, 100},
        {0, 50, 0.1f, 0.05f, 50},
    };
    for (const Case& c : cases)
    {
        unsigned now = c.start;
        setTimeSource([&now] { return now; });
        float output = -1.0f;
        KCFrameTimer timer(&output);
        timer.m_maxDelta = c.maxDelta;
        // Moved only after the timer is built, because the constructor takes its start reading
        // from the clock.
        now = c.reading;
        EXPECT_FLOAT_EQ(timer.tick(), c.delta) << c.start << " -> " << c.reading;
        EXPECT_FLOAT_EQ(output, c.delta);
        EXPECT_EQ(timer.m_difference, c.difference);
        EXPECT_EQ(timer.m_now, c.reading);
        // The last reading moves on fully even when the delta was capped. In the 500 ms case 100
        // ms are reported and the other 400 are dropped, not made up by the next tick.
        EXPECT_EQ(timer.m_last, c.reading);
        EXPECT_EQ(timer.m_start, c.start);
        EXPECT_DOUBLE_EQ(timer.getLastTickSeconds(), c.reading / 1000.0);
    }
    // The source refers to a local that no longer exists, so it must go before anything else reads
    // the clock.
    setTimeSource(nullptr);
}

TEST(FrameTimer, TotalSumsTheDeltas)
{
    unsigned now = 0;
    setTimeSource([&now] { return now; });
    KCFrameTimer timer;
    for (unsigned step : {10u, 20u, 30u})
    {
        now += step;
        timer.tick();
    }
    // 10 + 20 + 30 ms make 0.06 s; the tolerance allows for rounding in the float sum.
    EXPECT_NEAR(timer.m_total, 0.06f, 1e-6f);
    setTimeSource(nullptr);
}

TEST(Lifecycle, SlotsStartEmptyAndCallingThemDoesNothing)
{
    EXPECT_EQ(lastErrorText.substr(0, 20), "Created with Kestrum");
    EXPECT_EQ(KCCallback::call(runStartCallback, 0), -108);
    EXPECT_EQ(KCCallback::call(errorCallback, 0), -108);
    // A callback object without a function answers 0, which sets it apart from the -108 of an
    // empty slot.
    KCCallback* empty = KCCallback::create(nullptr, nullptr, 0);
    EXPECT_EQ(KCCallback::call(empty, 0), 0);
    delete empty;
}

TEST(ProgramMain, RunsTheRegisteredEntryAndKeepsTheOptions)
{
    // The entry answers 42 only if it can read the option, so that one result shows both that it
    // ran and that the arguments were parsed before it.
    registerGameMain([](intptr_t) -> int { return gOptionsMap->get("level").getText() == "7" ? 42 : 0; });
    ASSERT_NE(closeCallback, nullptr);
    // argv takes writable characters, so the arguments live in strings rather than literals.
    std::string program = "game", name = "-level", value = "7";
    char* argv[] = {&program[0], &name[0], &value[0]};
    EXPECT_EQ(programMain(3, argv), 42);
    for (KCCallback** slot : {&gameMainCallback, &closeCallback})
    {
        delete *slot;
        *slot = nullptr;
    }
    // The options outlive programMain, so they are deleted here to keep them out of later tests.
    delete gOptionsMap;
    gOptionsMap = nullptr;
}

TEST(ProcessEnd, DefaultCloseEndsWithItsCode)
{
    // -100500 as an 8-bit exit status.
    EXPECT_EXIT(exitDefault(0), ::testing::ExitedWithCode(108), "");
}

TEST(ProcessEnd, MissingXmlShowsTheLoadErrorAndEndsWithMinusOne)
{
    setenv("KES_HEADLESS", "1", 1);
    // Stands in for a loaded document: what matters is that its address is not null.
    int document = 0;
    abortIfXmlMissing(&document, "present.xml"); // returns
    // The exit code -1 becomes 255 in 8 bits. The file name is expected twice, once as the caption
    // and once in the message.
    EXPECT_EXIT(
        abortIfXmlMissing(nullptr, "data/levels.xml"), ::testing::ExitedWithCode(255),
        ::testing::HasSubstr("data/levels.xml: Ошибка загрузки \"data/levels.xml\".\nФайл не найден или "
                             "ошибка синтаксиса. Например: не закрыт какой-либо узел"));
}

TEST(Platform, NumberAndLoopOwnership)
{
    EXPECT_EQ(getPlatform(), 0);
    EXPECT_FALSE(isLoopDrivenByHost());
}
} // namespace
