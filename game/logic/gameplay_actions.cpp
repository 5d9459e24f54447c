/*
 * Carries out the "level_" action strings, which come from the screens and from this class's own
 * event handlers. Moves become commands given to m_history, so that "level_undo" can take them
 * back. Pausing and resuming share m_pauseCount, and the ways out of a level go through the
 * board's leave, which takes one of the static continuations at the end together with this object.
 * Those continuations then show the next screen or ask for the next level.
 */
#include "game/logic/gameplay.h"

#include "engine/core/begins_with.h"
#include "engine/core/event_dispatcher.h"
#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"
#include "engine/gui/window_manager.h"
#include "game/logic/cards_deck.h"
#include "game/logic/commands.h"
#include "game/logic/deck.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"

// Picks the branch by comparing the whole string, apart from "level_open", which carries a window
// name after it. The result is 0 on every path, so a caller cannot tell from it whether the action
// did anything.
int gcGameplay::doAction(const std::string& action)
{
    gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer();
    if (action == "level_use_joker")
    {
        if (profile == nullptr || profile->getProperty("player_joker_amount") == 0)
            return 0;
        // Drops a half-made pair, so that a card picked before the joker does not count towards
        // the next match.
        m_board->deck().clearSelection();
        playSound("joker_click");
        // In rule mode 1 the joker is used at once on the open card. In the other modes it is only
        // armed, and onCardSelected spends it on the card picked next.
        if (gGameContext::getRuleMode() == 1)
            m_history.execute(new sgCommand_JokerUse(m_board->deck().getOpenCard()));
        else
            setJokerArmed(true);
    }
    else if (action == "level_use_shuffle")
    {
        m_history.execute(new sgCommand_ShuffleUse(m_board.get()));
    }
    else if (action == "level_take_from_add_deck")
    {
        m_history.execute(new sgCommand_TakeFromAddDeck(&m_board->cardsDeck()));
    }
    else if (action == "level_close_levels")
    {
        leaveTo(&gcGameplay::onLevelsLeft);
    }
    else if (action == "level_close_main_menu")
    {
        leaveTo(&gcGameplay::onMainMenuLeft);
    }
    else if (action == "level_pause")
    {
        // Pauses are counted: after two of them, one resume still leaves the level paused.
        ++m_pauseCount;
        if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
            tutorial->suspend();
    }
    else if (action == "level_resume")
    {
        resume();
    }
    else if (action == "level_restart")
    {
        KCTutorialSequence* tutorial = gGameContext::getTutorial();
        if (tutorial != nullptr)
        {
            const KCTutorialStep* running = tutorial->getCurrentStep();
            if (running != nullptr && !running->isCheckpoint())
                tutorial->returnToCheckpoint();
        }
        // A restart asked for while cards fly is not kept for later, unlike a leave, which update
        // carries out once they land.
        if (!m_board->flightsBusy())
        {
            if (tutorial != nullptr)
                tutorial->hideCurrentStep();
            setJokerArmed(false);
            // onLevelStarted clears the mark that the refunds were paid, so the old attempt is
            // settled before the new one begins.
            payRefunds();
            m_board->restart();
            resume();
        }
    }
    else if (action == "level_block_input")
    {
        blockInput(true);
    }
    else if (action == "level_unblock_input")
    {
        blockInput(false);
    }
    else if (action == "level_next_level")
    {
        gPackList* packs = gGameContext::getPackList();
        gPackInfo* pack = packs != nullptr ? packs->getCurrentPack() : nullptr;
        if (pack == nullptr)
            return 0;
        // Levels count from 0. In a pack of 10, level 8 gives 9 and goes on to the next level,
        // while level 9 gives 10, so the pack is finished and the level list follows.
        if (packs->getCurrentLevel() + 1 >= pack->getLevelCount())
        {
            m_board->leave(&gcGameplay::onLevelsLeft, this);
            m_hud->hideAll(false);
        }
        else
        {
            resume();
            m_board->leave(&gcGameplay::onNextLevelLeft, this);
        }
    }
    else if (action == "level_undo")
    {
        // The order matters: undo runs last, after it is known that the player has an undo left
        // and no card is flying. The undo is charged below only when the history really took a
        // command back.
        if (profile != nullptr && profile->getProperty("player_undo_amount") > 0 && !m_board->flightsBusy() &&
            m_history.undo())
        {
            profile->subtractProperty("player_undo_amount", 1);
            profile->addProperty("player_undo_counter", 1);
        }
    }
    else if (beginsWith(action, "level_open"))
    {
        // Splits at spaces and skips empty pieces, so "level_open  shop" with two spaces still
        // gives two pieces.
        std::vector<std::string> pieces;
        size_t start = 0;
        while (start < action.size())
        {
            const size_t end = action.find(' ', start);
            const size_t stop = end == std::string::npos ? action.size() : end;
            if (stop > start)
                pieces.push_back(action.substr(start, stop - start));
            start = stop + 1;
        }
        // beginsWith also lets through longer words such as "level_opened"; comparing the first
        // piece rejects them. A missing window name or a third word does nothing either.
        if (pieces.size() == 2 && pieces[0] == "level_open")
            if (KCWindowManager* screens = gGameContext::getWindowManager())
                screens->show(pieces[1]);
    }
    return 0;
}

