/*
 * Brings the game up from its data files, then runs its frames, input, levels and player profiles.
 * The loader's worker runs init, which reads the files step by step and creates the gameplay near
 * the end; later calls therefore test m_gameplay first. Most services come from gGameContext and
 * may be absent, in which case their step is skipped. Input goes to the tutorial, then the
 * windows, then the board, and drawing runs the other way round. Selecting a player loads its card
 * faces, hooks its property changes to the dispatcher and saves.
 */
#include "game/logic/game.h"

#include <pugixml.hpp>

#include "engine/core/application.h"
#include "engine/core/begins_with.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/input.h"
#include "engine/core/loader.h"
#include "engine/core/thread.h"
#include "engine/data/resource_manager.h"
#include "engine/data/string_table.h"
#include "engine/graphics/font_manager.h"
#include "engine/graphics/particle_library.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"
#include "engine/gui/window_manager.h"
#include "engine/sound/sound_library.h"
#include "game/logic/card_sheet.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/game_main.h"
#include "game/logic/gameplay.h"
#include "game/logic/pack_list.h"
#include "game/logic/player_list.h"
#include "game/logic/required_xml.h"
#include "game/logic/trophy.h"
#include "game/logic/tutorial_object.h"
#include "platform/os/main_thread.h"

// These names are the same for every edition. Files that differ between editions, such as the
// trophies, the player template, the tutorial and the scenes, are looked up in getEdition by key.
const char* const gcGame::kFontsFile = "data/share/font fonts.xml";
const char* const gcGame::kStringsFile = "strings.xml";
const char* const gcGame::kCursorFile = "data/share/main/other gCursor.xml";
const char* const gcGame::kSoundsFile = "data/share/main/other sound.xml";
const char* const gcGame::kShopFile = "data/share/main/other shop_items.xml";
const char* const gcGame::kTrophyPopup = "trophy_get";
const char* const gcGame::kEffectsFile = "data/share/fx fx.xml";

namespace
{
// The loading screen's worker has not returned yet (main thread only: the
// screen itself belongs to the main thread).
bool loaderWorkRunning()
{
    // Without a loading screen there is no worker to wait for, so the answer is false.
    return gLoadingScreen != nullptr && gLoadingScreen->getWorkerExitCode() == KCThread::kStillActive;
}

// A start-up step that found its data unusable says which file it was, the
// same way a missing file does, instead of leaving the loading screen up.
bool failStep(const std::string& name)
{
    abortIfXmlMissing(nullptr, name);
    return false;
}

// The window was closed while the loader's worker runs this: the remaining
// steps are skipped, so the process can end without waiting for them.
bool loadingStopped()
{
    return KCThread::stopRequested();
}
} // namespace

// What the cards and the board ask of the game.
class gcGame::Host : public gcPlayHost
{
  public:
    // The game owns its host through m_host, so the plain pointer back to it stays valid for the
    // host's life.
    explicit Host(gcGame* game) : m_game(game) {}

    void doAction(const std::string& action) override { m_game->doAction(action); }
    void playSound(const std::string& name) override { m_game->playSound(name); }
    bool isLevelLoaded() const override
    {
        return m_game->getGameplay() != nullptr && m_game->getGameplay()->isLevelLoaded();
    }
    int getSlotsAmount() const override
    {
        gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
        // Without a current profile the board still gets one slot.
        return player != nullptr ? player->getProperty("player_slots_amount") : 1;
    }
    // Reverses the counters of sgCommand_JokerUse: an amount of 2 and a counter of 3 become 3 and
    // 2. gcDeck::assignValues calls it for each joker that a reshuffle turns back into a plain
    // card.
    void returnJoker() override
    {
        if (gPlayer_Solitaire* player = gGameContext::getCurrentPlayer())
        {
            player->addProperty("player_joker_amount", 1);
            player->subtractProperty("player_joker_counter", 1);
        }
    }

  private:
    gcGame* m_game = nullptr;
};

