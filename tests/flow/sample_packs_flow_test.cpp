#include "tests/flow/board_flow.h"

#include <filesystem>

#include "engine/gui/button.h"
#include "engine/gui/label.h"
#include "engine/gui/page_number.h"
#include "game/logic/pack_list.h"
#include "game/logic/pack_progress.h"
#include "game/logic/player.h"
#include "game/screens/levels_window.h"
#include "game/screens/packs_window.h"

namespace
{

// The sample's longer packs, played through the screens as a player does.
class SamplePacks : public BoardFlow
{
  protected:
    gPlayer_Solitaire* player() { return gGameContext::getCurrentPlayer(); }
    gPackList* packs() { return gGameContext::getPackList(); }

    // The pack's progress with its first `open` levels open.
    void openLevels(const std::string& pack, int open)
    {
        player()->ensurePackProgress(pack, gPlayer_Solitaire::kListCurrent);
        gPackProgress* record = player()->findPackProgress(pack, gPlayer_Solitaire::kListCurrent);
        ASSERT_NE(record, nullptr);
        while (int(record->getLevelCount()) < open)
            record->appendOpenLevel();
    }

    // Title, Play, Easy, then the pack's picture on the pack screen (on
    // whichever page it lies) and through the black screen to its levels.
    void toTheLevelsOf(int packIndex)
    {
        ASSERT_TRUE(shownAndIdle("title_top"));
        clickWidget("title", 1);
        clickWidget("mode_select", 2);
        ASSERT_TRUE(shownAndIdle("packs"));
        auto* window = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
        ASSERT_NE(window, nullptr);
        KCPages& pages = window->getPages();
        auto* indicator = dynamic_cast<KCGUI_PageNumber*>(window->getGuiRoot()->findById(20));
        ASSERT_NE(indicator, nullptr);
        // Two packs to a page of the pack screen.
        const int page = packIndex / 2;
        while (pages.getCurrentPage() < page)
        {
            const int from = pages.getCurrentPage();
            const KES::KS_POINT next = centre(indicator->getNextButton());
            clickAt(next.x, next.y);
            ASSERT_TRUE(until([&] { return pages.getCurrentPage() == from + 1; }));
            frames(30);
        }
        const KES::KS_POINT at = centre(pages.getItems()[size_t(packIndex)]->getTopWidget());
        clickAt(at.x, at.y);
        ASSERT_TRUE(shownAndIdle("levels"));
        ASSERT_TRUE(hidden("window_black_screen"));
        ASSERT_EQ(packs()->getCurrentPackIndex(), packIndex);
    }

    SG_WINDOW_LEVEL* levels() { return dynamic_cast<SG_WINDOW_LEVEL*>(windows()->find("levels")); }

    // A press, a pointer drag in steps and a release, with frames between.
    void drag(int x0, int y, int x1)
    {
        inject(plat::EventType::MouseMove, 0, x0, y);
        frames(2);
        inject(plat::EventType::ButtonDown, 1, x0, y);
        frames(1);
        for (int step = 1; step <= 8; ++step)
        {
            inject(plat::EventType::MouseMove, 0, x0 + (x1 - x0) * step / 8, y);
            frames(1);
        }
        inject(plat::EventType::ButtonUp, 1, x1, y);
        frames(2);
    }
};

TEST_F(SamplePacks, TheLevelsScreenTurnsItsPagesByButtonAndBySwipe)
{
    load();
    openLevels("pack02", 15);
    toTheLevelsOf(1);
    gPages_Level* grid = levels()->getShownGrid();
    ASSERT_NE(grid, nullptr);
    ASSERT_EQ(grid->getItems().size(), 15u);
    EXPECT_EQ(grid->getPageCount(), 3);
    auto* indicator =
        dynamic_cast<KCGUI_PageNumber*>(levels()->getGuiRoot()->findById(SG_WINDOW_LEVEL::kPageNumber));
    ASSERT_NE(indicator, nullptr);
    EXPECT_TRUE(indicator->isVisible()) << "three pages show their indicator";
    EXPECT_EQ(indicator->getPageCount(), 3);

    // The next-page button.
    const KES::KS_POINT next = centre(indicator->getNextButton());
    clickAt(next.x, next.y);
    ASSERT_TRUE(until([&] { return grid->getCurrentPage() == 1; }));
    EXPECT_EQ(indicator->getCurrentPage(), 1);

    // A drag to the left inside the grid's slide area turns to the last
    // page; the indicator follows.
    frames(60);
    drag(700, 420, 300);
    ASSERT_TRUE(until([&] { return grid->getCurrentPage() == 2; }));
    EXPECT_EQ(indicator->getCurrentPage(), 2);
    EXPECT_EQ(indicator->getNextButton()->getState(), KES::KC_GUI_BUTTON5::kDisabled)
        << "no page after the last";

    // A short drag turns nothing; a drag outside the area neither.
    frames(60);
    drag(500, 420, 497);
    drag(700, 150, 300);
    frames(60);
    EXPECT_EQ(grid->getCurrentPage(), 2);

    // The last page's levels are on screen and play when clicked.
    KCPagesItem* thirteenth = grid->getItems()[12];
    const KES::KS_POINT at = centre(thirteenth->getTopWidget());
    EXPECT_GT(at.x, 0);
    EXPECT_LT(at.x, 1024);
    clickAt(at.x, at.y);
    ASSERT_TRUE(until([&] { return gameplay() && gameplay()->isLevelLoaded() && !isShown("levels"); }));
    EXPECT_EQ(packs()->getCurrentLevel(), 12);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(SamplePacks, TheZippedPackIsFoundAndItsFirstLevelIsWon)
{
    load();
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(KES_BINARY_DIR) + "/sample/Resources/Pack04"))
        << "the fourth pack is an archive";
    ASSERT_EQ(packs()->getPackCount(), 4u);
    gPackInfo* zipped = packs()->getPack(3);
    ASSERT_NE(zipped, nullptr);
    EXPECT_EQ(zipped->getName(), "pack04");
    EXPECT_EQ(zipped->getLevelCount(), 8) << "a length of its own";

