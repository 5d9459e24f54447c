#include "engine/core/application.h"

#include "engine/core/app_window.h"
#include "engine/core/callback.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/os_services.h"
#include "engine/core/thread.h"
#include "engine/data/property_map.h"
#include "engine/data/resource.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/renderer.h"
#include "engine/sound/sound_manager.h"
#include "platform/os/clock.h"
#include "platform/os/main_thread.h"
#include "platform/os/memory.h"
#include "platform/os/message_box.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

KCAppWindow* gAppWindow = nullptr;
KCRenderer* gRenderer = nullptr;
KCFrameTimer* gFrameTimer = nullptr;
KCPropertyMap* gOptionsMap = nullptr;

namespace
{
template <typename T> void deleteAndClear(T*& pointer)
{
    delete pointer;
    pointer = nullptr;
}
} // namespace

KCApplication& KCApplication::instance()
{
    static KCApplication application;
    return application;
}

int KCApplication::init(const std::string& title)
{
    m_title = title;
    // The start and the loading decode one large picture after another; the
    // game turns back to returnable blocks once its loading is over.
    plat::reuseLargeBlocks();

    // Opening the sound device waits on the sound system; it does so beside
    // the window's and the renderer's start, and the manager is taken up
    // in its place after them.
    KCSoundManager* soundManager = new KCSoundManager();
    int soundResult = 0;
    std::thread soundStart([soundManager, &soundResult] { soundResult = soundManager->init(); });

    new KCInput(); // publishes itself as gInput

    gAppWindow = new KCAppWindow();
    gAppWindow->m_width = m_windowSize.x;
    gAppWindow->m_height = m_windowSize.y;
    if (gAppWindow->create(m_title) != 1)
    {
        soundStart.join();
        delete soundManager;
        lastErrorText = "Cant create the window";
        // Started where no window can be opened (no display), the run would
        // otherwise end without a word.
        plat::showMessageBox("Error", lastErrorText);
        return -1;
    }

    m_desktopSize = getDesktopSize();

    gRenderer = new KCRenderer();
    gRenderer->init(gAppWindow->nativeHandle(), 0.1f, 0.0f);
    gRenderer->setDesktopSize(m_desktopSize.x, m_desktopSize.y);
    gRenderer->setMode(m_windowSize.x, m_windowSize.y, m_fullscreen, m_useDesktopSize);

    gFrameTimer = new KCFrameTimer(&gFrameTime);

    soundStart.join();
    gSoundManager = soundManager;
    if (soundResult != 1)
        plat::showMessageBox("Warning",
                             "No sound device has been detected. The game will continue without audio.");

    gResourceManager = new KCResourceManager();
    gResourceManager->setTextureFactory(gRenderer);
    gResourceManager->setSoundFactory(gSoundManager);

    resourceEventCallback = KCCallback::create(&onResourceEvent, nullptr, 0);
    frameStepCallback = KCCallback::create(
        [](intptr_t) -> int { return gApplication != nullptr ? gApplication->frameStep() : -109; }, nullptr,
        0);

    resetTimers();
    return KCCallback::call(initCallback, 0);
}

void KCApplication::resetTimers()
{
    m_frameTimer = KCFrameTimer();
    m_drawTimer = KCFrameTimer();
    if (gFrameTimer != nullptr)
        *gFrameTimer = KCFrameTimer(&gFrameTime);
    m_drawTime = 0.0f;
    m_updateTime = 0.0f;
    m_drawCount = 0;
    m_updateCount = 0;
}

void KCApplication::run()
{
    if (gInput == nullptr || gRenderer == nullptr)
        return;
    if (getPlatform() != 3 && m_soundThread == nullptr)
        m_soundThread = KCThread::create(&soundThreadMain, nullptr);
    m_running = true;
    KCCallback::call(runStartCallback, 0);
    if (isLoopDrivenByHost() || getPlatform() == 1)
        return;
    KCApplication* app = gApplication != nullptr ? gApplication : this;
    while (app->m_running)
    {
        app->updateStep();
        if (app->m_running)
            app->drawStep();
    }
    KCCallback::call(exitCallback, 0);
}

bool KCApplication::limitUpdateRate()
{
    m_updateTime += m_frameTimer.tick();
    if (m_updateRateCap == 0)
    {
        // Without a cap the loop must still not spin through steps in which
        // no time passes (nothing would wait for it without vsync).
        if (m_frameTimer.m_difference == 0)
        {
            sleepMs(1);
            m_updateTime += m_frameTimer.tick();
        }
        return true;
    }
    const float due = static_cast<float>(m_updateCount + 1) * (1.0f / static_cast<float>(m_updateRateCap));
    if (m_updateTime < due)
    {
        // At least one millisecond, so that a remainder below it does not turn
        // the loop into a busy wait.
        unsigned wait = static_cast<unsigned>((due - m_updateTime) * 1000.0f);
        sleepMs(wait == 0 ? 1 : wait);
        return false;
    }
    return true;
}

void KCApplication::updateStep()
{
    if (!limitUpdateRate())
        return;
    ++m_updateCount;
    if (m_updateTime >= 1.0f)
    {
        m_updateRate = m_updateCount;
        m_updateTime = 0.0f;
        m_updateCount = 0;
    }
    if (gFrameTimer != nullptr)
        gFrameTimer->tick();
    KCCallback::call(updateCallback, 0);
    if (gInput != nullptr)
        gInput->ageKeys();
    pumpMessages(gInput, gAppWindow);
}

