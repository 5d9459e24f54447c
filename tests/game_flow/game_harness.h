#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/callback.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/lifecycle.h"
#include "engine/core/random.h"
#include "engine/data/property_map.h"
#include "engine/graphics/renderer.h"
#include "engine/gui/gui_object.h"
#include "engine/gui/gui_root.h"
#include "engine/gui/label.h"
#include "engine/gui/window.h"
#include "engine/gui/window_manager.h"
#include "game/logic/card.h"
#include "game/logic/deck.h"
#include "game/logic/game.h"
#include "game/logic/game_board.h"
#include "game/logic/game_context.h"
#include "game/logic/game_events.h"
#include "game/logic/game_main.h"
#include "game/logic/gameplay.h"
#include "game/logic/level_info.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/logic/scoring.h"
#include "game/logic/trophy.h"
#include "game/screens/trophy_get_window.h"
#include "platform/gpu/null/null_device.h"
#include "platform/os/events.h"
#include "platform/os/message_box.h"
#include "tests/support/card_choice.h"
#include "tests/support/key_press.h"

// Runs the real game in-process: gameMain's loop on the null device, input
// injected through the platform layer's event queue, every frame given the
// same frame time, on a copy of the sample data. A script of steps runs at
// the end of each draw step once loading is over.
namespace flowtest
{
constexpr float kFrameTime = 1.0f / 60.0f;
constexpr int kFrameLimit = 60 * 60 * 3;

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct EditionCase
{
    const char* edition;
    const char* levelOption;
    const char* pack;
    bool chain;
};

class GameHarness;
inline GameHarness* gFlow = nullptr;

class GameHarness : public ::testing::Test
{
  protected:
    typedef std::function<void(const std::string& resources)> Patch;

    // Copies the sample, lets the patch change the copy, and readies the
    // game's entry. False (the test skips) without sample data.
    bool prepare(const std::string& editionName, const std::string& levelOption, const Patch& patch = Patch())
    {
        const std::string sample = std::string(KES_BINARY_DIR) + "/sample/Resources";
        if (::access((sample + "/game.plist").c_str(), R_OK) != 0)
            return false;
        // The engine's singletons live for the process: one game per process,
        // which is how CTest runs these tests.
        static int games = 0;
        if (games++ > 0)
            return false;
        std::string pattern = m_folderPrefix + "XXXXXX";
        if (::mkdtemp(&pattern[0]) == nullptr)
            return false;
        m_folder = pattern.c_str();
        EXPECT_EQ(std::system(("cp -r '" + sample + "' '" + m_folder + "/Resources'").c_str()), 0);
        std::string settings = readFile(m_folder + "/Resources/game.plist");
        const std::string from = "<string>pairs</string>";
        const size_t at = settings.find(from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos)
            settings.replace(at, from.size(), "<string>" + editionName + "</string>");
        std::ofstream(m_folder + "/Resources/game.plist") << settings;
        // New profiles of the sample start the tutorial, which limits what a
        // level takes: these scripts play as players who have done it.
        const std::string templateFile = m_folder + "/Resources/data/share/main/other/player_template.xml";
        std::string profile = readFile(templateFile);
        const std::string notPassed = "passed_tutorial=\"false\"";
        const size_t flag = profile.find(notPassed);
        EXPECT_NE(flag, std::string::npos);
        if (flag != std::string::npos)
            profile.replace(flag, notPassed.size(), "passed_tutorial=\"true\"");
        std::ofstream(templateFile) << profile;
        if (patch)
            patch(m_folder + "/Resources");
        EXPECT_EQ(::mkdir((m_folder + "/run").c_str(), 0700), 0);

        EXPECT_EQ(::chdir(m_folder.c_str()), 0);
        setenv("KES_HEADLESS", "1", 1);
        setenv("XDG_RUNTIME_DIR", (m_folder + "/run").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);
        setenv("ALSOFT_DRIVERS", "null", 1);
        plat::setMessageBoxSink([this](const std::string& caption, const std::string& text)
                                { m_boxes.push_back(caption + ": " + text); });

        gOptionsMap = new KCPropertyMap();
        if (!levelOption.empty())
            gOptionsMap->setText("level", levelOption);
        KCRandom::instance()->setSeed(1);
        gFlow = this;
        runStartCallback = KCCallback::create(&GameHarness::onRunStart, nullptr, 0);
        return true;
    }

    // As prepare; when that fails the test is marked skipped.
    void prepareOrSkip(const std::string& editionName, const std::string& levelOption,
                       const Patch& patch = Patch())
    {
        if (!prepare(editionName, levelOption, patch))
            GTEST_SKIP() << "no sample data, or a game ran in this process already";
    }

