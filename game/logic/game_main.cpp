#include "game/logic/game_main.h"

#include "engine/core/app_window.h"
#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/core/loader.h"
#include "engine/core/os_services.h"
#include "engine/core/value_types.h"
#include "engine/data/paths.h"
#include "engine/data/plist.h"
#include "engine/data/property_map.h"
#include "engine/data/resource_manager.h"
#include "engine/data/string_table.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/window_manager.h"
#include "engine/sound/sound_library.h"
#include "game/logic/game.h"
#include "game/logic/game_context.h"
#include "game/logic/loading_view.h"
#include "game/logic/player_list.h"
#include "platform/os/instance_lock.h"
#include "platform/os/memory.h"
#include "platform/os/message_box.h"

#ifndef KES_ZIP_PASSWORD
#define KES_ZIP_PASSWORD ""
#endif

int gGamePhase = 0;
KES::KC_LOADER* gLoadingScreen = nullptr;

const char* const kInstanceLockName = "MevraltSolitaire";
const char* const kPlaceholderTitle = "Mevralt Solitaire";

namespace
{
// Held for the whole run; the kernel drops it if the process dies.
plat::InstanceLock& instanceLock()
{
    static plat::InstanceLock* lock = new plat::InstanceLock;
    return *lock;
}

void deleteSlot(KCCallback*& slot)
{
    delete slot;
    slot = nullptr;
}

// Folders searched for data, in mount order (unmounted in reverse).
const char* const kMounts[] = {"", "data", "data/share/main/other", "data/share/image/gui",
                               "data/share/image/title"};

std::string editionText(const char* key)
{
    return gGameContext::getEdition().getString(key);
}
} // namespace

void createGameSlots()
{
    updateCallback = KCCallback::create(&onGameUpdate, nullptr, 0);
    drawCallback = KCCallback::create(&onGameDraw, nullptr, 0);
    initCallback = KCCallback::create(&onGameInit, nullptr, 0);
    keyDownCallback = KCCallback::create(&onGameKeyDown, nullptr, 0);
    keyUpCallback = KCCallback::create(&onGameKeyUp, nullptr, 0);
    mouseMoveCallback = KCCallback::create(&onGameMouseMove, nullptr, 0);
    exitCallback = KCCallback::create(&onGameExit, nullptr, 0);
    deleteSlot(closeCallback);
    closeCallback = KCCallback::create(&onGameClose, nullptr, 0);
    activateCallback = KCCallback::create(&onGameActivate, nullptr, 0);
    deactivateCallback = KCCallback::create(&onGameDeactivate, nullptr, 0);
}

int gameMain(intptr_t)
{
    // A lock that cannot be made at all (no writable folder) does not stop
    // the game: only a lock held by another copy does.
    if (instanceLock().acquire(kInstanceLockName) == plat::InstanceLock::Result::HeldElsewhere)
    {
        plat::showMessageBox("Error", "Failed to start game (app already running).");
        return -100500;
    }

    // The loading screen's pictures decode while the engine starts.
    gcLoadingView::prefetch();

    gApplication = &KCApplication::instance();
    createGameSlots();

    if (gApplication->init(std::string()) < 0)
        return -100500;

    gApplication->run();
    instanceLock().release();
    return 100500;
}

int onGameUpdate(intptr_t)
{
    return 1;
}

int onGameInit(intptr_t)
{
    gApplication->m_drawRateCap = 60;
    gApplication->m_updateRateCap = 60;

    if (gRenderer != nullptr)
        gRenderer->setClearColor(KES::KS_COLOR(0xFF000000u));

    if (gResourceManager != nullptr)
    {
        gResourceManager->setPassword(KES_ZIP_PASSWORD);
        for (const char* mount : kMounts)
            gResourceManager->mount(mount);
    }

    if (!gGameContext::init("game.plist"))
        return -112;
    if (!gGameContext::mountResourceLists())
        return -112;
    // Without the screens there is nothing to show the loading on, and
    // nothing would run the work.
    gcLoadingView* loading = gcLoadingView::make(&loadGameWork);
    if (loading == nullptr)
        return -112;
    gLoadingScreen = loading;
    loading->loadTextures();
    loading->start();
    return 1;
}

int loadGameWork(KES::KC_LOADER* loader)
{
    loader->setProgress(10);
    gcGame* game = gGameContext::getGame();
    if (game == nullptr || !game->init())
        return -112;
    // Between the steps: a window closed meanwhile stops the work here (the
    // exit callback is waiting for it), with the progress left short of 100.
    if (loader->stopRequested())
        return -112;
    game->prepareMenus();
    if (loader->stopRequested())
        return -112;
    game->preparePacks();
    if (loader->stopRequested())
        return -112;
    if (KCWindowManager* windows = gGameContext::getWindowManager())
        windows->refreshAll();
    if (loader->stopRequested())
        return -112;
    if (gOptionsMap != nullptr && gOptionsMap->has("level"))
        game->playLevelFile(gOptionsMap->get("level").getText());
    else
        game->showMainMenu(true);
    loader->setProgress(100);
    return 1;
}

