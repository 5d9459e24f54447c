/*
 * Leads a new player through the sample tutorial by clicks and checks that the step index moves on
 * only after the action a step asks for. The steps run in order: 0 mode select, 1 packs, 2 levels,
 * 3 and 4 the two cards of a pair, 5 the draw pile, 6 undo, 7 joker, 8 the rest of the level, 9
 * the finish panel. After that no step is current and the passed flag is saved with the player.
 * Two further tests skip the tutorial through its question window and start with a player who has
 * already passed it.
 */
#include "tests/flow/board_flow.h"

#include <fstream>
#include <sstream>

#include "engine/gui/tutorial_sequence.h"
#include "engine/gui/tutorial_step.h"
#include "game/logic/card.h"
#include "game/logic/card_pile.h"
#include "game/logic/cards_deck.h"
#include "game/logic/deck.h"
#include "game/logic/game_board.h"
#include "game/logic/gameplay.h"
#include "game/logic/pack_list.h"
#include "game/logic/player.h"
#include "game/logic/tutorial_object.h"
#include "game/screens/levels_window.h"
#include "game/screens/packs_window.h"
#include "tests/support/card_choice.h"

namespace
{

// A new player led through the sample tutorial by clicks: every step opens
// and completes on the texts its file names, and what a step does not
// allow does nothing.
class TutorialFlow : public BoardFlow
{
  protected:
    // The flag is set before the base SetUp runs, so that it is in place when the fixture prepares
    // the game.
    void SetUp() override
    {
        m_keepTutorial = true;
        FlowRun::SetUp();
    }

    KCTutorialSequence* tutorial() { return gGameContext::getTutorial(); }

    // Returns the raw text of the player file, so the tests check what was really written to disk.
    // A file that cannot be opened gives an empty text, and the search for the flag then fails.
    // XDG_DATA_HOME must be set, as a string cannot be built from null.
    static std::string savedPlayers()
    {
        std::ifstream file(std::string(getenv("XDG_DATA_HOME")) +
                           "/Mevralt Studio/Mevralt Pairs/players.xml");
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }
    int step() { return tutorial()->getCurrentIndex(); }

    // Passes its own limit of 60 * 20 = 1200 to the wait, because a step may start only after
    // windows or card flights have finished.
    bool stepRuns(int index)
    {
        return until([&] { return step() == index; }, 60 * 20);
    }

    // Waits until the board can take the next click: no cards in flight, input unlocked and no
    // score window. A poll that closed a trophy popup counts as not idle, so the state is judged
    // again on the next one. The finish window also ends the wait, since no move follows it.
    bool idle()
    {
        return until(
            [&]
            {
                if (closeTrophyPopup())
                    return false;
                return isShown("gameplay_finish") ||
                       (!board().flightsBusy() && !gGameContext::isInputLocked() &&
                        !isShown("gameplay_score"));
            },
            60 * 20);
    }

    // The rating is 0 for any two cards, so no pair is preferred over another. Callers check the
    // first pointer for null, which means there is no pair to play.
    std::pair<gcCard*, gcCard*> anyPair()
    {
        return bestPair(reachableCards(board()), board().deck(),
                        [](const gcCard*, const gcCard*) { return 0; });
    }

