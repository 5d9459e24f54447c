/*
 * Sets up the level in play and passes input and frame steps on to the board and the HUD. init
 * reads the settings and joins the event dispatcher; loadLevel then clears what the previous level
 * left and fills the board. Three members steer the rest: m_pauseCount stops presses, releases and
 * updates, m_levelLoaded decides whether anything is drawn, and m_pendingLeave holds a leave until
 * the flying cards have landed.
 */
#include "game/logic/gameplay.h"

#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/core/lifecycle.h"
#include "engine/data/resource_manager.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/window_manager.h"
#include "game/logic/card.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/required_xml.h"
#include "game/logic/tutorial_object.h"
#include "game/logic/window_factories.h"

namespace
{
void playHudSound(void*, const std::string& name)
{
    // The HUD may ask for a sound with an empty name, which is dropped here. The user pointer is
    // not needed, as the game is found through the context.
    if (!name.empty())
        if (gcGame* g = gGameContext::getGame())
            g->playSound(name);
}
} // namespace

gcGameplay::gcGameplay(gcCardSheet* sheet, KES::gPlist::ChangeFunction relay, void* relayUser)
    : m_board(new gcGameBoard(sheet)),
      m_hud(new KCWindowManager(gcWindowFactories::hud(), gGameContext::getStringTable()))
{
    m_values.setListener(relayUser, relay);
    m_hud->setSoundCallback(this, &playHudSound);
    if (gcGame* g = gGameContext::getGame())
        m_hud->setEventCallback(g->getTutorialBridge(), &gcTutorialObject::onWindowEvent);
    // From here on the history reports each command to commandExecuted and commandUndone, which
    // keep the "actions" value.
    m_history.setDelegate(this);
}

gcGameplay::~gcGameplay()
{
    // The commands hold pointers to the board and its decks. Members are destroyed in reverse
    // order of declaration, so m_board goes before m_history; without this call the commands would
    // outlive what they point to.
    m_history.clear();
    if (m_background != nullptr)
    {
        m_background->releaseTexture();
        delete m_background;
    }
}

// The result speaks for the HUD window list alone. If the settings document is missing, m_settings
// keeps its values and the set-up goes on.
bool gcGameplay::init()
{
    const std::string listName = gGameContext::getEdition().getString("gameplay_windows");
    const bool loaded = m_hud->loadWindowList(listName);

    pugi::xml_document* document = requireXml(gcGameplaySettings::documentName());
    if (document != nullptr)
    {
        const pugi::xml_node root = gcGameplaySettings::root(*document);
        m_settings.readGameprocess(root, gGameContext::getStringTable());
        releaseXml(document);
    }
    m_board->loadSettings();
    // The scores and the multiplier take copies of the settings, so this has to follow
    // readGameprocess; a later change of m_settings does not reach them.
    m_scores.setInt("no_special", m_settings.scoreNoSpecial);
    m_scores.setInt("special_one", m_settings.scoreSpecialOne);
    m_scores.setInt("special_two", m_settings.scoreSpecialTwo);
    m_multiplier.actionToMultiplier = int(m_settings.actionToMultiplier);
    m_multiplier.timeDecrease = m_settings.timeDecrease;
    m_multiplier.timeReduction = m_settings.timeReduction;
    gcCard::setShakeSettings(m_settings.shake);

    // The handlers are bound before the object joins the dispatcher, so the first event to arrive
    // finds them in place.
    registerEvents();
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        d->addListener(this);
    return loaded;
}

bool gcGameplay::isBowling() const
{
    return gGameContext::getEdition().getBool("bowling");
}

void gcGameplay::trace(const std::string& entry) const
{
    if (m_flowObserver)
        m_flowObserver(entry);
}

