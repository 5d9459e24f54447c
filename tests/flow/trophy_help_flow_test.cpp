/*
 * Clicks through the trophy pages, the earned-trophy popup, the help pages and the credits, and
 * compares what each window then shows with the game's own data. A test loads the game, waits for
 * the title, opens a window by a click and waits until it is shown and idle before touching it.
 * The fixture class adds typed access to the windows and helpers that join a click with its wait.
 * Trophies come from values reported to the game context, from a player property, or straight from
 * the popup's queue. One test also follows the level's pause count through overlapping holds.
 */
#include "tests/flow/flow_fixture.h"

#include "engine/graphics/animation.h"
#include "engine/gui/button.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/page_dots.h"
#include "engine/gui/page_number.h"
#include "game/logic/gameplay.h"
#include "game/logic/player.h"
#include "game/logic/trophy.h"
#include "game/screens/help_credits_windows.h"
#include "game/screens/localized_text.h"
#include "game/screens/title_window.h"
#include "game/screens/trophy_display.h"
#include "game/screens/trophy_get_window.h"
#include "game/screens/trophy_window.h"

namespace
{

// The trophy pages, the earned-trophy popup, help and credits, played
// through the real window manager with clicks.
class TrophyHelpFlow : public FlowRun
{
  protected:
    // The lookup runs anew on each call, and dynamic_cast turns a missing window or one of another
    // class into null. The null checks in the tests on trophies() and help() rest on this.
    gcWindow_Trophy* trophies() { return dynamic_cast<gcWindow_Trophy*>(windows()->find("trophy")); }
    gcWindow_TrophyGet* popup() { return dynamic_cast<gcWindow_TrophyGet*>(windows()->find("trophy_get")); }
    SG_WINDOW_HELP* help() { return dynamic_cast<SG_WINDOW_HELP*>(windows()->find("help")); }
    KCTrophyManager* manager() { return gGameContext::getTrophyManager(); }
    gcGameplay* gameplay() { return game()->getGameplay(); }

    // A null widget, or one that is not a KC_GUI_BUTTON5, counts as not disabled, because the cast
    // gives null for both. The answer comes from the button's state, not from isEnabled(), which
    // the help test reads instead.
    static bool looksDisabled(KES::KC_GUI_OBJECT* widget)
    {
        auto* button = dynamic_cast<KES::KC_GUI_BUTTON5*>(widget);
        return button != nullptr && button->getState() == KES::KC_GUI_BUTTON5::kDisabled;
    }

    // The window must exist, because the result of find is used at once. Callers get the base
    // class and cast it themselves when they need a label's text.
    KES::KC_GUI_OBJECT* widget(const char* window, int id)
    {
        return windows()->find(window)->getGuiRoot()->findById(id);
    }

    // Clicks a page arrow and waits for the slide to arrive.
    void turnTo(const char* window, int button, KCPages& pages, int page)
    {
        // Both conditions of the wait are needed: a page number that already matches while the
        // slide still runs would let the next click or check come too early.
        clickWidget(window, button);
        ASSERT_TRUE(
            until([&] { return pages.getCurrentPage() == page && !pages.getSlideEffect().isSliding(); }))
            << window << " to page " << page;
    }

    // The cell of the named trophy.
    gcPagesItem_Trophy* itemOf(const std::string& trophyName)
    {
        // Cells are matched by trophy name and not by position, so the tests do not depend on the
        // order of the trophies on the pages. The trophy window must exist; a name without a cell
        // gives null.
        for (KCPagesItem* item : trophies()->getPages().getItems())
        {
            auto* trophy = dynamic_cast<gcPagesItem_Trophy*>(item);
            if (trophy != nullptr && trophy->getTrophyName() == trophyName)
                return trophy;
        }
        return nullptr;
    }

    // Each queued popup shows when the one before has gone; the player
    // closes them one by one.
    void closeEveryPopup()
    {
        // Without this wait the exit condition below could already hold before the first popup has
        // come up, and the loop would end with nothing closed.
        ASSERT_TRUE(shownAndIdle("trophy_get"));
        int closed = 0;
        // The condition also does the work: each poll tries to close a popup. "Not shown" alone
        // could stop in the gap between two popups, so the show queue must be empty as well.
        ASSERT_TRUE(until(
            [&]
            {
                closed += closeTrophyPopup() ? 1 : 0;
                return !isShown("trophy_get") && windows()->getShowQueue().empty();
            }));
        // At least one popup must have been closed here. The exact number is left open, so the
        // helper serves for one trophy as well as for several.
        EXPECT_GT(closed, 0);
    }

