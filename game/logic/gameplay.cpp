#include "game/logic/gameplay.h"

#include <pugixml.hpp>

#include "engine/core/event_dispatcher.h"
#include "engine/core/input.h"
#include "engine/core/lifecycle.h"
#include "engine/core/text.h"
#include "engine/data/resource_manager.h"
#include "engine/data/string_table.h"
#include "engine/graphics/sprite.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/card.h"
#include "game/logic/commands.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/level_end_windows.h"
#include "game/logic/level_info.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/logic/scoring.h"
#include "game/logic/window_factories.h"

namespace
{
KCEventDispatcher* dispatcher()
{
    return gGameContext::getEventDispatcher();
}

gcGame* game()
{
    return gGameContext::getGame();
}

gPlayer_Solitaire* player()
{
    return gGameContext::getCurrentPlayer();
}

void playSound(const char* name)
{
    if (gcGame* g = game())
        g->playSound(name);
}

void saveGame()
{
    if (gcGame* g = game())
        g->save();
}

bool beginsWith(const std::string& text, const char* prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

void playHudSound(void*, const std::string& name)
{
    if (!name.empty())
        playSound(name.c_str());
}

int specialCount(const gcCard* a, const gcCard* b)
{
    return (a != nullptr && a->isSpecial() ? 1 : 0) + (b != nullptr && b->isSpecial() ? 1 : 0);
}

// The trophies a change of a profile counter may earn.
struct TrophyTest
{
    const char* property;
    const char* trophies[3];
};

const TrophyTest kTrophyTests[] = {
    {"player_joker_counter",
     {"achievements_txt_joker01_name", "achievements_txt_joker02_name", "achievements_txt_joker03_name"}},
    {"player_shuffle_counter",
     {"achievements_txt_reshuffle01_name", "achievements_txt_reshuffle02_name",
      "achievements_txt_reshuffle03_name"}},
    {"player_slots_amount", {"trophy_slots", nullptr, nullptr}},
    {"player_strike_counter_max",
     {"achievements_txt_score_max01_name", "achievements_txt_score_max02_name",
      "achievements_txt_score_max03_name"}},
    {"player_money",
     {"achievements_txt_score01_name", "achievements_txt_score02_name", "achievements_txt_score03_name"}},
    {"player_undo_bought", {"achievements_txt_mulligan_name", nullptr, nullptr}},
};
} // namespace

gcGameplay::gcGameplay(gcCardSheet* sheet, KES::gPlist::ChangeFunction relay, void* relayUser)
    : m_board(new gcGameBoard(sheet)),
      m_hud(new KCWindowManager(gcWindowFactories::hud(), gGameContext::getStringTable()))
{
    m_values.setListener(relayUser, relay);
    m_hud->setSoundCallback(this, &playHudSound);
    // Tutorial hook: the hud's event callback becomes the tutorial bridge's
    // onWindowEvent once the bridge exists.
    m_history.setDelegate(this);
}

gcGameplay::~gcGameplay()
{
    m_history.clear();
    if (m_background != nullptr)
    {
        m_background->releaseTexture();
        delete m_background;
    }
}

bool gcGameplay::init()
{
    const std::string listName = gGameContext::getEdition().getString("gameplay_windows");
    const bool loaded = m_hud->loadWindowList(listName);

    pugi::xml_document* document = gcGameplaySettings::fetch(gcGameplaySettings::documentName());
    if (document != nullptr)
    {
        const pugi::xml_node root = gcGameplaySettings::root(*document);
        m_settings.readGameprocess(root, gGameContext::getStringTable());
        gcGameplaySettings::release(document);
    }
    m_board->loadSettings();
    m_scores.setInt("no_special", m_settings.scoreNoSpecial);
    m_scores.setInt("special_one", m_settings.scoreSpecialOne);
    m_scores.setInt("special_two", m_settings.scoreSpecialTwo);
    m_multiplier.actionToMultiplier = int(m_settings.actionToMultiplier);
    m_multiplier.timeDecrease = m_settings.timeDecrease;
    m_multiplier.timeReduction = m_settings.timeReduction;
    gcCard::setShakeSettings(m_settings.shake);

    registerEvents();
    if (KCEventDispatcher* d = dispatcher())
        d->addListener(this);
    return loaded;
}

void gcGameplay::registerEvents()
{
    bindGameEvent<kEventCardSelected>(*this, this, &gcGameplay::onCardSelected);
    bindGameEvent<kEventPairMatched>(*this, this, &gcGameplay::onPairMatched);
    bindGameEvent<kEventChainCardClicked>(*this, this, &gcGameplay::onChainCardClicked);
    bindGameEvent<kEventChainMoveLegal>(*this, this, &gcGameplay::onChainMoveLegal);
    bindGameEvent<kEventCardToOpenPile>(*this, this, &gcGameplay::onCardToOpenPile);
    bindGameEvent<kEventPairRemoved>(*this, this, &gcGameplay::onPairRemoved);
    bindGameEvent<kEventPairRestored>(*this, this, &gcGameplay::onPairRestored);
    bindGameEvent<kEventAddDeckExhausted>(*this, this, &gcGameplay::onAddDeckExhausted);
    bindGameEvent<kEventLevelComplete>(*this, this, &gcGameplay::onLevelComplete);
    bindGameEvent<kEventLevelStarted>(*this, this, &gcGameplay::onLevelStarted);
    bindGameEvent<kEventNextLevel>(*this, this, &gcGameplay::onNextLevel);
    bindGameEvent<kEventPropertyChanged>(*this, this, &gcGameplay::onPropertyChanged);
    bindGameEvent<kEventAddDeckTakeBegins>(*this, this, &gcGameplay::onTakeBegins);
    bindGameEvent<kEventBonusPoints>(*this, this, &gcGameplay::onBonusPoints);
    bindGameEvent<kEventTutorialStepStarted>(*this, this, &gcGameplay::onTutorialStepStarted);
    bindGameEvent<kEventTutorialStepHidden>(*this, this, &gcGameplay::onTutorialStepHidden);
    bindGameEvent<kEventTutorialFinished>(*this, this, &gcGameplay::onTutorialFinished);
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
    m_levelLoaded = false;
    // Every level starts unpaused, whatever the one before left.
    m_pauseCount = 0;
    KCResourceManager* resources = gResourceManager;
    pugi::xml_document* document = resources != nullptr ? resources->getXml(resourceName) : nullptr;
    if (document == nullptr)
        return false;
    m_multiplier.reset();
    publishLevelValues();
    m_levelLoaded = m_board->loadLevel(document->child("level"));
    resources->release(document);
    m_hud->showAll();
    return m_levelLoaded;
}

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

void gcGameplay::onPointerMove()
{
    if (m_pauseCount <= 0 && !m_board->flightsBusy())
        m_hud->onPointerMove();
    m_board->hoverTest();
}

void gcGameplay::update()
{
    if (m_pauseCount > 0)
        return;
    m_board->update();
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
    m_board->draw();
    m_hud->draw();
}

void gcGameplay::publishLevelValues()
{
    gPlayer_Solitaire* profile = player();
    if (profile == nullptr)
        return;
    m_jokerArmed = false;
    gPackList* packs = gGameContext::getPackList();
    const int levelIndex = packs != nullptr ? packs->getCurrentLevel() : -1;

    std::wstring format;
    if (const KCStringTable* table = gGameContext::getStringTable())
        table->getWide(format, "game_txt_level_number");
    std::wstring levelName;
    formatWString(levelName, format, levelIndex + 1);
    if (levelName.size() > 256)
        levelName.resize(256);
    m_values.setString("name_level", wideToUtf8(levelName));

    std::string packName;
    if (packs != nullptr)
        if (gPackInfo* pack = packs->getCurrentPack())
        {
            std::wstring localised;
            if (const KCStringTable* table = gGameContext::getStringTable())
                table->getWideFromString(localised, pack->getNameInGame());
            packName = wideToUtf8(localised);
        }
    m_values.setString("name_pack", packName);
    m_values.setInt("score_start", profile->getProperty("player_money"));
    m_values.setInt("score_earned", 0);
    m_values.setInt("actions", 0);
    m_values.setFloat("multipler_percent", m_multiplier.percent);
    m_values.setInt("multipler_value", m_multiplier.value);

    if (KCEventDispatcher* d = dispatcher())
        for (const char* name : {"player_joker_amount", "player_shuffle_amount", "player_slots_amount",
                                 "player_money", "player_undo_amount"})
            d->sendNamePlist(kEventPropertyChanged, name, &profile->getProperties());
}

void gcGameplay::publishMultiplier()
{
    m_values.setFloat("multipler_percent", m_multiplier.percent);
    const int shown = m_values.getInt("multipler_value");
    if (shown != m_multiplier.value)
    {
        m_values.setInt("multipler_value", m_multiplier.value);
        if (m_multiplier.value > shown)
            playSound("multiplier");
    }
}

void gcGameplay::addScore(int score, bool bonusMark)
{
    m_values.setInt("score_earned", m_values.getInt("score_earned") + score);
    if (gPlayer_Solitaire* profile = player())
        profile->addProperty("player_money", score);
    saveGame();
    m_multiplier.addActionTime();
    ScoreEntry entry;
    entry.score = score;
    if (bonusMark)
        entry.bonusType = drawBonus();
    m_scoreHistory.push_back(entry);
    // Particle hook: "pair_font" shows the score at the cursor and
    // "pair_sprite" bursts there once the particle library exists.
}

void gcGameplay::scorePair(gcCard* a, gcCard* b)
{
    playSound("card_match");
    playSound("card_fly");
    const int score = m_scores.getInt(gcScoring::scoreKey(specialCount(a, b))) * m_multiplier.value;
    addScore(score, (a != nullptr && a->isBonus()) || (b != nullptr && b->isBonus()));
}

void gcGameplay::scoreOpenPileMove(gcCard* card)
{
    playSound("card_match");
    playSound("card_fly");
    gcCard* open = m_board->deck().getOpenCard();
    const int score = m_scores.getInt(gcScoring::scoreKey(specialCount(open, card))) * m_multiplier.value;
    addScore(score, card != nullptr && card->isBonus());
}

void gcGameplay::takeBackScore()
{
    if (m_scoreHistory.empty())
        return;
    const ScoreEntry entry = m_scoreHistory.back();
    m_scoreHistory.pop_back();
    m_values.setInt("score_earned", m_values.getInt("score_earned") - entry.score);
    gPlayer_Solitaire* profile = player();
    if (profile != nullptr)
        profile->subtractProperty("player_money", entry.score);
    saveGame();
    if (profile != nullptr && gcScoring::isPlayerProperty(entry.bonusType))
    {
        auto it = m_settings.bonusValues.find(entry.bonusType);
        profile->subtractProperty(entry.bonusType, it != m_settings.bonusValues.end() ? it->second : 0);
    }
}

std::string gcGameplay::drawBonus()
{
    gPlayer_Solitaire* profile = player();
    const bool passed = profile != nullptr && profile->m_passedTutorial;
    const std::string type = gcScoring::drawBonusType(m_settings.bonusTable, passed);
    auto value = m_settings.bonusValues.find(type);
    const int amount = value != m_settings.bonusValues.end() ? value->second : 0;
    if (gcScoring::isPlayerProperty(type))
    {
        if (profile != nullptr)
            profile->addProperty(type, amount);
        std::wstring text;
        auto format = m_settings.bonusTexts.find(type);
        if (format != m_settings.bonusTexts.end())
            formatWString(text, format->second, amount);
        trace("bonus_popup " + wideToUtf8(text));
        if (KCWindowManager* screens = gGameContext::getWindowManager())
        {
            KCWindow* window = screens->find("gameplay_score");
            if (auto* popup = dynamic_cast<gcScorePopup*>(window))
            {
                popup->setBonusText(text);
                window->setPhaseCallback(KCWindow::kPhaseHidden, nullptr, nullptr);
                screens->enqueue("gameplay_score");
            }
        }
    }
    else if (passed)
    {
        m_board->autoPair();
    }
    return type;
}

int gcGameplay::throwKind() const
{
    return gcScoring::throwKind(m_board->getThrows(), m_board->getTargetCount(), isBowling(),
                                m_board->getLevelNumber(), m_board->cardsDeck().getPasses() <= 1);
}

bool gcGameplay::frameGoesOn() const
{
    gPackList* packs = gGameContext::getPackList();
    const int frame = (packs != nullptr ? packs->getCurrentLevel() : 0) + 1;
    return gcScoring::frameGoesOn(isBowling(), frame, m_board->getThrows());
}

void gcGameplay::storeResult()
{
    gPackList* packs = gGameContext::getPackList();
    gLevelInfo* info = packs != nullptr ? packs->getCurrentLevelInfo() : nullptr;
    if (info == nullptr)
        return;
    if (gcScoring::isBetterResult(info->getValues(), m_board->getThrows()))
        info->setValues(m_board->getThrows());
    if (gcGame* g = game())
        g->onLevelWon();
    saveGame();

    gPlayer_Solitaire* profile = player();
    if (profile == nullptr)
        return;
    struct AfterLevel
    {
        const char* trophies[3];
        int value;
    };
    const AfterLevel tests[] = {
        {{"trophy_packs_normalmode_01", "trophy_packs_normalmode_02", "trophy_packs_normalmode_03"},
         profile->countPacksWithScore(300, gPlayer_Solitaire::kListEasy)},
        {{"trophy_packs_hardmode_01", "trophy_packs_hardmode_02", "trophy_packs_hardmode_03"},
         profile->countPacksWithScore(300, gPlayer_Solitaire::kListHard)},
        {{"achievements_txt_easy_score01_name", "achievements_txt_easy_score02_name",
          "achievements_txt_easy_score03_name"},
         profile->countPerfectPacks(gPlayer_Solitaire::kListEasy)},
        {{"achievements_txt_hard_score01_name", "achievements_txt_hard_score02_name",
          "achievements_txt_hard_score03_name"},
         profile->countPerfectPacks(gPlayer_Solitaire::kListHard)},
        {{"achievements_txt_easy_all_levels_name", nullptr, nullptr},
         packs->areAllPacksWon(gPlayer_Solitaire::kListEasy) ? 1 : 0},
        {{"achievements_txt_hard_all_levels_name", nullptr, nullptr},
         packs->areAllPacksWon(gPlayer_Solitaire::kListHard) ? 1 : 0},
    };
    for (const AfterLevel& test : tests)
        for (const char* trophy : test.trophies)
            if (trophy != nullptr)
                gGameContext::reportTrophyValue(trophy, test.value);
}

void gcGameplay::payRefunds()
{
    gPlayer_Solitaire* profile = player();
    if (profile == nullptr || profile->m_passedTutorial || m_refundsPaid)
        return;
    m_refundsPaid = true;
    for (const std::unique_ptr<KICommandBase>& command : m_history.getCommands())
    {
        const std::string& name = command->getName();
        if (name == "joker_use")
            profile->addProperty("player_joker_amount", 1);
        else if (name == "shuffle_use")
            profile->addProperty("player_shuffle_amount", 1);
    }
    if (profile->getProperty("player_undo_amount") == 0)
        profile->setProperty("player_undo_amount", 1);
}

void gcGameplay::applyTutorialLimits(int stepIndex, const std::vector<std::string>& enableNames)
{
    if (stepIndex < 3)
        return;
    m_hud->setInputLocked(true);
    bool addDeckBlocked = true;
    bool boardBlocked = true;
    gcCard* firstOfPair = nullptr;
    for (const std::string& name : enableNames)
    {
        if (beginsWith(name, "card_"))
        {
            int id = stringToInt(name.substr(5));
            if (id == -1 && firstOfPair != nullptr)
            {
                gcCardsDeck& cards = m_board->cardsDeck();
                for (int i = 0; i < cards.slotCount(); ++i)
                {
                    gcCard* top = cards.slot(i).top();
                    if (top != nullptr)
                    {
                        top->setValue(firstOfPair->getValue());
                        id = top->getId();
                        break;
                    }
                }
            }
            gcCard* allowed = m_board->deck().allowCard(id);
            firstOfPair = firstOfPair == nullptr ? allowed : nullptr;
            boardBlocked = false;
        }
        else if (beginsWith(name, "HUD_"))
        {
            m_hud->setInputLocked(false, name.c_str());
        }
        else if (name == "add_deck")
        {
            addDeckBlocked = false;
        }
        else if (name == "all_card")
        {
            boardBlocked = false;
        }
    }
    m_board->setInputBlocked(boardBlocked);
    m_board->cardsDeck().setDisabled(addDeckBlocked);
}

void gcGameplay::commandExecuted(KICommandBase*)
{
    m_values.setInt("actions", m_values.getInt("actions") + 1);
}

void gcGameplay::commandUndone(KICommandBase*)
{
    m_values.setInt("actions", m_values.getInt("actions") - 1);
}

void gcGameplay::resume()
{
    // A resume that no pause came before (the finish panel's next level and
    // restart, its resume before leaving) must not leave the count below 0,
    // or the next pause would not pause.
    if (m_pauseCount > 0)
        --m_pauseCount;
    if (m_pauseCount < 1)
    {
        if (KCWindowManager* screens = gGameContext::getWindowManager())
            screens->hide("gameplay_pause");
        // Tutorial hook: KCTutorialSequence::resume.
    }
}

void gcGameplay::blockInput(bool blocked)
{
    m_hud->setInputLocked(blocked);
    m_board->cardsDeck().setDisabled(blocked);
    m_board->setInputBlocked(blocked);
    if (!blocked)
        m_board->deck().clearAllowed();
}

void gcGameplay::leaveTo(void (*continuation)(void*))
{
    resume();
    m_board->leave(continuation, this);
    m_hud->hideAll(false);
    payRefunds();
    // Tutorial hook: return to the checkpoint (twice when the running step
    // is not a checkpoint step).
}

void gcGameplay::onLevelsLeft(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_board->setActive(false);
    if (KCWindowManager* screens = gGameContext::getWindowManager())
        screens->show("levels");
    gameplay->m_levelLoaded = false;
    gameplay->trace("left levels");
}

void gcGameplay::onMainMenuLeft(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_board->setActive(false);
    const KES::gPlist& edition = gGameContext::getEdition();
    const bool adEdition = edition.getBool("free") || edition.getBool("f2p");
    if (gcGame* g = game())
        g->showMainMenu(adEdition);
    gameplay->m_levelLoaded = false;
    // Ads hook: "LevelGameToMainMenu" in the free editions.
    gameplay->trace("left main_menu");
}

void gcGameplay::onNextLevelLeft(void* self)
{
    (void)self;
    if (KCEventDispatcher* d = dispatcher())
        postGameEvent<kEventNextLevel>(*d);
}

int gcGameplay::doAction(const std::string& action)
{
    gPlayer_Solitaire* profile = player();
    if (action == "level_use_joker")
    {
        if (profile == nullptr || profile->getProperty("player_joker_amount") == 0)
            return 0;
        m_board->deck().clearSelection();
        playSound("joker_click");
        if (gGameContext::getRuleMode() == 1)
            m_history.execute(new sgCommand_JokerUse(m_board->deck().getOpenCard()));
        else
            m_jokerArmed = true;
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
        ++m_pauseCount;
        // Tutorial hook: KCTutorialSequence::suspend.
    }
    else if (action == "level_resume")
    {
        resume();
    }
    else if (action == "level_restart")
    {
        // Tutorial hook: back to the checkpoint when the running step is not
        // one.
        if (!m_board->flightsBusy())
        {
            m_jokerArmed = false;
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
        if (profile != nullptr && profile->getProperty("player_undo_amount") > 0 && !m_board->flightsBusy() &&
            m_history.undo())
        {
            profile->subtractProperty("player_undo_amount", 1);
            profile->addProperty("player_undo_counter", 1);
        }
    }
    else if (beginsWith(action, "level_open"))
    {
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
        if (pieces.size() == 2 && pieces[0] == "level_open")
            if (KCWindowManager* screens = gGameContext::getWindowManager())
                screens->show(pieces[1]);
    }
    return 0;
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
    auto* popup = dynamic_cast<gcScorePopup*>(window);
    if (popup == nullptr)
    {
        if (continuation != nullptr)
            continuation(this);
        return;
    }
    m_pendingContinuation = continuation;
    window->setPhaseCallback(KCWindow::kPhaseHidden, this, &gcGameplay::onScorePopupHidden);
    popup->setThrowResult(kind, removed);
    screens->enqueue("gameplay_score");
}

void gcGameplay::onScorePopupHidden(void* self, KCWindow*)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    void (*continuation)(void*) = gameplay->m_pendingContinuation;
    gameplay->m_pendingContinuation = nullptr;
    if (continuation != nullptr)
        continuation(self);
}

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
    std::wstring stored;
    gPackList* packs = gGameContext::getPackList();
    if (gLevelInfo* info = packs != nullptr ? packs->getCurrentLevelInfo() : nullptr)
        gcScoring::formatProgressValues(stored, info->getValues(), m_board->getTargetCount(), separator,
                                        bowling);
    trace("finish_panel " + wideToUtf8(attempt) + "|" + wideToUtf8(stored));
    KCWindowManager* screens = gGameContext::getWindowManager();
    if (screens == nullptr)
        return;
    auto* panel = dynamic_cast<gcFinishPanel*>(screens->enqueue("gameplay_finish"));
    if (panel != nullptr && packs != nullptr && packs->getCurrentPackLevel() != nullptr)
    {
        panel->setThrowResult(throwKind(), m_board->removedTargetCount());
        panel->setResultTexts(attempt, stored);
    }
}

