/*
 * Tests the loading screen, which shows splashes on a timer while a worker thread does the
 * loading. Each test builds a screen from generated XML and one of three work functions: one that
 * finishes at once, one that waits for g_release or a stop request, and one that fails. Time is
 * fed in through frame(), so splash timing does not depend on the clock, while waitForWorker
 * really waits for the thread. A test releases the textures and then deletes the screen it got
 * from make().
 */
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/graphics/mesh.h"
#include "engine/graphics/sprite.h"
#include "game/screens/loading_screen.h"
#include "platform/os/message_box.h"
#include "tests/widgets/widget_test_support.h"

namespace
{

// Shared between the test and the worker thread, hence atomic. SetUp resets both, as they outlive
// a single test.
std::atomic<bool> g_release{false};
std::atomic<int> g_workRuns{0};

int quickWork(KES::KC_LOADER* loader)
{
    ++g_workRuns;
    loader->setProgress(100);
    return 1;
}

// Waits for the test to let it finish, or for the loader to go away.
int slowWork(KES::KC_LOADER* loader)
{
    ++g_workRuns;
    loader->setProgress(10);
    while (!g_release.load() && !loader->stopRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Stopping is looked at first, so a stop request wins even when the test has released the work
    // as well.
    if (loader->stopRequested())
        return -113;
    loader->setProgress(100);
    return 1;
}

// Stops at 10 percent, names what failed and returns a negative code. The cast holds because
// make() passes this function only to a gcLoadingScreen.
int failingWork(KES::KC_LOADER* loader)
{
    loader->setProgress(10);
    static_cast<gcLoadingScreen*>(loader)->setFailure("the sound groups");
    return -112;
}

// Writes count usable splashes plus one whose file is missing, so a count of 3 gives four entries.
// The tests' timings rest on the 2 seconds for each splash and the 0.5 second fade set here; extra
// adds attributes to the splashes element.
std::string splashXml(int count, const char* extra = "")
{
    std::string xml = "<?xml version='1.0'?><loading><background><FILE>bg.tga</FILE></background>"
                      "<splashes time_per_splash='2' time_fade='0.5' " +
                      std::string(extra) + ">";
    for (int i = 0; i < count; ++i)
        xml += "<s><FILE>splash.tga</FILE><POS>512 384</POS><HOT_SPOT/></s>";
    // A splash whose file is missing is left out.
    xml += "<s><FILE>missing.tga</FILE></s>";
    return xml + "</splashes></loading>";
}

class LoadingScreenTest : public WidgetWorld
{
  protected:
    void SetUp() override
    {
        WidgetWorld::SetUp();
        writeFile("splash.tga", makeTga(64, 32, [](int, int) { return 0xFF3060A0u; }));
        writeFile("bg.tga", makeTga(16, 16, [](int, int) { return 0xFF000000u; }));
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof(cwd)), nullptr);
        // The working folder belongs to the whole process, so it is kept here and put back in
        // TearDown.
        m_oldCwd = cwd;
        ASSERT_EQ(::chdir(m_resources.c_str()), 0);
        g_release = false;
        g_workRuns = 0;
        // The flag is static; cleared here, the first update of a test counts unless the test sets
        // it again.
        gcLoadingScreen::setSkipNextUpdate(false);
        // Message boxes are collected instead of shown. The sink holds a pointer to this fixture,
        // so TearDown must remove it before the fixture is gone.
        plat::setMessageBoxSink([this](const std::string& caption, const std::string& text)
                                { m_boxes.push_back(caption + ": " + text); });
    }

    void TearDown() override
    {
        plat::setMessageBoxSink(nullptr);
        // Lets slowWork leave its loop if a failed assertion ended the test with the worker still
        // waiting.
        g_release = true;
        ASSERT_EQ(::chdir(m_oldCwd.c_str()), 0);
        WidgetWorld::TearDown();
    }