    // Jokers bought beforehand get the scripted player past a deal it
    // cannot finish by matching alone.
    player()->setProperty("player_joker_amount", 50);
    openLevels("pack04", 1);
    toTheLevelsOf(3);
    KCPagesItem* first = levels()->getShownGrid()->getItems()[0];
    const KES::KS_POINT at = centre(first->getTopWidget());
    clickAt(at.x, at.y);
    ASSERT_TRUE(until([&] { return gameplay() && gameplay()->isLevelLoaded(); }));
    EXPECT_EQ(packs()->getCurrentLevel(), 0);
    EXPECT_GT(board().getTargetCount(), 0);

    // The target star tells how many targets the level has.
    ASSERT_TRUE(settled());
    KCWindow* progress = gameplay()->hud().find("HUD_progress");
    ASSERT_NE(progress, nullptr);
    auto* total = dynamic_cast<KES::KC_GUI_WLABEL*>(progress->getGuiRoot()->findById(6));
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->getText(), std::to_wstring(board().getTargetCount()));

    // An armed joker is marked on its button until a card takes it.
    KCWindow* buttons = gameplay()->hud().find("HUD_buttons");
    ASSERT_NE(buttons, nullptr);
    KES::KC_GUI_OBJECT* armedMark = buttons->getGuiRoot()->findById(18);
    ASSERT_NE(armedMark, nullptr);
    EXPECT_FALSE(armedMark->isVisible());
    game()->doAction("level_use_joker");
    ASSERT_TRUE(gameplay()->isJokerArmed());
    EXPECT_TRUE(armedMark->isVisible());
    const std::vector<gcCard*> open = reachableCards(board());
    ASSERT_FALSE(open.empty());
    clickCard(open.front());
    ASSERT_TRUE(settled());
    EXPECT_FALSE(gameplay()->isJokerArmed());
    EXPECT_FALSE(armedMark->isVisible());

    ASSERT_TRUE(winByClicks());
    ASSERT_TRUE(until(
        [&]
        {
            closeTrophyPopup();
            return windowAtRest(windows()->find("gameplay_finish"));
        }));
    gPackProgress* record = player()->findPackProgress("pack04", gPlayer_Solitaire::kListCurrent);
    ASSERT_NE(record, nullptr);
    ASSERT_NE(record->getLevel(0), nullptr);
    EXPECT_EQ(record->getLevel(0)->getSum(), board().getTargetCount()) << "every target of the level";
    EXPECT_NE(record->getLevel(1), nullptr) << "the win opens the second level";

    // The joker counter shows only while there are jokers; a dim 0 stands in
    // for it.
    KES::KC_GUI_OBJECT* counter = buttons->getGuiRoot()->findById(12);
    KES::KC_GUI_OBJECT* none = buttons->getGuiRoot()->findById(16);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(none, nullptr);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_FALSE(none->isVisible());
    player()->setProperty("player_joker_amount", 0);
    frames(2);
    EXPECT_FALSE(counter->isVisible());
    EXPECT_TRUE(none->isVisible());
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

} // namespace