void gcGameplay::endLevel()
{
    if (gPlayer_Solitaire* profile = player())
    {
        int counter = profile->getProperty("player_strike_counter");
        int best = profile->getProperty("player_strike_counter_max");
        gcScoring::updateStrikeCounters(throwKind(), counter, best);
        profile->setProperty("player_strike_counter", counter);
        if (best != profile->getProperty("player_strike_counter_max"))
            profile->setProperty("player_strike_counter_max", best);
    }
    storeResult();
    // Leaderboards hook: gcGame::reportScores.
    showScorePopup(&gcGameplay::onFinishPanel);
}

void gcGameplay::endOfDeal(bool addPileEmpty)
{
    if (addPileEmpty)
    {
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

void gcGameplay::onCardSelected(void* self, gcCard* card)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    if (gameplay->m_jokerArmed)
    {
        if (gameplay->m_history.execute(new sgCommand_JokerUse(card)))
            gameplay->m_jokerArmed = false;
    }
    else
    {
        playSound("card_select");
    }
}

void gcGameplay::onPairMatched(void* self, gcCard* a, gcCard* b)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_history.execute(new sgCommand_RemovePair(&gameplay->m_board->deck(), a, b));
}

void gcGameplay::onChainCardClicked(void*, gcCard*) {}

void gcGameplay::onChainMoveLegal(void* self, gcCard* card)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_history.execute(new sgCommand_RemoveChain(&gameplay->m_board->deck(), card));
}