bool gcGameplay::loadLevel(const std::string& resourceName)
{
    // Cleared first, so that after a failed load draw shows nothing instead of the old level.
    m_levelLoaded = false;
    // Every level starts unpaused, whatever the one before left.
    m_pauseCount = 0;
    // A leave still waiting from the level before would otherwise be carried out by update on the
    // new one.
    m_pendingLeave = nullptr;
    KCResourceManager* resources = gResourceManager;
    pugi::xml_document* document = resources != nullptr ? resources->getXml(resourceName) : nullptr;
    if (document == nullptr)
        return false;
    m_multiplier.reset();
    publishLevelValues();
    m_levelLoaded = m_board->loadLevel(document->child("level"));
    // The HUD shows the level's target count beside the count removed.
    m_values.setInt("target_count", m_board->getTargetCount());
    // The board reads from a node inside this document, so it is released after loadLevel has
    // returned.
    resources->release(document);
    m_hud->showAll();
    return m_levelLoaded;
}

// Replaces the background; an empty name just removes the old one.
void gcGameplay::setBackground(const std::string& spriteName)
{
    if (m_background != nullptr)
    {
        m_background->releaseTexture();
        delete m_background;
        m_background = nullptr;
    }
    if (spriteName.empty())
        return;
    m_background = new KES::G_SPRITE(spriteName);
    const KES::KS_POINT design = gGameContext::getDesignSize();
    // Half the design size is the middle of the screen: a design of 1024 by 768 puts the sprite at
    // 512, 384.
    m_background->getTransform()->setPosition(float(design.x) / 2.0f, float(design.y) / 2.0f, 0.0f);
    m_background->acquireTexture();
}

void gcGameplay::loadResources()
{
    m_board->loadResources();
    m_hud->openAll();
}

void gcGameplay::unload()
{
    payRefunds();
    // The sprite itself stays for a later use; setBackground or the destructor deletes it.
    if (m_background != nullptr)
        m_background->releaseTexture();
    m_board->releaseResources();
    m_hud->closeAll(true);
}

void gcGameplay::onPress(int button)
{
    if (m_pauseCount > 0 || m_board->flightsBusy())
        return;
    m_hud->onPress(button);
    // A press a HUD window took reaches the board as well.
    m_board->click(button);
}

void gcGameplay::onRelease(int button)
{
    if (m_pauseCount > 0 || m_board->flightsBusy())
        return;
    m_hud->onRelease(button);
}

// While paused or while cards fly the HUD gets no moves, but the board's hover test still runs.
void gcGameplay::onPointerMove()
{
    if (m_pauseCount <= 0 && !m_board->flightsBusy())
        m_hud->onPointerMove();
    m_board->hoverTest();
}

// A pause freezes the board, a waiting leave, the HUD and the multiplier together, as the method
// returns before all of them.
void gcGameplay::update()
{
    if (m_pauseCount > 0)
        return;
    m_board->update();
    // A leave asked for while cards were still flying goes once they land.
    if (m_pendingLeave != nullptr && !m_board->flightsBusy())
    {
        // The member is emptied before the board is asked, so the next frame does not start the
        // same leave again.
        void (*continuation)(void*) = m_pendingLeave;
        m_pendingLeave = nullptr;
        m_board->leave(continuation, this);
    }
    m_hud->update();
    if (m_multiplier.step(gFrameTime))
        publishMultiplier();
}

void gcGameplay::draw()
{
    if (!m_levelLoaded)
        return;
    if (m_background != nullptr)
        m_background->drawWithParents();
    // Drawn from back to front: background, board, then the HUD on top.
    m_board->draw();
    m_hud->draw();
}

void gcGameplay::setJokerArmed(bool armed)
{
    m_jokerArmed = armed;
    m_values.setInt("joker_armed", armed ? 1 : 0);
}

void gcGameplay::commandExecuted(KICommandBase*)
{
    // An undo takes its command out of the count again: three commands and one undo leave
    // "actions" at 2.
    m_values.setInt("actions", m_values.getInt("actions") + 1);
}

void gcGameplay::commandUndone(KICommandBase*)
{
    m_values.setInt("actions", m_values.getInt("actions") - 1);
}

void gcGameplay::playSound(const char* name)
{
    if (gcGame* g = gGameContext::getGame())
        g->playSound(name);
}

void gcGameplay::saveGame()
{
    if (gcGame* g = gGameContext::getGame())
        g->save();
}
