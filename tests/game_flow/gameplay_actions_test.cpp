/*
 * Drives the running game through its named actions and injected clicks, and checks how the pause
 * count, joker, windows, current level and undo stock respond. Each test fills m_script and then
 * calls run(), whose frame loop takes one step at a time once the board is idle. A click is only
 * queued, so its effect is checked in the step after the one that made it.
 */
#include "tests/game_flow/game_harness.h"

namespace flowtest
{
namespace
{

class GameplayActions : public GameHarness
{
  protected:
    // A skip raised during SetUp keeps the test body from running, so the tests need no check of
    // their own for a prepared game.
    void SetUp() override { prepareOrSkip("pairs", "Pack01/level01.xml"); }

    int action(const std::string& name) { return gGameContext::getGame()->doAction(name); }

    // Returns the first match in draw order, or null when no card is open, present and face up.
    // clickCard dereferences its argument, so callers need a board that has such a card.
    gcCard* openBoardCard()
    {
        for (gcCard* c : board().drawList())
            if (c->isOpen() && !c->isRemoved() && c->isFaceShowing())
                return c;
        return nullptr;
    }

    static void onSelected(void* self, gcCard*) { ++static_cast<GameplayActions*>(self)->m_selected; }

    KES::gListener m_probe;
    int m_selected = 0;
};

TEST_F(GameplayActions, PauseBlocksTheBoardAndNeverCountsBelowZero)
{
    m_script = {
        [&]
        {
            bindGameEvent<kEventCardSelected>(m_probe, this, &GameplayActions::onSelected);
            gGameContext::getEventDispatcher()->addListener(&m_probe);
            action("level_pause");
            EXPECT_EQ(gameplay().getPauseCount(), 1);
            // clickAt sets m_wait to 2, so two frames pass before the next step can run and read
            // m_selected.
            clickCard(openBoardCard());
            return true;
        },
        [&]
        {
            EXPECT_EQ(m_selected, 0) << "a paused level takes no click";
            action("level_resume");
            EXPECT_EQ(gameplay().getPauseCount(), 0);
            clickCard(openBoardCard());
            return true;
        },
        [&]
        {
            EXPECT_EQ(m_selected, 1);
            // Starts the next click from an empty selection, so a count that stays at 1 can be put
            // down to the pause.
            board().deck().clearSelection();
            // A resume that no pause came before (the finish panel sends
            // them) keeps the count at 0, so the next pause still pauses.
            action("level_resume");
            EXPECT_EQ(gameplay().getPauseCount(), 0);
            action("level_pause");
            EXPECT_EQ(gameplay().getPauseCount(), 1);
            clickCard(openBoardCard());
            return true;
        },
        [&]
        {
            EXPECT_EQ(m_selected, 1);
            action("level_resume");
            return true;
        },
    };
    run();
}

TEST_F(GameplayActions, JokersArmOnlyWhenThePlayerHasOne)
{
    // Shared by both steps, which run in different frames; the reference capture stays valid
    // because run() returns before this local goes away.
    gcCard* target = nullptr;
    m_script = {
        [&]
        {
            profile().setProperty("player_joker_amount", 0);
            action("level_use_joker");
            EXPECT_FALSE(gameplay().isJokerArmed());
            profile().setProperty("player_joker_amount", 1);
            action("level_use_joker");
            EXPECT_TRUE(gameplay().isJokerArmed());
            target = openBoardCard();
            clickCard(target);
            return true;
        },
        [&]
        {
            EXPECT_FALSE(gameplay().isJokerArmed());
            EXPECT_TRUE(target->isJoker()) << "the selected card became the joker";
            EXPECT_EQ(profile().getProperty("player_joker_amount"), 0);
            EXPECT_EQ(profile().getProperty("player_joker_counter"), 1);
            // The counts cover the whole script: the refused attempt with no jokers adds to
            // neither, and the armed one adds 1 to each.
            EXPECT_EQ(gameplay().getValues().getInt("actions"), 1);
            return true;
        },
    };
    run();
}

TEST_F(GameplayActions, ActionNamesAndPrefixes)
{
    m_script = {
        [&]
        {
            // The rows depend on their order, as the pause count carries over: level_pause raises
            // it to 1, levelpause and level leave it there instead of making it 2, and
            // level_resume brings it back to 0 for the rest.
            struct Case
            {
                const char* action;
                int pauseCount;
            } cases[] = {
                {"level_pause", 1}, {"levelpause", 1}, {"level", 1},   {"level_resume", 0},
                {"buy", 0},         {"bu", 0},         {"unknown", 0}, {"level_nothing_known", 0},
            };
            for (const Case& c : cases)
            {
                // The result is 0 for known and unknown names alike, so only the pause count shows
                // whether a name took effect.
                EXPECT_EQ(action(c.action), 0) << c.action;
                EXPECT_EQ(gameplay().getPauseCount(), c.pauseCount) << c.action;
            }
            KCWindowManager* windows = gGameContext::getWindowManager();
            action("level_open gameplay_pause extra");
            EXPECT_EQ(windows->findOpen("gameplay_pause"), nullptr) << "three pieces open nothing";
            action("level_open gameplay_pause");
            EXPECT_NE(windows->findOpen("gameplay_pause"), nullptr);
            return true;
        },
    };
    run();
}

TEST_F(GameplayActions, NextLevelOnThePacksLastLevelGoesToTheLevels)
{
    m_script = {
        [&]
        {
            EXPECT_TRUE(gGameContext::getGame()->playLevel(4, "pack01"));
            return true;
        },
        [&]
        {
            action("level_next_level");
            return true;
        },
        [&]
        {
            // Returning false repeats this step on later idle frames until the level is unloaded;
            // kFrameLimit, 10800 frames, ends the wait with a failure.
            if (gameplay().isLevelLoaded())
                return false;
            EXPECT_EQ(gGameContext::getPackList()->getCurrentLevel(), 4);
            EXPECT_NE(gGameContext::getWindowManager()->find("levels"), nullptr);
            EXPECT_TRUE(gGameContext::getWindowManager()->find("levels")->isShown());
            return true;
        },
    };
    run();
}

TEST_F(GameplayActions, PlayLevelGivesATutorialPlayerOneUndo)
{
    m_script = {
        [&]
        {
            // Undos are raised to a minimum of one, not added to: 0 becomes 1, while 1 and 3 stay.
            // A player past the tutorial keeps 0.
            struct Case
            {
                bool passed;
                int undos;
                int after;
            } cases[] = {{false, 0, 1}, {false, 1, 1}, {false, 3, 3}, {true, 0, 0}};
            for (const Case& c : cases)
            {
                // Set for each row because prepare() makes new profiles start with the tutorial
                // passed.
                profile().m_passedTutorial = c.passed;
                profile().setProperty("player_undo_amount", c.undos);
                EXPECT_TRUE(gGameContext::getGame()->playLevel(0, "pack01"));
                EXPECT_EQ(profile().getProperty("player_undo_amount"), c.after) << c.passed << " " << c.undos;
            }
            return true;
        },
    };
    run();
}

} // namespace
} // namespace flowtest
