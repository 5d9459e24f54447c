#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/listener.h"
#include "engine/data/plist.h"
#include "game/logic/command_history.h"
#include "game/logic/gameplay_settings.h"
#include "game/logic/multiplier.h"

class KCWindow;
class KCWindowManager;
class KCTutorialStep;
class gcCard;
class gcCardSheet;
class gcGameBoard;
namespace KES
{
class G_SPRITE;
}

// Runs the level in play: owns the board, the command history, the HUD's
// window manager and the level values the HUD shows; turns game events
// into commands and scores; ends the level through the score popup and the
// finish panel.
//
// Its code is split by what it does: gameplay.cpp (loading, input, frames),
// gameplay_events.cpp (the game events it answers), gameplay_actions.cpp
// (the "level_" actions), gameplay_scoring.cpp, gameplay_bonuses.cpp,
// gameplay_tutorial.cpp (the tutorial's input limits and refunds) and
// gameplay_level_end.cpp (the end of a deal, the popup and the panel).
class gcGameplay : public KES::gListener, public KICommandDelegate
{
  public:
    struct ScoreEntry
    {
        int score = 0;
        std::string bonusType;
    };

    // What a level's end shows, as the game-flow tests follow it:
    // "score_popup <kind> <removed>", "bonus_popup <text>",
    // "finish_panel <this attempt>|<stored>", "left levels", "left main_menu".
    typedef std::function<void(const std::string& entry)> FlowObserver;

    // The values' change function relays every change as event 18.
    explicit gcGameplay(gcCardSheet* sheet, KES::gPlist::ChangeFunction relay = nullptr,
                        void* relayUser = nullptr);
    ~gcGameplay() override;
    gcGameplay(const gcGameplay&) = delete;
    gcGameplay& operator=(const gcGameplay&) = delete;

    // Reads the gameplay settings, loads the HUD window list and registers
    // for the game's events. False when the window list did not load.
    bool init();

    bool loadLevel(const std::string& resourceName);
    void setBackground(const std::string& spriteName);
    void loadResources();
    void unload();

    void onPress(int button);
    void onRelease(int button);
    void onPointerMove();
    void update();
    void draw();
    int doAction(const std::string& action);

    KES::gPlist& getValues() { return m_values; }
    const KES::gPlist& getValues() const { return m_values; }
    KES::gPlist& getScores() { return m_scores; }
    bool isLevelLoaded() const { return m_levelLoaded; }
    int getPauseCount() const { return m_pauseCount; }
    bool isJokerArmed() const { return m_jokerArmed; }
    // Also the level value "joker_armed" (1 while armed), which the HUD
    // marks the joker button by.
    void setJokerArmed(bool armed);
    gcGameBoard& board() { return *m_board; }
    KCWindowManager& hud() { return *m_hud; }
    KCCommandHistory& history() { return m_history; }
    gcMultiplier& multiplier() { return m_multiplier; }
    gcGameplaySettings& settings() { return m_settings; }
    const std::vector<ScoreEntry>& scoreHistory() const { return m_scoreHistory; }
    void setFlowObserver(FlowObserver observer) { m_flowObserver = std::move(observer); }

    // Scoring (event handlers and their parts).
    void scorePair(gcCard* a, gcCard* b);
    void scoreOpenPileMove(gcCard* card);
    void takeBackScore();
    std::string drawBonus();
    // Starts "pair_font" with the score and "pair_sprite" at the cursor.
    void showScoreEffects(int score);
    void publishMultiplier();
    void publishLevelValues();
    bool frameGoesOn() const;
    int throwKind() const;
    void storeResult();
    // Gives back what the tutorial's attempt used, once per level played.
    void payRefunds();

    // The input limits of a tutorial step: the names of its widgets to
    // enable ("card_<id>", "HUD_<window>", "add_deck", "all_card").
    void applyTutorialLimits(int stepIndex, const std::vector<std::string>& enableNames);

    void commandExecuted(KICommandBase* command) override;
    void commandUndone(KICommandBase* command) override;

  private:
    void registerEvents();
    void endOfDeal(bool addPileEmpty);
    void endLevel();
    void showScorePopup(void (*continuation)(void*));
    void showScorePopup(void (*continuation)(void*), int kind, int removed);
    void showFinishPanel();
    void resume();
    void leaveTo(void (*continuation)(void*));
    void blockInput(bool blocked);
    void trace(const std::string& entry) const;
    void addScore(int score, bool bonusMark);
    bool isBowling() const;
    static void playSound(const char* name);
    static void saveGame();

    static void onLevelsLeft(void* self);
    static void onMainMenuLeft(void* self);
    static void onNextLevelLeft(void* self);
    static void onFinishPanel(void* self);
    static void onScorePopupHidden(void* self, KCWindow* window);

    static void onCardSelected(void* self, gcCard* card);
    static void onPairMatched(void* self, gcCard* a, gcCard* b);
    static void onChainCardClicked(void* self, gcCard* card);
    static void onChainMoveLegal(void* self, gcCard* card);
    static void onCardToOpenPile(void* self, gcCard* card);
    static void onPairRemoved(void* self, gcCard* a, gcCard* b);
    static void onPairRestored(void* self, gcCard* a, gcCard* b);
    static void onAddDeckExhausted(void* self);
    static void onLevelComplete(void* self);
    static void onLevelStarted(void* self);
    static void onNextLevel(void* self);
    static void onPropertyChanged(void* self, const std::string& name, KES::gPlist* dictionary);
    static void onTakeBegins(void* self);
    static void onBonusPoints(void* self, unsigned amount);
    static void onTutorialStepStarted(void* self, KCTutorialStep* step);
    static void onTutorialStepHidden(void* self, KCTutorialStep* step);
    static void onTutorialFinished(void* self);

    bool m_jokerArmed = false;
    KES::gPlist m_values;
    KES::gPlist m_scores;
    gcGameplaySettings m_settings;
    gcMultiplier m_multiplier;
    KCCommandHistory m_history;
    std::unique_ptr<gcGameBoard> m_board;
    std::unique_ptr<KCWindowManager> m_hud;
    KES::G_SPRITE* m_background = nullptr;
    std::vector<ScoreEntry> m_scoreHistory;
    // Where "pair_font" stood in its list, taken at its first start: each
    // start places it that far from the cursor.
    bool m_scoreTextOffsetKept = false;
    float m_scoreTextOffsetX = 0.0f;
    float m_scoreTextOffsetY = 0.0f;
    bool m_levelLoaded = false;
    int m_pauseCount = 0;
    // Set once the refunds of the level being played have been paid.
    bool m_refundsPaid = false;
    void (*m_pendingContinuation)(void*) = nullptr;
    // Where a leave that the flying cards held back goes once they land.
    void (*m_pendingLeave)(void*) = nullptr;
    FlowObserver m_flowObserver;
};