    void TearDown() override
    {
        gFlow = nullptr;
        plat::setMessageBoxSink(nullptr);
        delete runStartCallback;
        runStartCallback = nullptr;
        delete m_gameDraw;
        m_gameDraw = nullptr;
        delete gOptionsMap;
        gOptionsMap = nullptr;
        if (!m_folder.empty())
            std::system(("rm -rf '" + m_folder + "'").c_str());
    }

    // The loop has started: every draw step now goes through the script.
    static int onRunStart(intptr_t)
    {
        gFlow->m_gameDraw = drawCallback;
        drawCallback = KCCallback::create(&GameHarness::onDraw, nullptr, 0);
        gApplication->m_drawRateCap = 0;
        gApplication->m_updateRateCap = 0;
        // Thousands of frames: the device keeps only a few records.
        if (gRenderer != nullptr)
            if (auto* device = dynamic_cast<plat::gpu::NullDevice*>(gRenderer->getDevice()))
            {
                device->setRecordData(false);
                device->setRecordLimit(64);
            }
        return 1;
    }

    static int onDraw(intptr_t)
    {
        gFrameTime = kFrameTime;
        KCCallback::call(gFlow->m_gameDraw, 0);
        gFlow->frame();
        return 1;
    }

    void stop()
    {
        gApplication->m_running = false;
        m_done = true;
    }

    void frame()
    {
        if (m_done)
            return;
        if (++m_frames > kFrameLimit)
        {
            std::string trace;
            for (const std::string& entry : m_trace)
                trace += entry + "; ";
            ADD_FAILURE() << "the script did not finish; step " << m_step << ", seen: " << trace << " throws "
                          << board().getThrows().size() << " removed " << board().removedTargetCount()
                          << " add pile " << board().cardsDeck().addPile().count() << " loaded "
                          << gameplay().isLevelLoaded() << " active " << board().isActive();
            stop();
            return;
        }
        if (gGamePhase == 0)
        {
            // Any key skips the loading screen's splash.
            kestest::pressKey(32);
            return;
        }
        if (m_wait > 0)
        {
            --m_wait;
            return;
        }
        gcGame* game = gGameContext::getGame();
        if (game == nullptr || game->getGameplay() == nullptr)
        {
            ADD_FAILURE() << "no game object";
            stop();
            return;
        }
        if (!idle())
            return;
        if (m_script.empty() || m_step >= m_script.size())
        {
            stop();
            return;
        }
        // A step returns true when it is done; false to be asked again.
        if (m_script[m_step]())
            ++m_step;
    }

    gcGameplay& gameplay() { return *gGameContext::getGame()->getGameplay(); }
    gcGameBoard& board() { return gameplay().board(); }
    gPlayer_Solitaire& profile() { return *gGameContext::getCurrentPlayer(); }

    bool idle()
    {
        // An earned trophy's popup holds the level until the player closes
        // it, which they do at once.
        if (KCWindowManager* windows = gGameContext::getWindowManager())
            if (KCWindow* trophy = windows->findOpen(gcGame::kTrophyPopup))
            {
                if (trophy->isShown() && !trophy->isBusy())
                    windows->hide(gcGame::kTrophyPopup);
                return false;
            }
        if (board().flightsBusy() || gGameContext::isInputLocked())
            return false;
        for (const gcCard* c : board().cards())
            if (c->isFlying())
                return false;
        // A popup over the level blocks its input until it has gone.
        if (KCWindowManager* windows = gGameContext::getWindowManager())
            if (windows->findOpen("gameplay_score") != nullptr)
                return false;
        KCEventDispatcher* dispatcher = gGameContext::getEventDispatcher();
        return dispatcher == nullptr || dispatcher->getQueue().empty();
    }

    void clickAt(float x, float y)
    {
        plat::Event event;
        event.x = int(std::lround(x));
        event.y = int(std::lround(y));
        event.type = plat::EventType::MouseMove;
        plat::injectEvent(event);
        event.key = 1;
        event.type = plat::EventType::ButtonDown;
        plat::injectEvent(event);
        event.type = plat::EventType::ButtonUp;
        plat::injectEvent(event);
        // The queue is read at the next update step; give the moves time.
        m_wait = 2;
    }

    void clickCard(const gcCard* card)
    {
        clickAt(card->transform().position.x, card->transform().position.y);
    }

    // Clicks the best match on the board, or the HUD's draw button when
    // there is none. False when there was nothing to do but draw.
    bool playMove()
    {
        std::vector<gcCard*> open = reachableCards(board());
        gcDeck& deck = board().deck();
        if (deck.getRule() == gcDeck::kPairsRule)
        {
            const auto score = [&](const gcCard* a, const gcCard* b)
            {
                return 1000 * (int(coversItsRank(board(), a)) + int(coversItsRank(board(), b))) +
                       10 * (int(!board().isLevelCard(a)) + int(!board().isLevelCard(b))) +
                       int(a->isSpecial()) + int(b->isSpecial());
            };
            const std::pair<gcCard*, gcCard*> pair = bestPair(open, deck, score);
            if (pair.first != nullptr)
            {
                clickCard(pair.first);
                clickCard(pair.second);
                return true;
            }
        }
        else if (gcCard* best = bestOnOpenCard(open, deck,
                                               [&](const gcCard* c, int follow)
                                               { return 100 * int(c->isSpecial()) + follow; }))
        {
            clickCard(best);
            return true;
        }
        clickDraw();
        return false;
    }