void gcGameplay::resume()
{
    // A resume that no pause came before (the finish panel's next level and
    // restart, its resume before leaving) must not leave the count below 0,
    // or the next pause would not pause.
    if (m_pauseCount > 0)
        --m_pauseCount;
    // The pause window and the tutorial wait for the last pause to end. With no pause running this
    // part runs as well, which does the hiding for callers that just want a clear screen.
    if (m_pauseCount < 1)
    {
        if (KCWindowManager* screens = gGameContext::getWindowManager())
            screens->hide("gameplay_pause");
        if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
            tutorial->resume();
    }
}

// Locks or frees the HUD, the add deck and the board together, so that no one of them stays open
// alone.
void gcGameplay::blockInput(bool blocked)
{
    m_hud->setInputLocked(blocked);
    m_board->cardsDeck().setDisabled(blocked);
    m_board->setInputBlocked(blocked);
    // Unblocking also lifts the deck's list of allowed cards, so a limit to certain cards ends
    // with the same call.
    if (!blocked)
        m_board->deck().clearAllowed();
}

void gcGameplay::leaveTo(void (*continuation)(void*))
{
    resume();
    // The board refuses while cards fly (the deal, a pause during a move):
    // the leave then waits for them, or the player would be left on a
    // board without its HUD and with no way out.
    m_pendingLeave = m_board->leave(continuation, this) ? nullptr : continuation;
    // The HUD goes at once, even when the board's own leave has to wait.
    m_hud->hideAll(false);
    payRefunds();
    if (KCTutorialSequence* tutorial = gGameContext::getTutorial())
    {
        const KCTutorialStep* running = tutorial->getCurrentStep();
        if (running != nullptr && !running->isCheckpoint())
            tutorial->returnToCheckpoint();
        tutorial->returnToCheckpoint();
    }
}

// Static because the board takes a plain function pointer and hands the object back as self.
void gcGameplay::onLevelsLeft(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_board->setActive(false);
    if (KCWindowManager* screens = gGameContext::getWindowManager())
        screens->show("levels");
    // From here draw returns early, so the board is no longer painted behind the level list.
    gameplay->m_levelLoaded = false;
    gameplay->trace("left levels");
}

void gcGameplay::onMainMenuLeft(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_board->setActive(false);
    const KES::gPlist& edition = gGameContext::getEdition();
    // Either flag is enough; the result goes to the main menu and also decides whether an ad
    // follows it.
    const bool adEdition = edition.getBool("free") || edition.getBool("f2p");
    if (gcGame* g = gGameContext::getGame())
        g->showMainMenu(adEdition);
    gameplay->m_levelLoaded = false;
    if (adEdition)
        if (gcGame* g = gGameContext::getGame())
            g->showAd("LevelGameToMainMenu");
    gameplay->trace("left main_menu");
}

void gcGameplay::onNextLevelLeft(void* self)
{
    (void)self;
    // The level is not loaded here: onNextLevel answers the event and asks the game to play it.
    if (KCEventDispatcher* d = gGameContext::getEventDispatcher())
        postGameEvent<kEventNextLevel>(*d);
}