void KCApplication::drawStep()
{
    // The time since the previous draw step, measured on its own: adding the
    // last update's frame time again after a skipped update would make the
    // draw clock run ahead of the real one.
    m_drawTime += m_drawTimer.tick();
    if (m_drawRateCap != 0 &&
        m_drawTime < static_cast<float>(m_drawCount + 1) * (1.0f / static_cast<float>(m_drawRateCap)))
        return;
    if (gRenderer == nullptr || gRenderer->beginFrame() != 1)
        return;
    ++m_drawCount;
    if (m_drawTime >= 1.0f)
    {
        m_drawRate = m_drawCount;
        m_drawTime = 0.0f;
        m_drawCount = 0;
    }
    KCCallback::call(drawCallback, 0);
    gRenderer->endFrame();
}

int KCApplication::frameStep()
{
    if (gApplication == nullptr || !gApplication->m_running)
        return -109;
    gApplication->updateStep();
    if (gApplication->m_running)
        gApplication->drawStep();
    return 1;
}

void KCApplication::setDisplayMode(int width, int height, bool fullscreen, bool useDesktopSize)
{
    if (m_windowSize.x == width && m_windowSize.y == height && m_fullscreen == fullscreen &&
        m_useDesktopSize == useDesktopSize)
        return;
    m_windowSize = KES::KS_POINT(width, height);
    m_fullscreen = fullscreen;
    m_useDesktopSize = useDesktopSize;
    // The loader thread changes the mode too; the window and the device are
    // switched by the main thread.
    plat::runOnMainThread(
        [width, height, fullscreen, useDesktopSize]
        {
            if (gAppWindow != nullptr)
                gAppWindow->setMode(width, height, fullscreen, useDesktopSize);
            if (gRenderer != nullptr)
                gRenderer->setMode(width, height, fullscreen, useDesktopSize);
        });
}

int KCApplication::shutdown()
{
    if (m_soundThread != nullptr)
    {
        if (m_soundThread->terminate())
            m_soundThread = nullptr;
    }
    KCInput* input = gInput;
    gInput = nullptr;
    delete input;
    // The resource manager outlives the renderer: it must not reach for
    // textures through it once it is gone.
    if (gResourceManager != nullptr)
        gResourceManager->setTextureFactory(nullptr);
    deleteAndClear(gRenderer);
    deleteAndClear(gAppWindow);
    deleteAndClear(gFrameTimer);
    // Sounds the resource manager still holds are the sound manager's to
    // delete; it must not reach for them once the manager is gone.
    if (gResourceManager != nullptr)
        gResourceManager->setSoundFactory(nullptr);
    deleteAndClear(gSoundManager);
    deleteAndClear(gResourceManager);
    deleteAndClear(gOptionsMap);
    deleteAndClear(resourceEventCallback);
    deleteAndClear(frameStepCallback);
    return 1;
}

void parseOptions(KCPropertyMap& options, int argc, char** argv)
{
    std::string pending;
    bool hasPending = false;
    for (int i = 0; i < argc; ++i)
    {
        const char* argument = argv[i] != nullptr ? argv[i] : "";
        if (argument[0] == '-')
        {
            if (hasPending)
                options.setBool(pending, true);
            pending = argument + 1;
            hasPending = true;
        }
        else if (hasPending)
        {
            options.setTextCopy(pending, argument);
            hasPending = false;
        }
    }
    if (hasPending)
        options.setBool(pending, true);
}

int programMain(int argc, char** argv)
{
    gOptionsMap = new KCPropertyMap();
    parseOptions(*gOptionsMap, argc, argv);
    const int result = KCCallback::call(gameMainCallback, 0);
    // Threads the game left running end before any static destructor runs.
    KCThread::stopAll();
    return result;
}

void registerGameMain(KCGameMainFunction function)
{
    delete gameMainCallback;
    gameMainCallback = KCCallback::create(function, nullptr, 0);
    delete closeCallback;
    closeCallback = KCCallback::create(&exitDefault, nullptr, 0);
}

void endProcess(int code)
{
    KCThread::stopAll();
    std::fflush(nullptr);
    std::_Exit(code);
}

int exitDefault(intptr_t)
{
    endProcess(-100500);
}

int getPlatform()
{
    return 0;
}

bool isLoopDrivenByHost()
{
    return false;
}

int soundThreadMain(void*)
{
    while (!KCThread::stopRequested())
    {
        if (gSoundManager != nullptr)
            gSoundManager->update();
        // Real time, whatever clock the main loop is given: streams drain
        // in real time.
        plat::sleepMs(10);
    }
    return 0;
}

int onResourceEvent(intptr_t object)
{
    if (gResourceManager == nullptr || object == 0)
        return 0;
    void* held = reinterpret_cast<void*>(object);
    KCResource* entry = gResourceManager->findByObject(held);
    if (entry == nullptr)
        return 0;
    switch (entry->m_kind)
    {
    case KCResource::kTexture:
        gResourceManager->releaseTexture(static_cast<KES::KS_TEXTURE*>(held));
        break;
    case KCResource::kXml:
    case KCResource::kRawRead:
    case KCResource::kRawHeld:
        gResourceManager->release(held);
        break;
    default:
        break;
    }
    return 0;
}

void abortIfXmlMissing(const void* document, const std::string& fileName)
{
    if (document != nullptr)
        return;
    const std::string text = "Ошибка загрузки \"" + fileName +
                             "\".\nФайл не найден или ошибка синтаксиса. Например: не закрыт какой-либо узел";
    plat::showMessageBox(fileName, text);
    endProcess(-1);
}