    // The centre of the HUD's draw button, wherever the edition puts it.
    KES::KS_POINTf drawButtonCentre()
    {
        KCWindow* buttons = gameplay().hud().find("HUD_buttons");
        KES::KC_GUI_OBJECT* draw = buttons != nullptr ? buttons->getGuiRoot()->findById(4) : nullptr;
        if (draw == nullptr)
        {
            ADD_FAILURE() << "the HUD has no draw button";
            return KES::KS_POINTf();
        }
        KES::KS_TRANSFORM3 world;
        draw->getTransform()->composeWithParents(world);
        return world.getPositionXY();
    }

    void clickDraw()
    {
        const KES::KS_POINTf at = drawButtonCentre();
        clickAt(at.x, at.y);
    }

    // Runs the game's entry over the script: a clean run ends with 100500,
    // shows no box and gets through every step.
    void run()
    {
        EXPECT_EQ(gameMain(0), 100500);
        EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes.front());
        EXPECT_EQ(m_step, m_script.size()) << "every step ran";
    }

    bool sawTrace(const std::string& prefix) const
    {
        for (const std::string& entry : m_trace)
            if (entry.compare(0, prefix.size(), prefix) == 0)
                return true;
        return false;
    }

    static void onScored(void* self, gcCard* a, gcCard* b)
    {
        auto* flow = static_cast<GameHarness*>(self);
        const int targets = (a != nullptr && a->isSpecial()) + (b != nullptr && b->isSpecial());
        flow->m_expectedScore += flow->gameplay().getScores().getInt(gcScoring::scoreKey(targets)) *
                                 flow->gameplay().multiplier().value;
        flow->countBonus();
    }

    // The gameplay scored the move before this listener heard of it.
    void countBonus()
    {
        if (!gameplay().scoreHistory().empty() &&
            gameplay().scoreHistory().back().bonusType == "player_money")
            m_bonusMoney += gameplay().settings().bonusValues["player_money"];
    }

    static void onScoredChain(void* self, gcCard* card)
    {
        auto* flow = static_cast<GameHarness*>(self);
        const gcCard* open = flow->board().deck().getOpenCard();
        const int targets = (open != nullptr && open->isSpecial()) + (card != nullptr && card->isSpecial());
        flow->m_expectedScore += flow->gameplay().getScores().getInt(gcScoring::scoreKey(targets)) *
                                 flow->gameplay().multiplier().value;
        flow->countBonus();
    }

    // A filled bonus bar pays its bonus into the money.
    static void onBonusPoints(void* self, unsigned amount)
    {
        static_cast<GameHarness*>(self)->m_bonusMoney += int(amount);
    }

    static void onWindowEvent(void* self, const std::string& text)
    {
        auto* flow = static_cast<GameHarness*>(self);
        flow->m_windowEvents.push_back(text);
        // An earned trophy pays its bonus into the money as it pops up.
        if (text == std::string("open.") + gcGame::kTrophyPopup)
            if (auto* popup = dynamic_cast<gcWindow_TrophyGet*>(
                    gGameContext::getWindowManager()->find(gcGame::kTrophyPopup)))
                if (popup->getShown() != nullptr)
                {
                    flow->m_bonusMoney += popup->getShown()->bonus;
                    flow->m_trophyPopups.push_back(popup->getShown()->name);
                }
    }

    // Watches the scores, the window manager's reports and the level's end.
    bool attach()
    {
        gameplay().settings().bonusTable.setSeed(5);
        gameplay().setFlowObserver([this](const std::string& entry) { m_trace.push_back(entry); });
        bindGameEvent<kEventPairRemoved>(m_listener, this, &GameHarness::onScored);
        bindGameEvent<kEventCardToOpenPile>(m_listener, this, &GameHarness::onScoredChain);
        bindGameEvent<kEventBonusPoints>(m_listener, this, &GameHarness::onBonusPoints);
        gGameContext::getEventDispatcher()->addListener(&m_listener);
        if (KCWindowManager* windows = gGameContext::getWindowManager())
            windows->setEventCallback(this, &GameHarness::onWindowEvent);
        return true;
    }

    // Plays the loaded level until its end has shown the finish panel.
    bool playToTheEnd()
    {
        if (sawTrace("finish_panel"))
            return true;
        playMove();
        return false;
    }