// Can be called again: an existing sprite is kept and only given the new texture name. Fails when
// the document cannot be had; a missing file attribute counts as an empty name, not as a failure.
// The sprite belongs to the cursor's holder, and gcGame deletes it in its destructor.
bool gGameCursor::load(const std::string& resourceName)
{
    pugi::xml_document* document =
        gResourceManager != nullptr ? gResourceManager->getXml(resourceName) : nullptr;
    if (document == nullptr)
        return false;
    const std::string file = document->document_element().attribute("file").as_string("");
    if (sprite == nullptr)
        sprite = new KES::G_SPRITE(file);
    else
        sprite->setTextureName(file);
    sprite->setHotSpot(0);
    releaseXml(document);
    return true;
}

gcGame::gcGame()
    : m_tutorialBridge(new gcTutorialObject), m_cardSheet(new gcCardSheet), m_host(new Host(this))
{
    // Cards and commands reach the game through gcPlayHost::get, so the host is installed before
    // any gameplay exists.
    gcPlayHost::install(m_host.get());
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->addListener(this);
}

gcGame::~gcGame()
{
    KCTutorialSequence* tutorial = gGameContext::getTutorial();
    // The delegate is m_tutorialBridge, which dies with this object, while the tutorial belongs to
    // the context and may live on.
    if (tutorial != nullptr)
        tutorial->setDelegate(nullptr);
    // Another delegate may have taken over since init; that one is left in place.
    if (KCAdManager::instance()->getDelegate() == this)
        KCAdManager::instance()->setDelegate(nullptr);
    // The gameplay goes while the host is still installed, so whatever its destruction calls can
    // still find one.
    m_gameplay.reset();
    gcPlayHost::install(nullptr);
    delete m_cursor.sprite;
    m_cursor.sprite = nullptr;
}