void gcGameplay::onCardToOpenPile(void* self, gcCard* card)
{
    static_cast<gcGameplay*>(self)->scoreOpenPileMove(card);
}
void gcGameplay::onPairRemoved(void* self, gcCard* a, gcCard* b)
{
    static_cast<gcGameplay*>(self)->scorePair(a, b);
}
void gcGameplay::onPairRestored(void* self, gcCard*, gcCard*)
{
    static_cast<gcGameplay*>(self)->takeBackScore();
}
void gcGameplay::onAddDeckExhausted(void* self)
{
    static_cast<gcGameplay*>(self)->endOfDeal(true);
}
void gcGameplay::onLevelComplete(void* self)
{
    static_cast<gcGameplay*>(self)->endOfDeal(false);
}

void gcGameplay::onLevelStarted(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    gameplay->m_history.clear();
    gameplay->m_scoreHistory.clear();
    gameplay->m_refundsPaid = false;
    gameplay->m_multiplier.reset();
    gameplay->publishMultiplier();
}

void gcGameplay::onNextLevel(void*)
{
    gPackList* packs = gGameContext::getPackList();
    if (gcGame* g = game())
        if (packs != nullptr)
            g->playLevel(packs->getCurrentLevel() + 1, packs->getCurrentPackName());
}