    // Plays the level to its end; a deal the simple player lost is dealt
    // again by loading the level anew.
    bool playUntilCleared(int& attempts, const std::function<bool()>& reload)
    {
        if (!playToTheEnd())
            return false;
        if (cleared())
            return true;
        EXPECT_LT(++attempts, 8) << "no win in eight deals";
        if (attempts >= 8)
            return true;
        m_trace.clear();
        m_windowEvents.clear();
        m_expectedScore = 0;
        m_bonusMoney = 0;
        EXPECT_TRUE(reload());
        m_moneyAtStart = profile().getProperty("player_money");
        return false;
    }

    // Every target gone; in the bowling edition, in every ball of the frame.
    bool cleared()
    {
        const std::vector<int>& throws = board().getThrows();
        if (throws.empty())
            return false;
        for (int pins : throws)
            if (pins != board().getTargetCount())
                return false;
        return board().removedTargetCount() == board().getTargetCount();
    }

    void checkWin(const char* what)
    {
        EXPECT_TRUE(cleared()) << what;
        // A strike extends the streak, anything else ends it.
        const int streak = profile().getProperty("player_strike_counter");
        if (gameplay().throwKind() == gcScoring::kStrike)
            EXPECT_GE(streak, 1) << what;
        else
            EXPECT_EQ(streak, 0) << what;
        EXPECT_GE(profile().getProperty("player_strike_counter_max"), streak) << what;
        EXPECT_EQ(gameplay().getValues().getInt("score_earned"), m_expectedScore) << what;
        EXPECT_GT(m_expectedScore, 0) << what;
        EXPECT_EQ(profile().getProperty("player_money"), m_moneyAtStart + m_expectedScore + m_bonusMoney)
            << what;
        expectFinishWord(what);
        // The score popup, then the finish panel as its continuation.
        bool popup = false;
        bool finishAfterPopup = false;
        for (const std::string& entry : m_trace)
        {
            if (entry.compare(0, 11, "score_popup") == 0)
                popup = true;
            if (entry.compare(0, 12, "finish_panel") == 0)
                finishAfterPopup = popup;
        }
        EXPECT_TRUE(finishAfterPopup) << what;
        // The screens' window manager showed both windows, in that order.
        bool popupOpened = false;
        bool finishOpened = false;
        for (const std::string& text : m_windowEvents)
        {
            if (text == "open.gameplay_score")
                popupOpened = true;
            if (text == "open.gameplay_finish")
                finishOpened = popupOpened;
        }
        EXPECT_TRUE(finishOpened) << what << ": open.gameplay_score, then open.gameplay_finish";
        const std::string players = readFile(gGameContext::getSaveFolder() + "players.xml");
        EXPECT_NE(
            players.find("<integer>" + std::to_string(profile().getProperty("player_money")) + "</integer>"),
            std::string::npos)
            << what << ": players.xml holds the money";
    }

    // The finish panel's word says what the number counts, in the words of
    // the edition: targets cleared, or pins down in the bowling one.
    void expectFinishWord(const char* what)
    {
        KCWindow* panel = gGameContext::getWindowManager()->find("gameplay_finish");
        auto* word =
            panel != nullptr ? dynamic_cast<KES::KC_GUI_WLABEL*>(panel->getGuiRoot()->findById(4)) : nullptr;
        ASSERT_NE(word, nullptr) << what;
        const bool bowling = gGameContext::getEdition().getBool("bowling");
        const int removed = board().removedTargetCount();
        std::wstring expected;
        switch (gameplay().throwKind())
        {
        case gcScoring::kStrike:
            expected = bowling ? L"Strike" : L"All cleared";
            break;
        case gcScoring::kSpare:
            expected = bowling ? L"Spare" : L"Cleared after a redeal";
            break;
        default:
            expected = std::to_wstring(removed) + (bowling ? L" pins down" : L" targets cleared");
            break;
        }
        EXPECT_EQ(word->getText(), expected) << what;
    }

    std::vector<std::function<bool()>> m_script;
    size_t m_step = 0;
    int m_frames = 0;
    int m_wait = 0;
    bool m_done = false;
    std::string m_folder;
    // Where the copy of the sample goes (a mkdtemp pattern without its X's).
    std::string m_folderPrefix = "/tmp/kes_flow_";
    std::vector<std::string> m_boxes;
    std::vector<std::string> m_trace;
    std::vector<std::string> m_windowEvents;
    KCCallback* m_gameDraw = nullptr;
    KES::gListener m_listener;
    int m_expectedScore = 0;
    int m_moneyAtStart = 0;
    int m_bonusMoney = 0;
    // The trophies the popup presented, in order.
    std::vector<std::string> m_trophyPopups;
};

} // namespace flowtest