// False means that the loading was stopped or a file was unusable, and the steps after that point
// have not run. The order matters: the strings come before the tutorial steps that use them, and
// the player template before a default player is made from it. Each document is released before
// its result is tested, so a failing step does not keep it.
bool gcGame::init()
{
    KCPlayerList* players = gGameContext::getPlayerList();
    if (players != nullptr)
        players->load(gGameContext::getSaveFolder());
    if (loadingStopped())
        return false;

    pugi::xml_document* fonts = requireXml(kFontsFile);
    const pugi::xml_node fontList = fonts->child("fonts");
    KCFontManager* fontManager = gGameContext::getFontManager();
    // Fonts count as loaded when the list node exists and the manager took at least one font. With
    // no font manager the node alone is enough.
    const bool fontsLoaded = fontList && (fontManager == nullptr || fontManager->load(fontList) > 0);
    releaseXml(fonts);
    if (!fontsLoaded)
        return failStep(kFontsFile);
    if (loadingStopped())
        return false;

    pugi::xml_document* strings = requireXml(kStringsFile);
    if (KCStringTable* table = gGameContext::getStringTable())
        table->load(strings);
    releaseXml(strings);
    if (loadingStopped())
        return false;

    pugi::xml_document* sounds = requireXml(kSoundsFile);
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
    {
        library->load(sounds->child("sound"));
        library->loadGroup("music");
        library->loadGroup("sounds");
    }
    releaseXml(sounds);
    if (loadingStopped())
        return false;

    // The effect list is optional: without it the game has no effects.
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        if (pugi::xml_document* list =
                gResourceManager != nullptr ? gResourceManager->getXml(kEffectsFile) : nullptr)
        {
            effects->load(list->document_element());
            releaseXml(list);
        }

    pugi::xml_document* shop = requireXml(kShopFile);
    loadShopItems(shop->document_element());
    releaseXml(shop);

    if (gPackList* packs = gGameContext::getPackList())
        packs->scan();
    if (loadingStopped())
        return false;

    // Read ahead of the player selection further down, because selectPlayer calls checkTrophies.
    if (!loadTrophies())
        return failStep(gGameContext::getEdition().getString("trophies"));
    loadLeaderboards();

    const std::string templateName = gGameContext::getEdition().getString("player");
    pugi::xml_document* templateDocument = requireXml(templateName);
    // createPlayer builds new profiles from this template, and volumeProfile falls back on it
    // while no player is selected.
    m_template.readXml(templateDocument->document_element());
    releaseXml(templateDocument);
    if (loadingStopped())
        return false;

    if (players != nullptr)
    {
        // A saved player wins over the default one. With neither, the game goes on without a
        // current profile; if createPlayer fails, selectPlayer ignores the null.
        if (players->getCount() > 0)
            selectPlayer(players->getCurrent());
        else if (gGameContext::getEdition().getBool("default_player"))
            selectPlayer(createPlayer(L"player"));
    }
    if (loadingStopped())
        return false;

    // Ad providers start only on mobile platforms; this is not one, so the
    // ad manager stays empty and every placement finds no provider.
    if (gGameContext::isMobilePlatform() && !gGameContext::getEdition().getString("ad").empty())
    {
        const std::string adName = gGameContext::getEdition().getString("ad");
        pugi::xml_document* ads = requireXml(adName);
        KCAdManager::instance()->setDelegate(this);
        const bool adsLoaded = KCAdManager::instance()->load(ads->document_element());
        releaseXml(ads);
        if (!adsLoaded)
            return failStep(adName);
        showBanner();
        KCAdManager::instance()->prepareProviderPlacement(5, "");
    }

    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
    {
        const std::string tutorialName = gGameContext::getEdition().getString("tutorial");
        pugi::xml_document* steps = requireXml(tutorialName);
        tutorial->loadSteps(steps->document_element(), gGameContext::getStringTable());
        releaseXml(steps);
        tutorial->setDelegate(m_tutorialBridge.get());
    }

    // Set on every platform. The mobile branch above has done it already, because there the
    // delegate has to be in place before the ads load.
    KCAdManager::instance()->setDelegate(this);

    if (!m_cursor.load(kCursorFile))
        return failStep(kCursorFile);
    if (loadingStopped())
        return false;

    if (KCWindowManager* windows = gGameContext::getWindowManager())
    {
        const std::string scenes = gGameContext::getEdition().getString("scenes");
        if (!windows->loadWindowList(scenes))
            return failStep(scenes);
    }
    if (loadingStopped())
        return false;

    // The relay is a static function, so this is passed along as its context. The same function
    // listens to the selected profile, which brings both sources of property changes out as one
    // event.
    m_gameplay.reset(new gcGameplay(m_cardSheet.get(), &gcGame::relayPlayerPropertyChanged, this));
    if (!m_gameplay->init())
        return failStep(gGameContext::getEdition().getString("gameplay_windows"));
    if (loadingStopped())
        return false;

    startMusic();
    return true;
}

// A missing trophy manager counts as success; only a manager that rejects the document makes init
// fail.
bool gcGame::loadTrophies()
{
    pugi::xml_document* document = requireXml(gGameContext::getEdition().getString("trophies"));
    KCTrophyManager* trophies = gGameContext::getTrophyManager();
    const bool loaded = trophies == nullptr || trophies->load(document->document_element());
    releaseXml(document);
    return loaded;
}

// Leaderboards are optional: an edition without the key gives an empty name, and nothing is loaded
// or reported.
void gcGame::loadLeaderboards()
{
    const std::string name = gGameContext::getEdition().getString("leaderboard");
    if (!name.empty())
        if (KCLeaderboardTable* boards = gGameContext::getLeaderboards())
            boards->load(name);
}

// Acquires the textures that shutdown releases, then replaces all open windows with the menu set.
// Without a window manager only the textures are taken. The cursor is skipped on mobile platforms
// here and in shutdown alike, so the two calls stay paired.
void gcGame::prepareMenus()
{
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        effects->acquireTextures();
    if (m_cursor.sprite != nullptr && !gGameContext::isMobilePlatform())
        m_cursor.sprite->acquireTexture();
    KCWindowManager* windows = gGameContext::getWindowManager();
    if (windows == nullptr)
        return;
    windows->closeAll(false);
    for (const char* name :
         {"window_background", "title", "title_top", "title_logo", "options", "title_exit", "player_list"})
        windows->open(name);
}