    // Title, mode select, the first pack and its first level, each led by
    // its step.
    void reachTheFirstLevel()
    {
        load();
        ASSERT_NE(gGameContext::getCurrentPlayer(), nullptr);
        ASSERT_FALSE(gGameContext::getCurrentPlayer()->m_passedTutorial);
        ASSERT_TRUE(shownAndIdle("title"));
        ASSERT_TRUE(shownAndIdle("title_top"));
        clickWidget("title", 1);
        ASSERT_TRUE(shownAndIdle("mode_select"));
        ASSERT_EQ(step(), 0);
        KCGuiRoot* mode = windows()->find("mode_select")->getGuiRoot();
        // The first step leaves widget 2 as the way on, so widgets 1 and 3 must be off until it
        // completes.
        EXPECT_FALSE(mode->findById(3)->isEnabled()) << "hard mode is off while the first step runs";
        EXPECT_FALSE(mode->findById(1)->isEnabled());

        clickWidget("mode_select", 2);
        ASSERT_TRUE(shownAndIdle("packs"));
        ASSERT_TRUE(stepRuns(1));
        EXPECT_TRUE(mode->findById(3)->isEnabled()) << "the completed step gives its widgets back";
        KCGuiRoot* packs = windows()->find("packs")->getGuiRoot();
        EXPECT_FALSE(packs->findById(20)->isVisible()) << "the page number is hidden";
        clickWidget("packs", 1);
        // Nothing should change after the click on back, so the test lets frames pass before it
        // looks at the window again.
        frames(30);
        EXPECT_TRUE(isShown("packs")) << "back is disabled while the step runs";

        auto* packWindow = dynamic_cast<gcWindow_Pack*>(windows()->find("packs"));
        ASSERT_NE(packWindow, nullptr);
        // The pack is clicked at the centre of its first item on screen, as a player would do it,
        // and not through a widget id.
        const KES::KS_POINT packAt = centre(packWindow->getPages().getItems()[0]->getTopWidget());
        clickAt(packAt.x, packAt.y);
        ASSERT_TRUE(shownAndIdle("levels"));
        // The black screen must be gone as well before the click on the level.
        ASSERT_TRUE(hidden("window_black_screen"));
        ASSERT_TRUE(stepRuns(2));
        EXPECT_TRUE(packs->findById(20)->isVisible());
        auto* levels = dynamic_cast<SG_WINDOW_LEVEL*>(windows()->find("levels"));
        ASSERT_NE(levels, nullptr);
        const KES::KS_POINT levelAt = centre(levels->getShownGrid()->getItems()[0]->getTopWidget());
        clickAt(levelAt.x, levelAt.y);
        ASSERT_TRUE(until([&] { return game()->getGameplay()->isLevelLoaded(); }));
        ASSERT_TRUE(stepRuns(3));
        ASSERT_TRUE(idle());
    }
};

TEST_F(TutorialFlow, ANewPlayerIsLedThroughEveryStep)
{
    reachTheFirstLevel();
    // A failed ASSERT inside the helper leaves only the helper, so the test has to stop itself
    // here instead of playing on without a level.
    if (HasFatalFailure())
        return;
    // The size of the draw pile is kept to show that the click drew nothing: the count must be the
    // same 30 frames later.
    const size_t pile = board().cardsDeck().addPile().count();
    clickAddPile();
    frames(30);
    EXPECT_EQ(board().cardsDeck().addPile().count(), pile) << "the draw pile is not part of this step";

    const std::pair<gcCard*, gcCard*> pair = anyPair();
    ASSERT_NE(pair.first, nullptr);
    // The pair is clicked in two parts because each card completes a step of its own: the first
    // ends step 3, the second step 4.
    clickCard(pair.first);
    ASSERT_TRUE(stepRuns(4));
    clickCard(pair.second);
    ASSERT_TRUE(stepRuns(5));
    ASSERT_TRUE(idle());

    // Only the draw pile now: a click on a card does nothing.
    const std::pair<gcCard*, gcCard*> other = anyPair();
    // The board may have no pair at this point, and then there is no card to try.
    if (other.first)
    {
        clickCard(other.first);
        frames(10);
        EXPECT_EQ(board().deck().getSelected(), nullptr);
    }
    clickAddPile();
    ASSERT_TRUE(stepRuns(6));
    ASSERT_TRUE(idle());

    clickWidgetOf(game()->getGameplay()->hud(), "HUD_buttons", 1); // undo
    ASSERT_TRUE(stepRuns(7));
    ASSERT_TRUE(idle());
    // Without a joker in stock the click below could not complete the step, so this precondition
    // is checked first.
    ASSERT_GT(gGameContext::getCurrentPlayer()->getProperty("player_joker_amount"), 0);
    clickWidgetOf(game()->getGameplay()->hud(), "HUD_buttons", 2); // joker
    const std::vector<gcCard*> open = reachableCards(board());
    ASSERT_FALSE(open.empty());
    clickCard(open.front());
    ASSERT_TRUE(stepRuns(8));

    // The rest of the level, played until the finish panel.
    for (int moves = 0; moves < 400 && step() == 8; ++moves)
    {
        ASSERT_TRUE(idle());
        const std::pair<gcCard*, gcCard*> next = anyPair();
        if (next.first)
        {
            clickCard(next.first);
            clickCard(next.second);
        }
        else
            clickAddPile();
        // Gives the clicks a few frames to take effect before idle() judges the board; otherwise
        // it could still see the state from before the move.
        frames(4);
    }
    // Trophies earned at the level's end pop up before the panel.
    ASSERT_TRUE(until(
        [&]
        {
            closeTrophyPopup();
            KCWindow* finish = windows()->find("gameplay_finish");
            return finish != nullptr && finish->isShown() && !finish->isBusy();
        }));
    ASSERT_TRUE(stepRuns(9));
    clickWidget("gameplay_finish", 3);
    ASSERT_TRUE(until([&] { return gGameContext::getCurrentPlayer()->m_passedTutorial; }));
    // With the last step done there is no current step, and the flag must also have reached the
    // player file, not just the player in memory.
    EXPECT_EQ(tutorial()->getCurrentStep(), nullptr);

    EXPECT_NE(savedPlayers().find("passed_tutorial=\"true\""), std::string::npos) << savedPlayers();
}

TEST_F(TutorialFlow, SkipAsksFirstNoKeepsTheStepYesEndsAndSavesIt)
{
    load();
    ASSERT_TRUE(shownAndIdle("title"));
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", 1);
    ASSERT_TRUE(shownAndIdle("mode_select"));
    ASSERT_TRUE(stepRuns(0));
    KCGuiRoot* mode = windows()->find("mode_select")->getGuiRoot();
    // The position is taken once and used for both clicks, which works because answering no leaves
    // the same step on screen.
    const KES::KS_POINT skip =
        centre(tutorial()->getCurrentStep()->getGui().findById(KCTutorialStep::kSkipButtonId));

    clickAt(skip.x, skip.y);
    ASSERT_TRUE(shownAndIdle(gcTutorialObject::kSkipWindow));
    // While the question is up the tutorial is suspended and not ended, so a no can go on with the
    // same step index.
    EXPECT_TRUE(tutorial()->isSuspended());
    clickWidget(gcTutorialObject::kSkipWindow, 4); // no
    ASSERT_TRUE(hidden(gcTutorialObject::kSkipWindow));
    EXPECT_FALSE(tutorial()->isSuspended());
    EXPECT_EQ(step(), 0) << "the same step goes on";
    EXPECT_FALSE(gGameContext::getCurrentPlayer()->m_passedTutorial);
    EXPECT_FALSE(mode->findById(3)->isEnabled());

    clickAt(skip.x, skip.y);
    ASSERT_TRUE(shownAndIdle(gcTutorialObject::kSkipWindow));
    clickWidget(gcTutorialObject::kSkipWindow, 3); // yes
    ASSERT_TRUE(hidden(gcTutorialObject::kSkipWindow));
    EXPECT_TRUE(gGameContext::getCurrentPlayer()->m_passedTutorial);
    EXPECT_EQ(tutorial()->getCurrentStep(), nullptr);
    EXPECT_FALSE(tutorial()->isSuspended());
    EXPECT_TRUE(mode->findById(3)->isEnabled()) << "the ended step gives its widgets back";
    EXPECT_NE(savedPlayers().find("passed_tutorial=\"true\""), std::string::npos);

    // Once skipped, nothing starts again.
    clickWidget("mode_select", 2);
    ASSERT_TRUE(shownAndIdle("packs"));
    // A step that started again would need a moment to appear, so frames pass before the check.
    // Paging must be on as well.
    frames(30);
    EXPECT_EQ(tutorial()->getCurrentStep(), nullptr);
    EXPECT_TRUE(dynamic_cast<gcWindow_Pack*>(windows()->find("packs"))->getPages().isPagingEnabled());
}

// A player saved with the tutorial passed, as the first run left it.
TEST_F(TutorialFlow, ASecondRunShowsNoTutorial)
{
    const std::string folder = std::string(getenv("XDG_DATA_HOME")) + "/Mevralt Studio/Mevralt Pairs";
    ASSERT_EQ(std::system(("mkdir -p '" + folder + "'").c_str()), 0);
    // The file must be complete before load() reads it. The temporary stream is destroyed at the
    // end of this statement, which writes and closes it.
    std::ofstream(folder + "/players.xml")
        << "<?xml version=\"1.0\"?>\n<Players current=\"Ann\">\n"
           "<player name=\"Ann\" sound_volume=\"50\" music_volume=\"50\" passed_tutorial=\"true\" "
           "game_cursor=\"true\" difficulty=\"0\"><playeritems /><packs><packs_easy>"
           "<pack name=\"pack01\" last_level=\"-1\"><level is_open=\"true\" /></pack>"
           "</packs_easy><packs_hard /></packs></player>\n</Players>\n";
    load();
    ASSERT_NE(gGameContext::getCurrentPlayer(), nullptr);
    // The name proves that the game read the file written above; a newly made player would not
    // show what the saved flag does.
    ASSERT_EQ(gGameContext::getCurrentPlayer()->getName(), L"Ann");
    ASSERT_TRUE(shownAndIdle("title"));
    ASSERT_TRUE(shownAndIdle("title_top"));
    clickWidget("title", 1);
    ASSERT_TRUE(shownAndIdle("mode_select"));
    frames(30);
    EXPECT_EQ(tutorial()->getCurrentStep(), nullptr);
    EXPECT_TRUE(windows()->find("mode_select")->getGuiRoot()->findById(3)->isEnabled());
}

} // namespace