int onGameDraw(intptr_t)
{
    if (gGamePhase == 0)
    {
        if (gLoadingScreen != nullptr)
            gLoadingScreen->update();
    }
    else
    {
        if (gcGame* game = gGameContext::getGame())
            game->update();
        if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
            library->updatePlaylists();
    }

    if (gGamePhase == 0)
    {
        if (gLoadingScreen != nullptr)
            gLoadingScreen->draw();
        // Until the loading screen exists there is nothing to wait for, so
        // loading counts as finished at once.
        if (gLoadingScreen == nullptr || gLoadingScreen->isDone())
        {
            if (gLoadingScreen != nullptr && gLoadingScreen->getWorkerExitCode() < 0)
                gApplication->m_running = false;
            onLoadingFinished();
            gGamePhase = 1;
            static_cast<gcLoadingView*>(gLoadingScreen)->releaseTextures();
            delete gLoadingScreen;
            gLoadingScreen = nullptr;
            // The loading screen's pictures are held by nobody now, and the
            // blocks the loading reused go back to the system with them.
            plat::keepLargeBlocksReturnable();
            if (gResourceManager != nullptr)
                gResourceManager->collectGarbage();
        }
    }
    else
    {
        if (gcGame* game = gGameContext::getGame())
            game->draw();
        gGameContext::layoutEars();
    }
    return 1;
}

void onLoadingFinished()
{
    gcGame* game = gGameContext::getGame();
    if (game != nullptr)
        game->sendOwedOptionEvents();
    KCPlayerList* players = gGameContext::getPlayerList();
    if (game != nullptr && players != nullptr)
        game->selectPlayer(players->getCurrent());
    if (gAppWindow == nullptr)
        return;
    // The localised title once the game object's loading has filled the
    // table; until then a stand-in.
    const KCStringTable* strings = gGameContext::getStringTable();
    if (strings != nullptr && strings->getCount() > 0)
        gAppWindow->setTitle(strings->find(editionText("window_title")));
    else
        gAppWindow->setTitle(kPlaceholderTitle);
}

int onGameKeyDown(intptr_t key)
{
    if (gGamePhase == 0)
    {
        if (gLoadingScreen != nullptr)
            static_cast<gcLoadingView*>(gLoadingScreen)->skipSplash();
    }
    else
    {
        if (gcGame* game = gGameContext::getGame())
            game->onButtonDown(int(key));
    }
    return 1;
}

int onGameKeyUp(intptr_t key)
{
    if (gGamePhase == 1)
        if (gcGame* game = gGameContext::getGame())
            game->onButtonUp(int(key));
    return 1;
}

int onGameMouseMove(intptr_t)
{
    if (gGamePhase == 1)
        if (gcGame* game = gGameContext::getGame())
            game->onPointerMove();
    return 1;
}

int onGameClose(intptr_t)
{
    if (gApplication != nullptr)
        gApplication->m_running = false;
    return 1;
}

int onGameActivate(intptr_t)
{
    if (gGameContext::getGame() == nullptr)
        return 0;
    if (gGamePhase == 0)
        return 1;
    float music = 0.8f;
    float sounds = 0.8f;
    if (const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
    {
        music = profile->getMusicVolume();
        sounds = profile->getSoundVolume();
    }
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
    {
        library->setGroupVolume("music", music);
        library->setGroupVolume("sounds", sounds);
    }
    return 0;
}

int onGameDeactivate(intptr_t)
{
    if (gGameContext::getGame() == nullptr)
        return 0;
    if (gGamePhase == 0)
        return 1;
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
    {
        library->setGroupVolume("music", 0.0f);
        library->setGroupVolume("sounds", 0.0f);
    }
    return 0;
}

bool openExitTarget(const std::string& baseDir, const std::string& text)
{
    if (text.empty() || !KCPaths::isContainedRelativePath(text))
        return false;
    return shellOpen(baseDir + text);
}

int onGameExit(intptr_t)
{
    const std::string& baseDir = KCPaths::instance().getBaseDir();
    openExitTarget(baseDir, editionText("url_file"));
    openExitTarget(baseDir, editionText("exe_file"));

    // Closed during loading: nothing of the game is saved, but the worker is
    // stopped and joined (deleting the screen does both) before anything it
    // may still touch goes away, and the engine is torn down as usual.
    const bool loadingUnfinished = gLoadingScreen != nullptr && !gLoadingScreen->isDone();
    if (gLoadingScreen != nullptr)
    {
        static_cast<gcLoadingView*>(gLoadingScreen)->releaseTextures();
        delete gLoadingScreen;
        gLoadingScreen = nullptr;
    }

    if (!loadingUnfinished)
    {
        if (gcGame* game = gGameContext::getGame())
        {
            game->releaseLevel();
            game->shutdown();
        }
    }
    gGameContext::free();
    if (gResourceManager != nullptr)
        gResourceManager->collectGarbage();
    gGameContext::unmountResourceLists();
    if (gResourceManager != nullptr)
    {
        for (int i = static_cast<int>(sizeof(kMounts) / sizeof(kMounts[0])) - 1; i >= 0; --i)
            gResourceManager->unmount(kMounts[i]);
        gResourceManager->collectGarbage();
    }

    gApplication->shutdown();

    deleteSlot(updateCallback);
    deleteSlot(drawCallback);
    deleteSlot(initCallback);
    deleteSlot(keyDownCallback);
    deleteSlot(keyUpCallback);
    deleteSlot(mouseMoveCallback);
    deleteSlot(exitCallback);
    deleteSlot(closeCallback);
    deleteSlot(activateCallback);
    deleteSlot(deactivateCallback);
    deleteSlot(gameMainCallback);
    return 1;
}