// The tutorial resources loaded here are given up again in releaseLevel.
void gcGame::preparePacks()
{
    if (m_gameplay)
        m_gameplay->loadResources();
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->loadResources();
    if (KCWindowManager* windows = gGameContext::getWindowManager())
        windows->open("packs");
}

void gcGame::showMainMenu(bool allowAd)
{
    if (KCWindowManager* windows = gGameContext::getWindowManager())
    {
        windows->show("window_background", false);
        windows->show("title", true);
    }
    if (allowAd && m_adBeforeMainMenu)
    {
        // Cleared before the ad is shown, so coming back to the menu does not show it twice. A
        // call with allowAd false leaves the flag standing for a later one.
        m_adBeforeMainMenu = false;
        showAd("BeforeMainMenu");
    }
}

// Returns null for an empty name, without a player list or when the list refuses the profile. A
// refused profile is deleted here; an accepted one belongs to the list, so the caller must not
// delete it. The new profile is not selected yet.
gPlayer_Solitaire* gcGame::createPlayer(const std::wstring& name)
{
    if (name.empty())
        return nullptr;
    KCPlayerList* players = gGameContext::getPlayerList();
    if (players == nullptr)
        return nullptr;
    auto* profile = new gPlayer_Solitaire(m_template);
    // Named before it is added, so the list sees the final name when it decides.
    profile->setName(name);
    if (!players->add(profile))
    {
        delete profile;
        return nullptr;
    }
    return profile;
}

// Makes a profile the current one and brings everything that depends on it up to date. The old
// profile gives up its card faces first, unless the same profile is being selected again. The
// context is switched before the option events and the save, since the volume handlers read the
// current profile from there.
void gcGame::selectPlayer(gPlayer_Solitaire* profile)
{
    if (profile == nullptr)
        return;
    gPlayer_Solitaire* current = gGameContext::getCurrentPlayer();
    if (current != nullptr && current != profile)
        current->releaseCardFaces();
    gGameContext::setCurrentPlayer(profile);
    if (KCPlayerList* players = gGameContext::getPlayerList())
        players->select(profile);

    profile->loadCardFaces();
    profile->setPropertyListener(this, &gcGame::relayPlayerPropertyChanged);
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->setPlayer(profile);

    // The listeners of the option events change the display mode, the
    // cursor and the volumes: off the main thread (the loader runs the first
    // selection) they run at the main thread's next pump instead. While the
    // loader's work runs it still adds listeners to the dispatcher, so the
    // events wait for the end of the loading rather than walk that list
    // from the main thread as it grows.
    plat::runOnMainThread(
        []
        {
            // The game is looked up when the task runs instead of being captured, as it may be
            // gone by then. The owed flag is thus written on the main thread only.
            gcGame* game = gGameContext::getGame();
            if (game != nullptr && loaderWorkRunning())
                game->m_optionEventsOwed = true;
            else
                sendOptionEvents();
        });

    checkTrophies();
    if (KCWindowManager* windows = gGameContext::getWindowManager())
        windows->refresh("title_top");
    save();
}

// The events go out with an id alone, so handlers read the values themselves, as onSoundVolume
// does through volumeProfile.
void gcGame::sendOptionEvents()
{
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        for (int id : {kEventSoundVolume, kEventMusicVolume, kEventCardBack, kEventCardFaces,
                       kEventWindowMode, kEventCursor})
            dispatcher->send(id);
}

void gcGame::sendOwedOptionEvents()
{
    if (!m_optionEventsOwed)
        return;
    // Cleared before sending, so a selection made by a listener can mark new events as owed
    // without losing the mark.
    m_optionEventsOwed = false;
    sendOptionEvents();
}

// The players are written first, because setPlayerHash takes what that save returns and
// writeSettings has to come after it. Without a player list nothing is written, the settings
// included.
void gcGame::save()
{
    KCPlayerList* players = gGameContext::getPlayerList();
    if (players == nullptr)
        return;
    const std::string path = players->save(gGameContext::getSaveFolder());
    gGameContext::setPlayerHash(path);
    gGameContext::writeSettings();
}