void gcGameplay::onPropertyChanged(void*, const std::string& name, KES::gPlist*)
{
    gPlayer_Solitaire* profile = player();
    if (profile == nullptr)
        return;
    for (const TrophyTest& test : kTrophyTests)
        if (name == test.property)
            for (const char* trophy : test.trophies)
                if (trophy != nullptr)
                    gGameContext::reportTrophyValue(trophy, profile->getProperty(name));
}

void gcGameplay::onTakeBegins(void* self)
{
    auto* gameplay = static_cast<gcGameplay*>(self);
    for (gcCard* top : gameplay->m_board->cardsDeck().topCards())
        if (gcCard* match = gameplay->m_board->findMatch(top))
        {
            match->shake();
            return;
        }
}

void gcGameplay::onBonusPoints(void*, unsigned amount)
{
    if (gPlayer_Solitaire* profile = player())
        profile->addProperty("player_money", int(amount));
    saveGame();
}

void gcGameplay::onTutorialStepStarted(void*, KCTutorialStep*)
{
    // Tutorial hook: applyTutorialLimits(step index, step's names to enable)
    // once tutorial steps exist.
}

void gcGameplay::onTutorialStepHidden(void* self, KCTutorialStep*)
{
    static_cast<gcGameplay*>(self)->doAction("level_unblock_input");
}

void gcGameplay::onTutorialFinished(void* self)
{
    static_cast<gcGameplay*>(self)->doAction("level_unblock_input");
    saveGame();
}