    // The XML is written before the folder is mounted and the screen is built. The work does not
    // run until the test calls start(), and the caller owns the screen.
    gcLoadingScreen* make(int splashes, KES::KC_LOADER::WorkFunction work, const char* extra = "")
    {
        writeFile("data/share/main/other/screen_loading.xml", splashXml(splashes, extra));
        startManager();
        m_manager->mount("data/share/main/other");
        auto* screen = new gcLoadingScreen(work);
        screen->loadTextures();
        return screen;
    }

    // Polls while the exit code is 259, for at least 5 seconds in all. It gives up without a
    // failure, so the checks after it must notice a worker that has not finished.
    static void waitForWorker(gcLoadingScreen* screen)
    {
        for (int i = 0; i < 5000 && screen->getWorkerExitCode() == 259; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    static void frame(gcLoadingScreen* screen, float seconds)
    {
        gFrameTime = seconds;
        screen->update();
    }

    std::string m_oldCwd;
    std::vector<std::string> m_boxes;
};

TEST_F(LoadingScreenTest, WithoutSplashesDoneWhenTheWorkIs)
{
    gcLoadingScreen* screen = make(0, &slowWork);
    EXPECT_EQ(screen->getSplashCount(), 0u);
    screen->start();
    frame(screen, 0.1f);
    // Having no splashes is not enough: the worker is still held by g_release.
    EXPECT_FALSE(screen->isDone());
    g_release = true;
    waitForWorker(screen);
    EXPECT_EQ(screen->getWorkerExitCode(), 1);
    EXPECT_TRUE(screen->isDone());
    EXPECT_EQ(g_workRuns.load(), 1);
    screen->releaseTextures();
    delete screen;
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(LoadingScreenTest, SplashesFadeOnTheirTimer)
{
    gcLoadingScreen* screen = make(3, &quickWork);
    ASSERT_EQ(screen->getSplashCount(), 3u);
    EXPECT_FLOAT_EQ(screen->getFadeTime(), 0.5f);
    screen->start();
    waitForWorker(screen);
    // The steps add up to 1.9, 2.0, 4.0, 5.99 and 6.0 seconds, so each change of splash is checked
    // at its 2 second boundary, and just before it for the first and the last. Index 3 means that
    // all three have passed.
    struct Step
    {
        float seconds;
        int index;
        bool done;
    } steps[] = {{1.9f, 0, false}, {0.1f, 1, false}, {2.0f, 2, false}, {1.99f, 2, false}, {0.01f, 3, true}};
    for (const Step& s : steps)
    {
        frame(screen, s.seconds);
        EXPECT_EQ(screen->getSplashIndex(), s.index);
        EXPECT_EQ(screen->isDone(), s.done);
    }
    // The first splash has faded to transparent white by now.
    EXPECT_EQ(screen->getSplashes()[0]->m_vertices[0].color.argb, 0x00FFFFFFu);
    screen->releaseTextures();
    delete screen;
}

TEST_F(LoadingScreenTest, KeysSkipSplashesAndRestartTheTimer)
{
    gcLoadingScreen* screen = make(2, &quickWork);
    screen->start();
    waitForWorker(screen);
    frame(screen, 1.5f);
    screen->skipSplash();
    EXPECT_EQ(screen->getSplashIndex(), 1);
    EXPECT_FLOAT_EQ(screen->getSplashTime(), 0.0f);
    // 1.5 seconds before the skip and 1.5 after make 3, more than the 2 a splash lasts. The index
    // stays at 1 only because the skip set the timer back to zero.
    frame(screen, 1.5f);
    EXPECT_EQ(screen->getSplashIndex(), 1);
    screen->skipSplash();
    EXPECT_TRUE(screen->isDone());
    // Further skips must leave the index at 2, the number of splashes, and not run past it.
    screen->skipSplash();
    screen->skipSplash();
    EXPECT_EQ(screen->getSplashIndex(), 2);
    screen->releaseTextures();
    delete screen;
}

TEST_F(LoadingScreenTest, WindowsWaitForTheWorkNotOnlyTheSplashes)
{
    gcLoadingScreen* screen = make(1, &slowWork);
    screen->start();
    screen->skipSplash();
    // The only splash has been skipped, so from here on just the held worker keeps the screen from
    // being done.
    EXPECT_TRUE(screen->allSplashesStarted());
    frame(screen, 0.1f);
    EXPECT_FALSE(screen->workFinished());
    EXPECT_FALSE(screen->isDone());
    g_release = true;
    waitForWorker(screen);
    EXPECT_TRUE(screen->workFinished());
    EXPECT_TRUE(screen->isDone());
    screen->releaseTextures();
    delete screen;
}

TEST_F(LoadingScreenTest, AFailedLoadReportsAndEnds)
{
    gcLoadingScreen* screen = make(2, &failingWork);
    screen->start();
    waitForWorker(screen);
    EXPECT_EQ(screen->getProgress(), 10);
    EXPECT_FALSE(screen->workFinished());
    EXPECT_TRUE(screen->isDone());
    // Asked twice on purpose: the list of boxes below must still hold exactly one message.
    EXPECT_TRUE(screen->isDone());
    EXPECT_LT(screen->getWorkerExitCode(), 0);
    EXPECT_EQ(m_boxes, std::vector<std::string>{"Error: Failed to load the sound groups."});
    screen->releaseTextures();
    delete screen;
}

TEST_F(LoadingScreenTest, TheFirstUpdateOfTheProcessDoesNothing)
{
    gcLoadingScreen* screen = make(1, &quickWork);
    gcLoadingScreen::setSkipNextUpdate(true);
    // Five seconds would end the 2 second splash, but the index stays 0 because this update is
    // skipped. The next update counts again and moves it to 1.
    frame(screen, 5.0f);
    EXPECT_EQ(screen->getSplashIndex(), 0);
    frame(screen, 2.0f);
    EXPECT_EQ(screen->getSplashIndex(), 1);
    screen->releaseTextures();
    delete screen;
}

TEST_F(LoadingScreenTest, BackColourFadesWithItsSplash)
{
    gcLoadingScreen* screen = make(1, &quickWork, "back_color='255 10 20 30'");
    ASSERT_NE(screen->getBackColor(), nullptr);
    EXPECT_FLOAT_EQ(screen->getBackColor()->getWidth(), 1024.0f);
    screen->skipSplash();
    frame(screen, 0.01f);
    // A quarter of a second is half of the 0.5 second fade, so the splash is caught partly
    // transparent, with an alpha strictly between 0 and 255.
    frame(screen, 0.25f);
    ASSERT_EQ(m_renderer->beginFrame(), 1);
    screen->draw();
    m_renderer->endFrame();
    // Read after a draw, and compared with the splash's alpha at the same moment.
    const KES::KS_COLOR back = screen->getBackColor()->getColor();
    const uint8_t splashAlpha = screen->getSplashes()[0]->m_vertices[0].color.alpha();
    EXPECT_GT(splashAlpha, 0);
    EXPECT_LT(splashAlpha, 255);
    EXPECT_EQ(back.alpha(), splashAlpha);
    // The attribute lists alpha, red, green and blue: 10, 20 and 30 are 0x0A, 0x14 and 0x1E. Only
    // alpha may change during the fade.
    EXPECT_EQ(back.argb & 0xFFFFFFu, 0x0A141Eu);
    screen->releaseTextures();
    delete screen;
}

// Closing the window while the work still runs: the screen goes away with
// the worker mid-way, which must stop and be joined cleanly.
TEST_F(LoadingScreenTest, DeletedWhileTheWorkRuns)
{
    gcLoadingScreen* screen = make(0, &slowWork);
    screen->start();
    for (int i = 0; i < 20; ++i)
    {
        frame(screen, 0.016f);
        ASSERT_EQ(m_renderer->beginFrame(), 1);
        screen->draw();
        m_renderer->endFrame();
        EXPECT_FALSE(screen->isDone());
    }
    screen->releaseTextures();
    // g_release is still false, so slowWork can end only through a stop request. Without one,
    // joining the worker would wait for ever.
    delete screen;
    EXPECT_EQ(g_workRuns.load(), 1);
}

} // namespace