// The context argument is ignored, as the dispatcher is reached through gGameContext. A null name
// is sent as an empty one.
void gcGame::relayPlayerPropertyChanged(void*, const char* name, KES::gPlist* dictionary)
{
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->sendNamePlist(kEventPropertyChanged, name != nullptr ? name : "", dictionary);
}

// An empty packName keeps the pack that is current. The pack list is changed before the level is
// looked up, so a false result still leaves the new level index, and the pack name if one was
// given, in force.
bool gcGame::playLevel(int levelIndex, const std::string& packName)
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    gPackList* packs = gGameContext::getPackList();
    if (!m_gameplay || profile == nullptr || packs == nullptr)
        return false;
    packs->setCurrentLevel(levelIndex);
    if (!packName.empty())
        packs->setCurrentPackName(packName);
    gPackInfo* pack = packs->getCurrentPack();
    const gPackLevel* level = pack != nullptr ? pack->getLevel(levelIndex) : nullptr;
    if (level == nullptr)
        return false;
    // Folder and file are joined by a space, the form in which level resources are named. The
    // windows are closed only after this succeeds, so a level that fails to load leaves the menu
    // on screen.
    if (!m_gameplay->loadLevel(pack->getFolder() + " " + level->getFile()))
        return false;
    if (KCWindowManager* windows = gGameContext::getWindowManager())
    {
        windows->hideAll(false);
        windows->closeAll(false);
    }
    // Until the tutorial is passed, a player who has run out gets one undo per level started: 0
    // becomes 1, while 3 stays 3.
    if (!profile->m_passedTutorial && profile->getProperty("player_undo_amount") == 0)
        profile->addProperty("player_undo_amount", 1);
    // Sent although most of these values have not changed, so that listeners set up with the new
    // level receive the present amounts.
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        for (const char* name :
             {"player_joker_amount", "player_shuffle_amount", "player_undo_amount", "player_money"})
            dispatcher->sendNamePlist(kEventPropertyChanged, name, &profile->getProperties());
    m_gameplay->setBackground(pack->getBackground());
    return true;
}

// Turns a path into a resource name, so "a/b/c.xml" becomes "a b c.xml" and matches a pack with
// folder "a b" and level file "c.xml". Once a pack matches, the result of playLevel is final: if
// it fails, for instance without a current profile, the file is not tried on its own. A file of no
// known pack is loaded directly and gets an empty background name.
bool gcGame::playLevelFile(const std::string& path)
{
    if (!m_gameplay)
        return false;
    std::string name = path;
    for (char& c : name)
        if (c == '/')
            c = ' ';
    // A level of a known pack plays as that pack's level, so that its HUD,
    // background and finish panel know its pack and number.
    if (gPackList* packs = gGameContext::getPackList())
        for (size_t p = 0; p < packs->getPackCount(); ++p)
        {
            const gPackInfo* pack = packs->getPack(int(p));
            for (int l = 0; pack != nullptr && l < pack->getLevelCount(); ++l)
                if (pack->getFolder() + " " + pack->getLevel(l)->getFile() == name)
                    return playLevel(l, pack->getName());
        }
    if (!m_gameplay->loadLevel(name))
        return false;
    if (KCWindowManager* windows = gGameContext::getWindowManager())
    {
        windows->hideAll(false);
        windows->closeAll(false);
    }
    m_gameplay->setBackground(std::string());
    return true;
}

void gcGame::onLevelWon()
{
    if (gPackList* packs = gGameContext::getPackList())
        packs->applyLevelWon();
}

// Dispatches by prefix alone, with "level_" going to the gameplay and "buy" to the shop. An
// unknown action gives 0, as does a level action before the gameplay exists.
int gcGame::doAction(const std::string& action)
{
    if (beginsWith(action, "level_"))
        return m_gameplay ? m_gameplay->doAction(action) : 0;
    if (beginsWith(action, "buy"))
        return buy(action);
    return 0;
}

void gcGame::playSound(const std::string& name)
{
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
        library->play("sounds", name);
}

void gcGame::startMusic()
{
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
        library->startPlaylist("music", 2.5f);
}

// Does the same as gcGame::playSound without needing a game; the first argument is a context it
// ignores.
void playWindowSound(void*, const std::string& name)
{
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
        library->play("sounds", name);
}