    // A trophy without a cell gives back a default string, so the caller's comparison with a file
    // name fails with a message instead of following a null pointer.
    std::string shownPicture(const std::string& trophyName)
    {
        gcPagesItem_Trophy* cell = itemOf(trophyName);
        return cell != nullptr ? cell->getImage()->getAnimation()->getTextureName() : std::string();
    }

    // A loaded level is not enough to go on, since input can still be locked at that moment; the
    // wait ends once both conditions hold in the same poll.
    void startLevel()
    {
        ASSERT_TRUE(game()->playLevel(0, "pack01"));
        ASSERT_TRUE(until([&] { return gameplay()->isLevelLoaded() && !gGameContext::isInputLocked(); }));
    }
};

TEST_F(TrophyHelpFlow, TrophyPagesShowEarnedAndOpenTrophiesAndTurnToTheLast)
{
    load();
    ASSERT_TRUE(shownAndIdle("title_top"));
    ASSERT_NE(trophies(), nullptr) << "the sample's trophy window is the trophy pages class";
    // Two trophies earned as play earns them: one on the first page, one on
    // a later page; the popups come up over the menu and are closed.
    gGameContext::reportTrophyValue("achievements_txt_joker01_name", 1);
    gGameContext::reportTrophyValue("trophy_slots", 3);
    // The trophy is read right after the report with no wait between them, so reporting a value
    // has to mark it achieved within the call itself.
    ASSERT_TRUE(manager()->findTrophy("achievements_txt_joker01_name")->isAchieved());
    ASSERT_TRUE(manager()->findTrophy("trophy_slots")->isAchieved());
    closeEveryPopup();

    clickWidget("title", SG_WINDOW_TITLE::kTrophies);
    ASSERT_TRUE(shownAndIdle("trophy"));
    EXPECT_TRUE(hidden("title"));
    KCPages& pages = trophies()->getPages();
    ASSERT_EQ(pages.getItems().size(), manager()->trophies().size()) << "one cell per trophy";
    // The steps below need a second page: the loop must turn at least once, and the way back goes
    // to page count minus two, which would be -1 with a single page.
    ASSERT_GT(pages.getPageCount(), 1);
    ASSERT_NE(trophies()->getDots(), nullptr);
    EXPECT_EQ(trophies()->getDots()->getPageCount(), pages.getPageCount());

    // Every cell shows its trophy: open picture once earned, closed before,
    // with the localised name, description and bonus.
    for (KCPagesItem* item : pages.getItems())
    {
        auto* cell = dynamic_cast<gcPagesItem_Trophy*>(item);
        ASSERT_NE(cell, nullptr);
        KES::G_TROPHY* trophy = manager()->findTrophy(cell->getTrophyName());
        ASSERT_NE(trophy, nullptr) << cell->getTrophyName();
        // If both pictures were the same file, the comparison below would pass whatever state the
        // cell shows, so the test stops here in that case.
        ASSERT_NE(trophy->getImageOpen().getTextureName(), trophy->getImageClose().getTextureName());
        // The expected picture follows the trophy's own state, so the same loop covers the two
        // earned trophies and the ones still open.
        EXPECT_EQ(cell->getImage()->getAnimation()->getTextureName(),
                  (trophy->isAchieved() ? trophy->getImageOpen() : trophy->getImageClose()).getTextureName())
            << trophy->name;
        EXPECT_EQ(cell->getNameLabel()->getText(), localizedText(trophy->name));
        EXPECT_FALSE(cell->getNameLabel()->getText().empty()) << trophy->name << " has a text";
        EXPECT_EQ(cell->getDescriptionLabel()->getText(), localizedText(trophy->desc));
        // The label is a fixed pattern around the number: a bonus of 50 has to read "Bonus: 50
        // coins".
        EXPECT_EQ(cell->getBonusLabel()->getText(), L"Bonus: " + std::to_wstring(trophy->bonus) + L" coins");
    }
    // Both joker trophies use the same pair of badge pictures, so these two lines also show that
    // the picture follows each trophy's own state: the first is earned, the second is not yet.
    EXPECT_EQ(shownPicture("achievements_txt_joker01_name"), "data/share/image/gui badge_joker_open.png");
    EXPECT_EQ(shownPicture("achievements_txt_joker02_name"), "data/share/image/gui badge_joker_closed.png");

    // The arrows: back unusable on the first page, next on the last.
    EXPECT_TRUE(looksDisabled(widget("trophy", gcWindow_Trophy::kPrevious)));
    EXPECT_FALSE(looksDisabled(widget("trophy", gcWindow_Trophy::kNext)));
    // Pages count from zero and page 0 is already showing, so the loop starts at 1. With three
    // pages it turns twice, to 1 and then 2, and ends on the last page.
    for (int page = 1; page < pages.getPageCount(); ++page)
    {
        turnTo("trophy", gcWindow_Trophy::kNext, pages, page);
        // The dots have to follow the pages without a call from the test.
        EXPECT_EQ(trophies()->getDots()->getCurrentPage(), page);
        EXPECT_FALSE(looksDisabled(widget("trophy", gcWindow_Trophy::kPrevious)));
    }
    EXPECT_TRUE(looksDisabled(widget("trophy", gcWindow_Trophy::kNext)));
    // A press on the unusable arrow turns nothing.
    clickWidget("trophy", gcWindow_Trophy::kNext);
    // There is no change to wait for when nothing should happen, so the test lets 30 frames pass,
    // in which a wrong turn would have time to show.
    frames(30);
    EXPECT_EQ(pages.getCurrentPage(), pages.getPageCount() - 1);
    // Going back one page from the last must make the next arrow usable again; its state is worked
    // out anew on a turn in either direction.
    turnTo("trophy", gcWindow_Trophy::kPrevious, pages, pages.getPageCount() - 2);
    EXPECT_FALSE(looksDisabled(widget("trophy", gcWindow_Trophy::kNext)));

    // A trophy earned while the pages are away shows open at the next show.
    clickWidget("trophy", gcWindow_Trophy::kClose);
    ASSERT_TRUE(hidden("trophy"));
    EXPECT_TRUE(shownAndIdle("title")) << "hiding the trophies returns to the main menu";
    EXPECT_TRUE(shownAndIdle("title_top"));
    gGameContext::reportTrophyValue("achievements_txt_joker02_name", 5);
    closeEveryPopup();
    clickWidget("title", SG_WINDOW_TITLE::kTrophies);
    ASSERT_TRUE(shownAndIdle("trophy"));
    // This is the picture the first joker trophy had above, while this cell showed the closed one
    // before. The cell must therefore be refreshed on a later show and not just filled once.
    EXPECT_EQ(shownPicture("achievements_txt_joker02_name"), "data/share/image/gui badge_joker_open.png");
    clickWidget("trophy", gcWindow_Trophy::kClose);
    EXPECT_TRUE(shownAndIdle("title"));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty container.
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

// The pause count adds up holds, and each holder may take back just its own. Through this test it
// goes 0, 1 and 0 for the first popup, then 1 for the pause menu, 2 with a popup over it, 1 after
// the popup closes and 0 after the menu closes.
TEST_F(TrophyHelpFlow, ATrophyEarnedInALevelHoldsItAndTheCloseResumesOnlyThatHold)
{
    load();
    startLevel();
    gPlayer_Solitaire* player = gGameContext::getCurrentPlayer();
    ASSERT_NE(player, nullptr);
    ASSERT_EQ(gameplay()->getPauseCount(), 0);
    // Coins won in play reach the money trophy.
    ASSERT_FALSE(manager()->findTrophy("achievements_txt_score01_name")->isAchieved());
    // Changing the player's property is all the test does here: the game itself has to pass the
    // new value on to the money trophy and bring up the popup.
    player->setProperty("player_money", 120);
    ASSERT_TRUE(shownAndIdle("trophy_get"));
    // Compares pointers, so the popup must show the manager's own trophy object and not a copy
    // with the same name.
    EXPECT_EQ(popup()->getShown(), manager()->findTrophy("achievements_txt_score01_name"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1) << "the popup holds the level";
    EXPECT_TRUE(popup()->holdsLevel());
    clickWidget("trophy_get", gcWindow_TrophyGet::kClose);
    ASSERT_TRUE(hidden("trophy_get"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0) << "and its close lets it go";

    // Shown again with nothing queued, over the pause menu: it paused
    // nothing, so its close must not resume the pause menu's hold.
    game()->doAction("level_open gameplay_pause");
    ASSERT_TRUE(shownAndIdle("gameplay_pause"));
    ASSERT_EQ(gameplay()->getPauseCount(), 1);
    windows()->show("trophy_get");
    ASSERT_TRUE(shownAndIdle("trophy_get"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1);
    // The pause count cannot tell whose hold it counts, so the popup is asked directly whether it
    // holds the level.
    EXPECT_FALSE(popup()->holdsLevel());
    clickWidget("trophy_get", gcWindow_TrophyGet::kClose);
    ASSERT_TRUE(hidden("trophy_get"));
    // A wrong release could come shortly after the popup is gone, so some frames pass before the
    // count is read again.
    frames(10);
    EXPECT_EQ(gameplay()->getPauseCount(), 1);
    EXPECT_TRUE(isShown("gameplay_pause")) << "the pause menu stays up";

    // A trophy earned while the pause menu holds the level: the popup adds
    // its own hold and takes only that one back.
    gGameContext::reportTrophyValue("achievements_txt_joker01_name", 1);
    ASSERT_TRUE(shownAndIdle("trophy_get"));
    // One hold from the pause menu plus one from the popup makes two.
    EXPECT_EQ(gameplay()->getPauseCount(), 2);
    clickWidget("trophy_get", gcWindow_TrophyGet::kClose);
    ASSERT_TRUE(hidden("trophy_get"));
    EXPECT_EQ(gameplay()->getPauseCount(), 1);
    EXPECT_TRUE(isShown("gameplay_pause"));
    // Closing the pause menu takes back the last hold, so the level runs again.
    clickWidget("gameplay_pause", 1);
    ASSERT_TRUE(hidden("gameplay_pause"));
    EXPECT_EQ(gameplay()->getPauseCount(), 0);
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(TrophyHelpFlow, TrophiesQueuedTogetherShowTheLastAddedFirst)
{
    load();
    ASSERT_TRUE(shownAndIdle("title_top"));
    const char* const names[] = {"achievements_txt_joker01_name", "trophy_slots",
                                 "achievements_txt_score01_name"};
    // As the game queues trophies earned in one go: every one is added
    // before the first show, and the popup is queued once per trophy.
    for (const char* name : names)
        popup()->addTrophy(manager()->findTrophy(name));
    popup()->addTrophy(nullptr);
    // The trophies above went straight into the popup's own queue, so the window has to be queued
    // for showing by hand, three times for the three real trophies.
    for (int i = 0; i < 3; ++i)
        windows()->enqueue("trophy_get");
    std::vector<std::string> shown;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(shownAndIdle("trophy_get"));
        ASSERT_NE(popup()->getShown(), nullptr);
        shown.push_back(popup()->getShown()->name);
        EXPECT_EQ(
            dynamic_cast<KES::KC_GUI_WLABEL*>(widget("trophy_get", gcWindow_TrophyGet::kName))->getText(),
            localizedText(shown.back()));
        clickWidget("trophy_get", gcWindow_TrophyGet::kClose);
        // The next trophy may appear in the same window without the test seeing it hidden in
        // between. A changed name therefore also ends the wait; otherwise the next round could
        // read the trophy just closed.
        ASSERT_TRUE(
            until([&] { return !isShown("trophy_get") || popup()->getShown()->name != shown.back(); }));
    }
    // Added as names[0], names[1], names[2], they have to come out in the reverse order.
    EXPECT_EQ(shown, (std::vector<std::string>{names[2], names[1], names[0]}));
    EXPECT_TRUE(popup()->getQueue().empty()) << "the null trophy was never queued";
    EXPECT_TRUE(hidden("trophy_get"));
    EXPECT_TRUE(shownAndIdle("title"));
}

TEST_F(TrophyHelpFlow, HelpPagesTurnByBothButtonsAndKeepTheirPage)
{
    load();
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", SG_WINDOW_TITLE::kHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    EXPECT_TRUE(isShown("title")) << "help comes over the menu";
    ASSERT_NE(help(), nullptr);
    // This reference is used again after help has been closed and reopened, so the test relies on
    // the window keeping the same pages object.
    KCPages& pages = help()->getPages();
    ASSERT_EQ(pages.getPageCount(), 2);
    ASSERT_NE(pages.getPageNumberWidget(), nullptr);
    // Every page has its own text of the rules.
    for (KCPagesItem* item : pages.getItems())
    {
        ASSERT_NE(item->getGui(), nullptr);
        // Id 2 is looked up inside the page's own widget tree, not in the window's, so the same id
        // can be used on each page.
        auto* body = dynamic_cast<KES::KC_GUI_WLABEL*>(item->getGui()->findById(2));
        ASSERT_NE(body, nullptr);
        EXPECT_GT(body->getText().size(), 100u) << "a translated rules text";
    }

    // Right after load only Next shows; the hidden Back takes no pointer
    // either, or it would answer presses where nothing shows.
    EXPECT_FALSE(widget("help", SG_WINDOW_HELP::kBack)->isVisible());
    EXPECT_FALSE(widget("help", SG_WINDOW_HELP::kBack)->isEnabled());
    EXPECT_TRUE(widget("help", SG_WINDOW_HELP::kNext)->isVisible());
    turnTo("help", SG_WINDOW_HELP::kNext, pages, 1);
    EXPECT_TRUE(widget("help", SG_WINDOW_HELP::kBack)->isVisible());
    EXPECT_TRUE(widget("help", SG_WINDOW_HELP::kBack)->isEnabled());
    EXPECT_FALSE(widget("help", SG_WINDOW_HELP::kNext)->isVisible());
    EXPECT_FALSE(widget("help", SG_WINDOW_HELP::kNext)->isEnabled());
    // The page number widget is compared by index, counted from zero, so 1 stands for the second
    // page.
    EXPECT_EQ(pages.getPageNumberWidget()->getCurrentPage(), 1);
    turnTo("help", SG_WINDOW_HELP::kBack, pages, 0);
    EXPECT_FALSE(widget("help", SG_WINDOW_HELP::kBack)->isVisible());
    EXPECT_TRUE(widget("help", SG_WINDOW_HELP::kNext)->isVisible());
    EXPECT_EQ(pages.getPageNumberWidget()->getCurrentPage(), 0);

    // Closed on its second page, help opens there again.
    turnTo("help", SG_WINDOW_HELP::kNext, pages, 1);
    clickWidget("help", SG_WINDOW_HELP::kClose);
    ASSERT_TRUE(hidden("help"));
    EXPECT_TRUE(shownAndIdle("title")) << "the menu under help takes clicks again";
    clickWidget("title", SG_WINDOW_TITLE::kHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    // The reopened window must keep its page, and the two buttons must fit that page: Back is
    // shown and Next is hidden.
    EXPECT_EQ(pages.getCurrentPage(), 1);
    EXPECT_TRUE(widget("help", SG_WINDOW_HELP::kBack)->isVisible());
    EXPECT_FALSE(widget("help", SG_WINDOW_HELP::kNext)->isVisible());
    clickWidget("help", SG_WINDOW_HELP::kClose);
    ASSERT_TRUE(hidden("help"));
    EXPECT_TRUE(shownAndIdle("title"));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

TEST_F(TrophyHelpFlow, CreditsAndHelpFromTheOptionsCloseBackToTheOptions)
{
    // The options window is driven by plain widget ids here; the order of the names has nothing to
    // do with the order of the clicks.
    const int kOptionsHelp = 5, kOptionsCredits = 6, kOptionsCancel = 4;
    load();
    ASSERT_TRUE(shownAndIdle("title_top"));
    ASSERT_NE(dynamic_cast<SG_WINDOW_CREDITS*>(windows()->find("credits")), nullptr);
    clickWidget("title", SG_WINDOW_TITLE::kOptions);
    ASSERT_TRUE(shownAndIdle("options"));

    clickWidget("options", kOptionsCredits);
    ASSERT_TRUE(shownAndIdle("credits"));
    EXPECT_FALSE(isShown("options"));
    // Each of these three ids must be a text label with more than 40 characters, so an empty or
    // very short text fails.
    for (int id : {12, 14, 16})
    {
        auto* text = dynamic_cast<KES::KC_GUI_WLABEL*>(widget("credits", id));
        ASSERT_NE(text, nullptr);
        EXPECT_GT(text->getText().size(), 40u) << "credits text " << id;
    }
    clickWidget("credits", SG_WINDOW_CREDITS::kClose);
    ASSERT_TRUE(hidden("credits"));
    EXPECT_TRUE(shownAndIdle("options")) << "the credits' button leads back to the options";

    clickWidget("options", kOptionsHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    clickWidget("help", SG_WINDOW_HELP::kClose);
    ASSERT_TRUE(hidden("help"));
    EXPECT_TRUE(shownAndIdle("options")) << "and so does help's";

    clickWidget("options", kOptionsCancel);
    ASSERT_TRUE(hidden("options"));
    EXPECT_TRUE(shownAndIdle("title"));
    // Help opened from the title afterwards goes back to the title only.
    clickWidget("title", SG_WINDOW_TITLE::kHelp);
    ASSERT_TRUE(shownAndIdle("help"));
    clickWidget("help", SG_WINDOW_HELP::kClose);
    ASSERT_TRUE(hidden("help"));
    // Help was opened from the options earlier in this test. If that way back were still
    // remembered, the options would come up during these frames.
    frames(30);
    EXPECT_FALSE(isShown("options"));
    EXPECT_TRUE(shownAndIdle("title"));
    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front();
}

} // namespace
