#include "tests/flow/board_flow.h"

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/window_simple.h"
#include "game/logic/card.h"
#include "game/logic/card_pile.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "game/logic/pack_list.h"
#include "game/logic/pack_progress.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"
#include "game/screens/finish_panel.h"
#include "game/screens/levels_window.h"
#include "game/screens/mode_select_window.h"
#include "game/screens/packs_window.h"
#include "game/screens/pause_window.h"
#include "game/screens/screen_factory.h"
#include "game/screens/title_window.h"
#include "tests/support/card_choice.h"
#include <pugixml.hpp>
#include <set>

namespace
{

class GameFlow : public BoardFlow
{
};

TEST_F(GameFlow, FromTheLoadingScreenThroughALevelAndBack)
{
    load();
    ASSERT_TRUE(m_boxes.empty()) << m_boxes.front();
    ASSERT_NE(game(), nullptr);
    ASSERT_NE(gGameContext::getCurrentPlayer(), nullptr) << "the edition makes a default player";
    // Jokers bought beforehand get the scripted player past a deal it cannot
    // finish by matching alone.
    gGameContext::getCurrentPlayer()->setProperty("player_joker_amount", 50);
    ASSERT_TRUE(shownAndIdle("title"));
    EXPECT_TRUE(isShown("window_background"));
    EXPECT_TRUE(shownAndIdle("title_top"));

    // Title, play.
    clickWidget("title", 1);
    ASSERT_TRUE(shownAndIdle("mode_select"));
    EXPECT_TRUE(hidden("title"));

    // Easy.
    clickWidget("mode_select", 2);
    ASSERT_TRUE(shownAndIdle("packs"));
    EXPECT_EQ(gGameContext::getCurrentPlayer()->getDifficulty(), 0);

    // The first pack, through the black screen.
    auto* packs = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
    ASSERT_NE(packs, nullptr);
    ASSERT_FALSE(packs->getPages().getItems().empty());
    KCPagesItem* first = packs->getPages().getItems()[0];
    const KES::KS_POINT packAt = centre(first->getTopWidget());
    clickAt(packAt.x, packAt.y);
    ASSERT_TRUE(shownAndIdle("levels"));
    EXPECT_TRUE(hidden("window_black_screen"));
    EXPECT_FALSE(isShown("packs"));
    gPackList* list = gGameContext::getPackList();
    ASSERT_EQ(list->getCurrentPackIndex(), 0);

    // The first level.
    auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(windows()->find("levels"));
    ASSERT_NE(levels, nullptr);
    ASSERT_NE(levels->getShownGrid(), nullptr);
    KCPagesItem* level1 = levels->getShownGrid()->getItems()[0];
    EXPECT_TRUE(static_cast<gLevel_Item*>(level1)->isOpen());
    const KES::KS_POINT levelAt = centre(level1->getTopWidget());
    clickAt(levelAt.x, levelAt.y);
    ASSERT_TRUE(until([&] { return gameplay() && gameplay()->isLevelLoaded(); }));
    EXPECT_EQ(list->getCurrentLevel(), 0);
    EXPECT_EQ(gameplay()->getPauseCount(), 0);

    // Won by clicks: the score popup, then the finish panel.
    ASSERT_TRUE(winByClicks());
    bool sawPopup = false;
    ASSERT_TRUE(until(
        [&]
        {
            closeTrophyPopup();
            sawPopup = sawPopup || isShown("gameplay_score");
            return isShown("gameplay_finish");
        }));
    EXPECT_TRUE(sawPopup);
    ASSERT_TRUE(shownAndIdle("gameplay_finish"));
    gPackProgress* progress = list->getCurrentPackProgress();
    ASSERT_NE(progress, nullptr);
    EXPECT_NE(progress->getLevel(1), nullptr) << "winning opens the next level";

    // Next level.
    clickWidget("gameplay_finish", 1);
    ASSERT_TRUE(until(
        [&] {
            return list->getCurrentLevel() == 1 && gameplay()->isLevelLoaded() && !isShown("gameplay_finish");
        }));
    ASSERT_TRUE(settled());
    EXPECT_EQ(gameplay()->getPauseCount(), 0) << "a finished level leaves no pause behind";

    // The pause menu really pauses, and resuming returns to 0: a card sent
    // from the draw pile stays in the air while the menu is up.
    gcCardPile& pile = board().cardsDeck().addPile();
    ASSERT_GT(pile.count(), 0);
    const KES::KS_POINTf drawAt = pile.top()->transform().getPositionXY();
    inject(plat::EventType::MouseMove, 0, int(drawAt.x), int(drawAt.y));
    frames(2);
    inject(plat::EventType::ButtonDown, 1, int(drawAt.x), int(drawAt.y));
    inject(plat::EventType::ButtonUp, 1, int(drawAt.x), int(drawAt.y));
    frames(2);
    // A flying card holds the input lock until it lands.
    ASSERT_TRUE(gGameContext::isInputLocked());
    game()->doAction("level_open gameplay_pause");
    ASSERT_TRUE(shownAndIdle("gameplay_pause"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1);
    frames(120);
    EXPECT_TRUE(gGameContext::isInputLocked())
        << "the level's updates stop while paused: the card never lands";
    clickWidget("gameplay_pause", 1);
    ASSERT_TRUE(hidden("gameplay_pause"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0);
    EXPECT_TRUE(until([&] { return !gGameContext::isInputLocked(); }, 600)) << "and go on once resumed";
    ASSERT_TRUE(settled());

    // Play on until the second pack opens: its score reached, the pack list
    // gives it its first progress record.
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    gPackInfo* pack1 = list->getPack(0);
    gPackInfo* pack2 = list->getPack(1);
    ASSERT_NE(pack2, nullptr);
    EXPECT_EQ(player->findPackProgress(pack2->getName(), 0), nullptr);
    for (int round = 0; round < pack1->getLevelCount(); ++round)
    {
        ASSERT_TRUE(winByClicks()) << "level " << list->getCurrentLevel() + 1;
        // Trophies earned at the level's end pop up before the panel.
        ASSERT_TRUE(until(
            [&]
            {
                closeTrophyPopup();
                KCWindow* finish = windows()->find("gameplay_finish");
                return finish != nullptr && finish->isShown() && !finish->isBusy();
            }));
        if (player->findPackProgress(pack2->getName(), 0))
            break;
        const int level = list->getCurrentLevel();
        clickWidget("gameplay_finish", 1);
        ASSERT_TRUE(
            until([&] { return list->getCurrentLevel() == level + 1 && gameplay()->isLevelLoaded(); }));
    }
    gPackProgress* pack1Progress = player->findPackProgress(pack1->getName(), 0);
    ASSERT_NE(pack1Progress, nullptr);
    EXPECT_GE(pack1Progress->getScore(), pack1->getScoreToWin());
    ASSERT_NE(player->findPackProgress(pack2->getName(), 0), nullptr) << "the next pack opens with the score";

    // Back to the levels from the finish panel: one resume, no pause left.
    clickWidget("gameplay_finish", 3);
    ASSERT_TRUE(shownAndIdle("levels"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0);

    // A level again, left through the pause menu's question.
    KCPagesItem* again = levels->getShownGrid()->getItems()[0];
    const KES::KS_POINT againAt = centre(again->getTopWidget());
    clickAt(againAt.x, againAt.y);
    ASSERT_TRUE(until([&] { return gameplay()->isLevelLoaded() && !isShown("levels"); }));
    ASSERT_TRUE(settled());
    game()->doAction("level_open gameplay_pause");
    clickWidget("gameplay_pause", 4);
    clickWidget("gameplay_levels_confirm", 3);
    ASSERT_TRUE(shownAndIdle("levels"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0);

    // Back to the packs: the second pack is open now and leads to its levels.
    clickWidget("levels", 1);
    ASSERT_TRUE(shownAndIdle("packs"));
    EXPECT_TRUE(hidden("levels"));
    EXPECT_TRUE(hidden("window_black_screen"));
    KCPagesItem* second = packs->getPages().getItems()[1];
    EXPECT_TRUE(second->getTopWidget()->isEnabled());
    const KES::KS_POINT secondAt = centre(second->getTopWidget());
    clickAt(secondAt.x, secondAt.y);
    ASSERT_TRUE(shownAndIdle("levels"));
    EXPECT_EQ(list->getCurrentPackIndex(), 1);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

} // namespace

namespace
{

class BannerFlow : public FlowRun
{
  protected:
    SG_WINDOW_TITLE_TOP* banner() { return dynamic_cast<SG_WINDOW_TITLE_TOP*>(windows()->find("title_top")); }
};

TEST_F(BannerFlow, GreetsTheCurrentPlayerAndForgetsADeletedOne)
{
    load();
    ASSERT_TRUE(shownAndIdle("title_top"));
    SG_WINDOW_TITLE_TOP* top = banner();
    ASSERT_NE(top, nullptr);
    ASSERT_NE(top->getBigFont(), nullptr);
    EXPECT_EQ(top->getGreeting(), L"Hello, %s!");
    EXPECT_EQ(top->getPlayerName(), L"player");
    EXPECT_GT(top->getHalfWidth(), 0.0f);

    // Hover over the change-player line lights the greeting; losing the
    // pointer or the focus puts it back.
    int left = 0, top_ = 0, right = 0, bottom = 0;
    top->hoverArea(left, top_, right, bottom);
    inject(plat::EventType::MouseMove, 0, (left + right) / 2, (top_ + bottom) / 2);
    frames(2);
    EXPECT_EQ(top->getCurrentColor(), top->getHighlightColor());
    inject(plat::EventType::MouseMove, 0, left, (top_ + bottom) / 2);
    frames(2);
    EXPECT_EQ(top->getCurrentColor(), top->getTextColor()) << "the border does not highlight";

    // The profile goes away behind the banner's back: the next draw names
    // the default player instead of reading the deleted one.
    KCPlayerList* players = gGameContext::getPlayerList();
    ASSERT_TRUE(players->removeByName(L"player"));
    EXPECT_EQ(gGameContext::getCurrentPlayer(), nullptr);
    frames(2);
    EXPECT_EQ(top->getPlayerName(), L"Player");
}

TEST_F(BannerFlow, AMissingMediumFontLeavesNoHoverArea)
{
    load();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<window _type='SG_WINDOW_TITLE_TOP' _name='other_top'>"
                                "<settings font_big='big' font_med='no_such_font'/><GUI/></window>"));
    KCWindow* window = createGameWindow(doc);
    auto* top = dynamic_cast<SG_WINDOW_TITLE_TOP*>(window);
    ASSERT_NE(top, nullptr);
    window->open();
    EXPECT_NE(top->getBigFont(), nullptr);
    EXPECT_EQ(top->getMediumFont(), nullptr);
    EXPECT_FLOAT_EQ(top->getHalfWidth(), 0.0f);
    EXPECT_EQ(top->onPointerMove(), nullptr);
    window->close(true);
    delete window;
}

TEST_F(FlowRun, ClosingTheWindowDuringLoadingStopsTheWorker)
{
    ASSERT_EQ(app().init(""), 1);
    app().m_running = true;
    frames(3);
    ASSERT_EQ(gGamePhase, 0);
    ASSERT_NE(gLoadingScreen, nullptr);
    inject(plat::EventType::Close, 0);
    for (int i = 0; i < 10 && app().m_running; ++i)
        app().frameStep();
    EXPECT_FALSE(app().m_running);
    EXPECT_EQ(onGameExit(0), 1);
    EXPECT_EQ(gLoadingScreen, nullptr);
    EXPECT_EQ(gRenderer, nullptr);
    m_started = false;
}

} // namespace

namespace
{

int g_continued = 0;
void countContinuation(void*, KCWindow*)
{
    ++g_continued;
}

TEST_F(FlowRun, TheBlackScreenSwitchGoesOnOnceCoveredOrAtOnceWithoutACover)
{
    load();
    ASSERT_TRUE(shownAndIdle("title"));
    g_continued = 0;
    gGameContext::hideWindowWithBlackScreen("title", nullptr, &countContinuation);
    EXPECT_EQ(g_continued, 0) << "waits for the cover";
    ASSERT_TRUE(until([] { return g_continued == 1; }));
    EXPECT_TRUE(hidden("title"));
    // A later show of the cover runs nothing stale.
    windows()->hide("window_black_screen");
    ASSERT_TRUE(hidden("window_black_screen"));
    windows()->show("window_black_screen");
    ASSERT_TRUE(shownAndIdle("window_black_screen"));
    EXPECT_EQ(g_continued, 1);
    windows()->hide("window_black_screen");
    ASSERT_TRUE(hidden("window_black_screen"));

    // Without the cover the switch continues at once.
    windows()->find("window_black_screen")->setName("renamed_cover");
    windows()->show("title");
    ASSERT_TRUE(shownAndIdle("title"));
    gGameContext::hideWindowWithBlackScreen("title", nullptr, &countContinuation);
    EXPECT_EQ(g_continued, 2);
    EXPECT_TRUE(hidden("title"));
    windows()->find("renamed_cover")->setName("window_black_screen");
}

} // namespace

namespace
{

TEST_F(FlowRun, LockedHardModeAndLockedPacks)
{
    load();
    // A busy window eats presses: the banner must have finished showing.
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", 1);
    ASSERT_TRUE(shownAndIdle("mode_select"));
    auto* mode = dynamic_cast<SG_WINDOW_GAME_MODE*>(windows()->find("mode_select"));
    ASSERT_NE(mode, nullptr);
    auto* easyScore = dynamic_cast<KES::KC_GUI_WLABEL*>(mode->getGuiRoot()->findById(4));
    ASSERT_NE(easyScore, nullptr);
    EXPECT_EQ(easyScore->getText(), L"Easy score: 0");
    EXPECT_EQ(mode->getEasyTemplate(), L"Easy score: %d");

    // Hard is still locked: the notice shows over the still shown screen,
    // and any click on it closes it.
    clickWidget("mode_select", 3);
    ASSERT_TRUE(shownAndIdle("mode_select_pack_lock"));
    EXPECT_TRUE(isShown("mode_select"));
    EXPECT_EQ(gGameContext::getCurrentPlayer()->getDifficulty(), 0);
    clickWidget("mode_select_pack_lock", 1);
    EXPECT_TRUE(hidden("mode_select_pack_lock"));
    // Again, with the pointer taken from Hard straight to OK in one move and
    // pressed at once, as a quick hand or a touch does.
    clickWidget("mode_select", 3);
    ASSERT_TRUE(shownAndIdle("mode_select_pack_lock"));
    const KES::KS_POINT ok = centre(windows()->find("mode_select_pack_lock")->getGuiRoot()->findById(1));
    inject(plat::EventType::MouseMove, 0, ok.x, ok.y);
    inject(plat::EventType::ButtonDown, 1, ok.x, ok.y);
    frames(1);
    inject(plat::EventType::ButtonUp, 1, ok.x, ok.y);
    EXPECT_TRUE(hidden("mode_select_pack_lock")) << "its OK closes it";
    EXPECT_TRUE(isShown("mode_select"));

    clickWidget("mode_select", 2);
    ASSERT_TRUE(shownAndIdle("packs"));
    auto* packs = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
    ASSERT_NE(packs, nullptr);
    const bool passed = gGameContext::getCurrentPlayer()->m_passedTutorial;
    EXPECT_EQ(packs->getPages().isPagingEnabled(), passed) << "page turns only after the tutorial";
    KCPagesItem* locked = packs->getPages().getItems()[1];
    EXPECT_FALSE(locked->getTopWidget()->isEnabled());
    EXPECT_EQ(static_cast<gcPagesItem_Pack*>(locked)->getScoreText(), L"0/18");
    // A locked pack becomes the current one; after the tutorial it tells
    // why it stays shut, before it nothing happens.
    const KES::KS_POINT at = centre(locked->getTopWidget());
    clickAt(at.x, at.y);
    frames(30);
    EXPECT_EQ(gGameContext::getPackList()->getCurrentPackIndex(), 1);
    EXPECT_FALSE(isShown("levels"));
    EXPECT_EQ(isShown("pack_lock"), passed);
    if (passed)
    {
        clickWidget("pack_lock", 5);
        EXPECT_TRUE(hidden("pack_lock"));
    }

    // Back leads to the main menu once the pack screen has hidden.
    clickWidget("packs", 1);
    ASSERT_TRUE(shownAndIdle("title"));
    EXPECT_TRUE(hidden("packs"));
}

} // namespace

namespace
{

TEST_F(FlowRun, FinishPanelOnAPacksLastLevelTellsWhatIsMissing)
{
    load();
    gPackList* list = gGameContext::getPackList();
    list->selectPack(0);
    gPackInfo* pack = list->getCurrentPack();
    ASSERT_NE(pack, nullptr);
    struct Case
    {
        int level;
        bool missingShown;
        int nextState;
    } cases[] = {
        {pack->getLevelCount() - 1, true, KES::KC_GUI_BUTTON5::kDisabled},
        {0, false, KES::KC_GUI_BUTTON5::kNormal},
    };
    const int missing = list->getScoreMissing(pack->getName(), 0);
    ASSERT_GT(missing, 0) << "a fresh player has scored nothing yet";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        list->setCurrentLevel(c.level);
        auto* panel = dynamic_cast<SG_FINISH_PANEL*>(windows()->enqueue("gameplay_finish"));
        ASSERT_NE(panel, nullptr);
        panel->setResultTexts(L"3/5", L"4/5");
        ASSERT_TRUE(shownAndIdle("gameplay_finish"));
        KCGuiRoot* gui = panel->getGuiRoot();
        auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(gui->findById(SG_FINISH_PANEL::kMissingLabel));
        auto* next = dynamic_cast<KES::KC_GUI_BUTTON5*>(gui->findById(SG_FINISH_PANEL::kNextLevel));
        ASSERT_NE(label, nullptr);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(label->isVisible(), c.missingShown);
        if (c.missingShown)
        {
            EXPECT_EQ(label->getText(), std::to_wstring(missing) + L" more points open the next pack");
        }
        EXPECT_EQ(next->getState(), c.nextState);
        auto* level = dynamic_cast<KES::KC_GUI_WLABEL*>(gui->findById(SG_FINISH_PANEL::kLevelLabel));
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(level->getText(), L"Level " + std::to_wstring(c.level + 1));
        // Restart hides it, and a hidden panel closes itself.
        clickWidget("gameplay_finish", SG_FINISH_PANEL::kRestart);
        ASSERT_TRUE(hidden("gameplay_finish"));
        EXPECT_FALSE(panel->isOpen());
        EXPECT_EQ(panel->getLastButton(), SG_FINISH_PANEL::kRestart);
    }
}

} // namespace

namespace
{

class WaysBack : public FlowRun
{
  protected:
    // Every widget of the window's tree at full opacity.
    static bool whole(KES::KC_GUI_OBJECT* widget)
    {
        if (widget->getAlpha() < 1.0f)
            return false;
        for (KES::KC_GUI_OBJECT* child : widget->getChildren())
            if (!whole(child))
                return false;
        return true;
    }

    bool titleWhole()
    {
        KCWindow* title = windows()->find("title");
        if (!shownAndIdle("title"))
            return false;
        // The fade's last step may come a few frames after the show ended.
        return until([&] { return whole(title->getGuiRoot()->getRoot()); }, 30);
    }

    // Into the first level of the first pack; the cards are still being
    // dealt when this returns.
    void intoALevel()
    {
        gGameContext::getPackList()->selectPack(0);
        ASSERT_TRUE(game()->playLevel(0, ""));
        ASSERT_TRUE(until([&] { return game()->getGameplay()->isLevelLoaded() && !isShown("title"); }));
    }
};

// A stand-in screen is a simple window that its file lets hide itself; a
// real screen has its own Back, named here when it replaces the stand-in.
TEST_F(WaysBack, EveryWindowTheTitleOpensLeadsBackToItWhole)
{
    load();
    struct Case
    {
        int button;
        const char* window;
        int screenBack;
    } cases[] = {{2, "options", 4}, {7, "shop", 1}, {4, "trophy", 3}, {6, "player_list", 8}, {5, "help", 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.window);
        ASSERT_TRUE(titleWhole());
        ASSERT_TRUE(shownAndIdle("title_top"));
        clickWidget("title", c.button);
        ASSERT_TRUE(shownAndIdle(c.window));
        int back = c.screenBack;
        if (auto* simple = dynamic_cast<KCWindow_Simple*>(windows()->find(c.window)))
        {
            ASSERT_FALSE(simple->getHideButtons().empty()) << "a stand-in that cannot be left";
            back = *simple->getHideButtons().begin();
        }
        ASSERT_NE(back, 0) << "the screen's own Back belongs in this table";
        clickWidget(c.window, back);
        EXPECT_TRUE(hidden(c.window)) << "its Back closes it";
        EXPECT_TRUE(titleWhole()) << "and the title is there again, whole";
        EXPECT_TRUE(shownAndIdle("title_top"));
    }
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

// No modal notice or stand-in is a trap: each simple one with buttons either
// hides itself on the buttons its file names, or is one whose opener closes
// it (the hard-mode notice, tested on its own road).
TEST_F(WaysBack, EveryModalSimpleWindowWithButtonsCanBeLeft)
{
    load();
    const std::function<bool(KES::KC_GUI_OBJECT*)> hasButton = [&](KES::KC_GUI_OBJECT* widget)
    {
        if (dynamic_cast<KES::KC_GUI_BUTTON5*>(widget) != nullptr)
            return true;
        for (KES::KC_GUI_OBJECT* child : widget->getChildren())
            if (hasButton(child))
                return true;
        return false;
    };
    const std::set<std::string> closedByTheirOpener = {"mode_select_pack_lock"};
    int left = 0;
    for (KCWindow* window : windows()->getAllWindows())
    {
        auto* simple = dynamic_cast<KCWindow_Simple*>(window);
        if (simple == nullptr || !simple->isModal() || !hasButton(simple->getGuiRoot()->getRoot()))
            continue;
        const std::string name = simple->getName();
        SCOPED_TRACE(name);
        if (simple->getHideButtons().empty())
        {
            EXPECT_EQ(closedByTheirOpener.count(name), 1u) << "nothing closes it";
            continue;
        }
        for (int id : simple->getHideButtons())
        {
            SCOPED_TRACE(id);
            ASSERT_TRUE(shownAndIdle("title"));
            windows()->show(name);
            clickWidget(name.c_str(), id);
            EXPECT_TRUE(hidden(name.c_str()));
            ++left;
        }
    }
    EXPECT_GT(left + int(closedByTheirOpener.size()), 0);
}

TEST_F(WaysBack, EveryReturnToTheTitleShowsItWhole)
{
    load();
    ASSERT_TRUE(titleWhole()) << "the first showing";

    // Mode select, Back.
    clickWidget("title", 1);
    ASSERT_TRUE(shownAndIdle("mode_select"));
    clickWidget("mode_select", 1);
    EXPECT_TRUE(titleWhole()) << "after mode Back";

    // Packs, Back.
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", 1);
    clickWidget("mode_select", 2);
    ASSERT_TRUE(shownAndIdle("packs"));
    clickWidget("packs", 1);
    EXPECT_TRUE(titleWhole()) << "after packs Back";

    // A level, then Pause, Main menu, Yes.
    intoALevel();
    game()->doAction("level_open gameplay_pause");
    clickWidget("gameplay_pause", 5);
    clickWidget("gameplay_menu_confirm", 3);
    EXPECT_TRUE(titleWhole()) << "after the pause menu's Main menu";
    EXPECT_TRUE(shownAndIdle("title_top"));
    KCWindow* top = windows()->find("title_top");
    EXPECT_TRUE(until([&] { return whole(top->getGuiRoot()->getRoot()); }, 30));
}

TEST_F(WaysBack, AClickJustAfterTheTitleShowsIsTaken)
{
    // The banner and the backdrop still fade in over the menu: a click on
    // its Play button a tenth of a second after the title shows is a click.
    const auto clickPlaySoon = [&]
    {
        frames(6);
        KCWindow* title = windows()->find("title");
        const KES::KS_POINT at = centre(title->getGuiRoot()->findById(1));
        inject(plat::EventType::MouseMove, 0, at.x, at.y);
        frames(1);
        inject(plat::EventType::ButtonDown, 1, at.x, at.y);
        frames(1);
        inject(plat::EventType::ButtonUp, 1, at.x, at.y);
        return until([&] { return isShown("mode_select"); }, 30);
    };
    load();
    ASSERT_TRUE(until([&] { return isShown("title"); }));
    EXPECT_TRUE(clickPlaySoon()) << "right after loading";

    clickWidget("mode_select", 1);
    ASSERT_TRUE(hidden("mode_select"));
    ASSERT_TRUE(shownAndIdle("title"));
    windows()->hide("title");
    ASSERT_TRUE(hidden("title_top"));
    ASSERT_TRUE(hidden("title"));
    game()->showMainMenu(false);
    ASSERT_TRUE(windows()->find("title_top")->isBusy()) << "the banner fades in again";
    EXPECT_TRUE(clickPlaySoon()) << "on a return to the title";
}

TEST_F(WaysBack, AButtonReachedInOneJumpTakesThePressAtOnce)
{
    // A touch screen, a tablet pen or a pointer warped by a tool: one move
    // from a lit button straight onto another, then a quick press. The
    // button left first ends that move's pass, so the press itself must
    // find the pointer over the new one.
    load();
    ASSERT_TRUE(titleWhole());
    ASSERT_TRUE(shownAndIdle("title_top"));
    KCWindow* title = windows()->find("title");
    const KES::KS_POINT shop = centre(title->getGuiRoot()->findById(7));
    const KES::KS_POINT players = centre(title->getGuiRoot()->findById(6));
    inject(plat::EventType::MouseMove, 0, shop.x, shop.y);
    frames(10);
    auto* shopButton = dynamic_cast<KES::KC_GUI_BUTTON5*>(title->getGuiRoot()->findById(7));
    ASSERT_NE(shopButton, nullptr);
    ASSERT_EQ(shopButton->getState(), KES::KC_GUI_BUTTON5::kHover);
    inject(plat::EventType::MouseMove, 0, players.x, players.y);
    inject(plat::EventType::ButtonDown, 1, players.x, players.y);
    frames(1);
    inject(plat::EventType::ButtonUp, 1, players.x, players.y);
    EXPECT_TRUE(until([&] { return isShown("player_list"); }, 30)) << "the click opened the players screen";
}

TEST_F(WaysBack, OptionsFromThePauseMenuStandAboveItAndClose)
{
    load();
    intoALevel();
    game()->doAction("level_open gameplay_pause");
    ASSERT_TRUE(shownAndIdle("gameplay_pause"));
    clickWidget("gameplay_pause", 3);
    ASSERT_TRUE(shownAndIdle("options"));
    const std::vector<KCWindow*>& open = windows()->getOpenWindows();
    ASSERT_FALSE(open.empty());
    EXPECT_EQ(open.front()->getName(), "options") << "in front of the pause menu";
    clickWidget("options", 4);
    EXPECT_TRUE(hidden("options"));
    EXPECT_TRUE(isShown("gameplay_pause")) << "the level stays paused";
    EXPECT_EQ(game()->getGameplay()->getPauseCount(), 1);
    clickWidget("gameplay_pause", 1);
    EXPECT_TRUE(hidden("gameplay_pause"));
    EXPECT_EQ(game()->getGameplay()->getPauseCount(), 0);
}

TEST_F(WaysBack, ButtonsUnderAModalWindowDoNotLightUp)
{
    load();
    KCWindow* title = windows()->find("title");
    auto* quit = dynamic_cast<KES::KC_GUI_BUTTON5*>(title->getGuiRoot()->findById(3));
    ASSERT_NE(quit, nullptr);
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", 5);
    ASSERT_TRUE(shownAndIdle("help"));
    // The pointer rests where Quit is, under the help panel's frame.
    const KES::KS_POINT at = centre(quit);
    inject(plat::EventType::MouseMove, 0, at.x, at.y);
    frames(20);
    EXPECT_NE(quit->getState(), KES::KC_GUI_BUTTON5::kHover);
    clickWidget("help", 2);
    ASSERT_TRUE(hidden("help"));
    inject(plat::EventType::MouseMove, 0, at.x, at.y);
    frames(20);
    EXPECT_EQ(quit->getState(), KES::KC_GUI_BUTTON5::kHover) << "uncovered, it lights again";
}

} // namespace