// Falls back on the template, so the volume handlers have values to apply before any player is
// selected.
const gPlayer_Solitaire& gcGame::volumeProfile() const
{
    const gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    return profile != nullptr ? *profile : m_template;
}

void gcGame::onSoundVolume()
{
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
        library->setGroupVolume("sounds", volumeProfile().getSoundVolume());
}

void gcGame::onMusicVolume()
{
    if (KCSoundLibrary* library = gGameContext::getSoundLibrary())
        library->setGroupVolume("music", volumeProfile().getMusicVolume());
}

// The queue is flushed after the gameplay, windows and tutorial have run, so events they queue are
// delivered in the same frame, before the effects are updated.
int gcGame::update()
{
    if (m_gameplay)
        m_gameplay->update();
    if (KCWindowManager* windows = gGameContext::getWindowManager())
        windows->update();
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->update();
    if (KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher())
        dispatcher->flushQueued();
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        effects->updateAll();
    return 1;
}

// Later calls paint over earlier ones: the board lies at the bottom, then windows, tutorial and
// effects, with the cursor on top. The cursor needs its sprite, its enabled flag and a known
// pointer position.
void gcGame::draw()
{
    if (m_gameplay)
        m_gameplay->draw();
    if (KCWindowManager* windows = gGameContext::getWindowManager())
        windows->draw();
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->draw();
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        effects->drawAll();
    if (m_cursor.enabled && m_cursor.sprite != nullptr && gPointerPosition != nullptr)
        m_cursor.sprite->m_mesh.drawAt(float(gPointerPosition->x), float(gPointerPosition->y), 0.0f, 1.0f);
}

// The first taker ends the chain, so a press used by the tutorial or a window never reaches the
// board. The result is 1 whether or not anyone used the press.
int gcGame::onButtonDown(int key)
{
    KCTutorialSequence* tutorial = gGameContext::getTutorial();
    if (tutorial != nullptr && tutorial->onPress())
        return 1;
    KCWindowManager* windows = gGameContext::getWindowManager();
    if (windows != nullptr && windows->onPress(key))
        return 1;
    if (m_gameplay)
        m_gameplay->onPress(key);
    return 1;
}

// Goes through the same chain afresh, without regard to who took the press: a release can reach
// the board although a window took the press before it.
int gcGame::onButtonUp(int key)
{
    KCTutorialSequence* tutorial = gGameContext::getTutorial();
    if (tutorial != nullptr && tutorial->onRelease())
        return 1;
    KCWindowManager* windows = gGameContext::getWindowManager();
    if (windows != nullptr && windows->onRelease(key))
        return 1;
    if (m_gameplay)
        m_gameplay->onRelease(key);
    return 1;
}

int gcGame::onPointerMove()
{
    KCTutorialSequence* tutorial = gGameContext::getTutorial();
    if (tutorial != nullptr && tutorial->onPointerMove())
        return 1;
    KCWindowManager* windows = gGameContext::getWindowManager();
    if (windows != nullptr && windows->onPointerMove())
        return 1;
    if (m_gameplay)
        m_gameplay->onPointerMove();
    return 1;
}

// Unloads the level but keeps the gameplay object, which playLevel needs for the next one.
void gcGame::releaseLevel()
{
    if (m_gameplay)
        m_gameplay->unload();
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
        tutorial->releaseResources();
}

// Gives back what prepareMenus and selectPlayer acquired, each only if its holder still exists.
// The save comes last, so changes made to the profile while the windows close are still written.
void gcGame::shutdown()
{
    if (m_cursor.sprite != nullptr && !gGameContext::isMobilePlatform())
        m_cursor.sprite->releaseTexture();
    if (gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
        profile->releaseCardFaces();
    if (KCParticleLibrary* effects = gGameContext::getParticleLibrary())
        effects->releaseTextures();
    if (KCWindowManager* windows = gGameContext::getWindowManager())
    {
        windows->hideAll(false);
        windows->closeAll(true);
    }
    if (KCFontManager* fonts = gGameContext::getFontManager())
        fonts->releaseTextures();
    save();
}
