/*
 * Decides what follows when a deal runs out: another pass through the add pile, another ball, or
 * the end of the level. At the level's end the strike counters and the result are stored first,
 * then the score popup is shown, and the finish panel comes once that popup has hidden. Since the
 * popup runs on its own time, the step to take after it waits in m_pendingContinuation until the
 * window's hidden phase calls back. When there is no popup to show, that step runs at once, so the
 * level still reaches its end.
 */
#include "game/logic/gameplay.h"

#include "engine/core/text.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/cards_deck.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/level_end_windows.h"
#include "game/logic/level_info.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/logic/scoring.h"

void gcGameplay::endOfDeal(bool addPileEmpty)
{
    if (addPileEmpty)
    {
        // Outside bowling a successful recycle is enough to play on. In bowling the frame must go
        // on as well, and recycle runs first, so frameGoesOn is asked about the board as recycle
        // left it.
        if (!isBowling())
        {
            if (m_board->cardsDeck().recycle())
            {
                showScorePopup(nullptr);
                return;
            }
        }
        else if (m_board->cardsDeck().recycle() && frameGoesOn())
        {
            showScorePopup(nullptr);
            return;
        }
    }
    if (frameGoesOn())
    {
        // The popup tells what this ball did: read it before the next ball
        // is dealt and the board's count starts again.
        const int kind = throwKind();
        const int removed = m_board->removedTargetCount();
        m_board->nextBall();
        showScorePopup(nullptr, kind, removed);
        return;
    }
    endLevel();
}

void gcGameplay::endLevel()
{
    if (gPlayer_Solitaire* profile = gGameContext::getCurrentPlayer())
    {
        // Works on local copies that updateStrikeCounters changes. The best value is written back
        // only when it differs from the stored one, while the running counter is written each
        // time.
        int counter = profile->getProperty("player_strike_counter");
        int best = profile->getProperty("player_strike_counter_max");
        gcScoring::updateStrikeCounters(throwKind(), counter, best);
        profile->setProperty("player_strike_counter", counter);
        if (best != profile->getProperty("player_strike_counter_max"))
            profile->setProperty("player_strike_counter_max", best);
    }
    // Must come before the finish panel, which reads the level's stored values: a better attempt
    // is then already in the record.
    storeResult();
    if (gcGame* g = gGameContext::getGame())
        g->reportScores();
    showScorePopup(&gcGameplay::onFinishPanel);
}

void gcGameplay::showScorePopup(void (*continuation)(void*))
{
    showScorePopup(continuation, throwKind(), m_board->removedTargetCount());
}

void gcGameplay::showScorePopup(void (*continuation)(void*), int kind, int removed)
{
    trace("score_popup " + std::to_string(kind) + " " + std::to_string(removed));
    KCWindowManager* screens = gGameContext::getWindowManager();
    KCWindow* window = screens != nullptr ? screens->find("gameplay_score") : nullptr;
    // A dynamic_cast of null gives null, so no window manager, no such window and a window of
    // another class all end in the branch below.
    auto* popup = dynamic_cast<gcScorePopup*>(window);
    if (popup == nullptr)
    {
        if (continuation != nullptr)
            continuation(this);
        return;
    }
    // The continuation and the callback are in place before the window is queued, so they are
    // ready however soon it hides.
    m_pendingContinuation = continuation;
    window->setPhaseCallback(KCWindow::kPhaseHidden, this, &gcGameplay::onScorePopupHidden);
    popup->setThrowResult(kind, removed);
    screens->enqueue("gameplay_score");
}

void gcGameplay::onScorePopupHidden(void* self, KCWindow*)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    // Taken out and cleared before the call, because a continuation may show another popup and set
    // the field again; clearing it afterwards would lose that new step.
    void (*continuation)(void*) = gameplay->m_pendingContinuation;
    gameplay->m_pendingContinuation = nullptr;
    if (continuation != nullptr)
        continuation(self);
}

// A static function, since the continuation is a plain function pointer; self is the gcGameplay
// that showScorePopup or onScorePopupHidden hands over.
void gcGameplay::onFinishPanel(void* self)
{
    static_cast<gcGameplay*>(self)->showFinishPanel();
}

void gcGameplay::showFinishPanel()
{
    const bool bowling = isBowling();
    const std::wstring separator = bowling ? L" " : L"/";
    std::wstring attempt;
    gcScoring::formatProgressValues(attempt, m_board->getThrows(), m_board->getTargetCount(), separator,
                                    bowling);
    // Stays empty when there is no pack list or no current level info; the attempt text does not
    // depend on either.
    std::wstring stored;
    gPackList* packs = gGameContext::getPackList();
    if (gLevelInfo* info = packs != nullptr ? packs->getCurrentLevelInfo() : nullptr)
        gcScoring::formatProgressValues(stored, info->getValues(), m_board->getTargetCount(), separator,
                                        bowling);
    trace("finish_panel " + wideToUtf8(attempt) + "|" + wideToUtf8(stored));
    KCWindowManager* screens = gGameContext::getWindowManager();
    if (screens == nullptr)
        return;
    // The panel is queued before the checks, so it is requested even when no current pack level
    // exists; only its result and texts are then left unset.
    auto* panel = dynamic_cast<gcFinishPanel*>(screens->enqueue("gameplay_finish"));
    if (panel != nullptr && packs != nullptr && packs->getCurrentPackLevel() != nullptr)
    {
        panel->setThrowResult(throwKind(), m_board->removedTargetCount());
        panel->setResultTexts(attempt, stored);
    }
}
