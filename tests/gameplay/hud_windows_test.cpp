/*
 * Sends game events to HUD windows and checks the counters, labels, bars and animations they show.
 * A test builds a window from inline XML through the factory, sends events on a dispatcher that
 * the fixture has put into the game context, and then reads the window's state. Effects that take
 * time are advanced by runBots, which updates the windows with a fixed frame time, so no result
 * depends on the clock. Windows and cards live until TearDown, so a window made earlier in a test
 * still exists when later events go out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <pugixml.hpp>
#include <string>

#include "engine/core/event_dispatcher.h"
#include "engine/core/lifecycle.h"
#include "engine/data/plist.h"
#include "engine/graphics/animation.h"
#include "engine/gui/image.h"
#include "engine/gui/label.h"
#include "engine/gui/progress_bar.h"
#include "engine/gui/window.h"
#include "game/logic/card.h"
#include "game/logic/card_sheet.h"
#include "game/logic/deck.h"
#include "game/logic/game_context.h"
#include "game/logic/game_context_state.h"
#include "game/logic/game_events.h"
#include "game/screens/hud_base.h"
#include "game/screens/hud_counter.h"
#include "game/screens/hud_factory.h"
#include "game/screens/hud_level_progress.h"

namespace
{

// HUD windows made by the factory from inline documents, hearing the game
// context's dispatcher; clicks' actions are collected instead of run.
class HudWindowsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        m_oldDispatcher = gContextState::get().eventDispatcher;
        // The swap comes before a test makes its windows, so they find this dispatcher in the
        // context and not the one that was there.
        gContextState::get().eventDispatcher = &m_dispatcher;
        // The sink is called with a plain void pointer, so the lambda captures nothing and gets
        // the fixture back through self.
        gcHUD_Base::setActionSink(this, [](void* self, const std::string& action)
                                  { static_cast<HudWindowsTest*>(self)->m_actions.push_back(action); });
        m_sheet.reset(new gcCardSheet);
        m_deck.reset(new gcDeck(m_sheet.get(), gcDeck::kPairsRule));
    }

    void TearDown() override
    {
        // The sink holds a raw pointer to this fixture. Left in place, an action run after the
        // test would write into a destroyed object.
        gcHUD_Base::setActionSink(nullptr, nullptr);
        // The windows go first, while the dispatcher they were made with is still in the context
        // and the cards sent to them still exist.
        m_windows.clear();
        m_cards.clear();
        gContextState::get().eventDispatcher = m_oldDispatcher;
    }

    // Builds a window from XML text and returns it as a T. The pointer is borrowed: m_windows owns
    // the window until TearDown. Null means that the factory refused the document or that the
    // window is of another type; in the second case the window is kept all the same.
    template <class T> T* make(const std::string& xml)
    {
        // The parsed document dies when make returns, so a window has to take what it needs from
        // the nodes while it is being created.
        pugi::xml_document document;
        EXPECT_TRUE(document.load_string(xml.c_str())) << xml;
        KCWindow* window = createHudWindow(document);
        if (window == nullptr)
            return nullptr;
        m_windows.emplace_back(window);
        return dynamic_cast<T*>(window);
    }

    // Makes a card whose isSpecial flag decides whether the progress windows count it as a target.
    // m_cards keeps it until TearDown, so the pointer put into an event stays valid for the rest
    // of the test.
    gcCard* card(bool special)
    {
        m_cards.emplace_back(new gcCard(m_sheet.get(), m_deck.get()));
        m_cards.back()->info().isSpecial = special;
        return m_cards.back().get();
    }

    void setMoney(int value)
    {
        // The value is stored before the event goes out, because the event carries the plist and
        // listeners read the new amount from it. The old amount is not sent, so a window that
        // shows gains has to remember it.
        m_player.setInt("player_money", value);
        m_dispatcher.sendNamePlist(kEventPropertyChanged, "player_money", &m_player);
    }

    // Plays the given time in steps of 0.05 seconds, updating every window in m_windows at each
    // step; 0.75 seconds is about 15 updates. gFrameTime is global, so its old value is put back
    // at the end.
    void runBots(float seconds)
    {
        const float old = gFrameTime;
        gFrameTime = 0.05f;
        for (float t = 0.0f; t < seconds; t += gFrameTime)
            for (auto& window : m_windows)
                window->update();
        gFrameTime = old;
    }

    // Declared before the windows, so it is destroyed after them even if TearDown did not empty
    // the list.
    KCEventDispatcher m_dispatcher;
    KCEventDispatcher* m_oldDispatcher = nullptr;
    std::vector<std::unique_ptr<KCWindow>> m_windows;
    std::unique_ptr<gcCardSheet> m_sheet;
    std::unique_ptr<gcDeck> m_deck;
    // Cards are built with raw pointers to the sheet and the deck. Declared after both, they are
    // also destroyed before both.
    std::vector<std::unique_ptr<gcCard>> m_cards;
    std::vector<std::string> m_actions;
    KES::gPlist m_player;
};

// A counter that both shows player_money in widget 2 and flies its gains for half a second over a
// shift of 40 down. Widget 5 is listed twice on purpose: each entry adds an action, and their
// order in the document is the order in which they run.
const char* const kCounter = R"(
<window _type="HUD_COUNTER" _name="HUD_money">
  <GUI>
    <WLABEL ID="2" FONT="f" FONT_TEXTURE="t" TEXT="0"><POSITION>100 30</POSITION></WLABEL>
    <WLABEL ID="4" FONT="f" FONT_TEXTURE="t" TEXT="+0"><POSITION>100 60</POSITION></WLABEL>
    <BUTTON5 ID="5" TEXTURE="b"/>
  </GUI>
  <settings>
    <elements>
      <element id="2"><p key="link" value="player_money"/></element>
      <element id="5"><p key="action" value="level_undo"/></element>
      <element id="5"><p key="action" value="level_pause"/></element>
    </elements>
    <properties>
      <p key="effect_link" value="player_money"/>
      <p key="effect_time" value="0.5"/>
      <p key="effect_shift" value="0 40"/>
      <p key="effect_color_start" value="FFFF0000"/>
      <p key="effect_color_end" value="0000FF00"/>
    </properties>
  </settings>
</window>)";

// The type has to match exactly, including case and the spelling HUD_MULTIPLER. The documents have
// neither a GUI nor a settings node, so each accepted type must also cope without them.
TEST_F(HudWindowsTest, FactoryMakesTheSixTypesAndNothingElse)
{
    struct Case
    {
        const char* type;
        bool made;
    } cases[] = {
        {"SG_HUD_BASE", true},
        {"SG_HUD_LEVEL_PROGRESS", true},
        {"HUD_MULTIPLER", true},
        {"SG_HUD_LEVEL_PROGRESS_BOWLING", true},
        {"HUD_LEVEL_PROGRESS_BONUS", true},
        {"HUD_COUNTER", true},
        {"HUD_MULTIPLIER", false},
        {"sg_hud_base", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        const std::string xml = std::string("<window _type=\"") + c.type + "\" _name=\"w\"/>";
        // With T as KCWindow the cast in make cannot fail, so null here means that the factory
        // refused the document.
        KCWindow* window = make<KCWindow>(xml);
        EXPECT_EQ(window != nullptr, c.made) << c.type;
        if (window != nullptr)
        {
            EXPECT_EQ(window->getName(), "w");
        }
    }
    EXPECT_EQ(make<KCWindow>("<window _type=\"SG_HUD_BASE\"/>"), nullptr) << "no name";
    EXPECT_EQ(make<KCWindow>("<window _name=\"w\"/>"), nullptr) << "no type";
}

TEST_F(HudWindowsTest, CounterFliesTheGainOnlyFromTheSecondChange)
{
    auto* counter = make<gcHUD_Counter>(kCounter);
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->flyLabel(), nullptr);
    EXPECT_FALSE(counter->flyLabel()->isVisible()) << "hidden until a gain flies";
    EXPECT_FLOAT_EQ(counter->flyEnd().y, counter->flyStart().y + 40.0f);
    EXPECT_FLOAT_EQ(counter->flyTime(), 0.5f);
    // A counter that is not shown flies nothing, so this has to come before the money changes.
    counter->show(true);

    // The first amount only gives the counter something to compare with. Otherwise a player's
    // whole balance would fly as a gain when the window first hears of it.
    setMoney(50);
    EXPECT_TRUE(counter->flyQueue().empty()) << "no gain from 0";
    // 80 - 50 gives "+30". The text stays at the front of the queue while it flies, and the label
    // is visible at once, before any update.
    setMoney(80);
    ASSERT_EQ(counter->flyQueue().size(), 1u);
    EXPECT_EQ(counter->flyQueue().front(), L"+30");
    EXPECT_TRUE(counter->flyLabel()->isVisible());
    auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(counter->widget(2));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getText(), L"80") << "the link rule ran too";

    // No time has passed since the gain, so the one entry left is still "+30".
    setMoney(70);
    EXPECT_EQ(counter->flyQueue().size(), 1u) << "a loss flies nothing";
}

TEST_F(HudWindowsTest, CounterQueuesGainsThatComeWhileOneFlies)
{
    auto* counter = make<gcHUD_Counter>(kCounter);
    ASSERT_NE(counter, nullptr);
    counter->show(true);
    // The 10 is the starting amount. The gains after it are 20 - 10, 35 - 20 and 60 - 35, queued
    // one by one and not added together.
    setMoney(10);
    setMoney(20);
    setMoney(35);
    setMoney(60);
    ASSERT_EQ(counter->flyQueue().size(), 3u);
    EXPECT_EQ(counter->flyQueue()[0], L"+10");
    EXPECT_EQ(counter->flyQueue()[1], L"+15");
    EXPECT_EQ(counter->flyQueue()[2], L"+25");
    // One flight takes 0.5 seconds, so after 0.75 the first has landed and "+15" is under way with
    // "+25" waiting. The 2 seconds that follow are more than both need.
    runBots(0.75f);
    EXPECT_EQ(counter->flyQueue().size(), 2u) << "the first landed, the next one flies";
    runBots(2.0f);
    EXPECT_TRUE(counter->flyQueue().empty());
    EXPECT_FALSE(counter->flyLabel()->isVisible());
}

// show is not called here. The change from 10 to 50 would fly "+40" on a shown counter; a hidden
// one drops it and does not save it for later, but its linked label still follows the amount.
TEST_F(HudWindowsTest, HiddenCounterFollowsValuesButFliesNothing)
{
    auto* counter = make<gcHUD_Counter>(kCounter);
    ASSERT_NE(counter, nullptr);
    setMoney(10);
    setMoney(50);
    EXPECT_TRUE(counter->flyQueue().empty());
    auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(counter->widget(2));
    EXPECT_EQ(label->getText(), L"50");
}

TEST_F(HudWindowsTest, ClickRunsEveryActionOfTheWidgetInOrder)
{
    auto* counter = make<gcHUD_Counter>(kCounter);
    ASSERT_NE(counter, nullptr);
    counter->runActionsFor(5);
    EXPECT_EQ(m_actions, (std::vector<std::string>{"level_undo", "level_pause"}));
    m_actions.clear();
    // Widget 2 has a link but no action, so nothing may reach the sink.
    counter->runActionsFor(2);
    EXPECT_TRUE(m_actions.empty());
}

TEST_F(HudWindowsTest, LevelProgressCountsTargetCards)
{
    auto* progress = make<gcHUD_LevelProgress>(R"(
<window _type="SG_HUD_LEVEL_PROGRESS" _name="HUD_progress">
  <GUI><WLABEL ID="2" FONT="f" FONT_TEXTURE="t" TEXT="0"/></GUI>
</window>)");
    ASSERT_NE(progress, nullptr);
    auto* label = dynamic_cast<KES::KC_GUI_WLABEL*>(progress->widget(2));
    ASSERT_NE(label, nullptr);
    // The counter adds the special cards of each pair, so the three pairs below give 2, then 2 +
    // 1, then 3 + 0.
    m_dispatcher.send(kEventLevelStarted);
    m_dispatcher.sendCardPair(kEventPairRemoved, card(true), card(true));
    m_dispatcher.sendCardPair(kEventPairRemoved, card(false), card(true));
    m_dispatcher.sendCardPair(kEventPairRemoved, card(false), card(false));
    EXPECT_EQ(progress->counter(), 3);
    // The undone pair takes one target off and the special card sent to the open pile puts one
    // back, so the count is 3 again; the plain card changes nothing. The cards are new ones, so
    // the count has to follow the flag and not remember which cards were taken.
    m_dispatcher.sendCardPair(kEventPairRestored, card(false), card(true));
    m_dispatcher.sendCard(kEventCardToOpenPile, card(true));
    m_dispatcher.sendCard(kEventCardToOpenPile, card(false));
    EXPECT_EQ(progress->counter(), 3);
    m_dispatcher.sendCard(kEventOpenPileCardRestored, card(true));
    EXPECT_EQ(progress->counter(), 2);
    EXPECT_EQ(label->getText(), L"2");
    m_dispatcher.send(kEventLevelStarted);
    EXPECT_EQ(progress->counter(), 0);
    EXPECT_EQ(label->getText(), L"0");
}

TEST_F(HudWindowsTest, LevelProgressStarEmptiesWhenTheCountIsBackToNothing)
{
    auto* progress = make<gcHUD_LevelProgress>(R"(
<window _type="SG_HUD_LEVEL_PROGRESS" _name="HUD_progress">
  <GUI><IMAGE ID="1"><FILE>s.png</FILE><ANIMATION frames="8" grid="8 1" fps="0" loop="false"/></IMAGE>
    <WLABEL ID="2" FONT="f" FONT_TEXTURE="t" TEXT="0"/></GUI>
</window>)");
    ASSERT_NE(progress, nullptr);
    progress->open();
    auto* image = dynamic_cast<KES::KC_GUI_IMAGE*>(progress->widget(1));
    ASSERT_NE(image, nullptr);
    KES::G_ANIMATION* star = image->getAnimation();
    ASSERT_NE(star, nullptr);
    m_dispatcher.send(kEventLevelStarted);
    // A target taken lights the star; the star is drawn on a later frame.
    m_dispatcher.sendCardPair(kEventPairRemoved, card(true), card(false));
    EXPECT_TRUE(star->m_playing);
    // Stands in for the frames that would have been drawn: 7 is the last of the 8. Without it the
    // frame might still be 0, and the check for an emptied star would prove nothing.
    star->setFrame(7);
    // Undone: the count shows 0 and the star is empty again.
    m_dispatcher.sendCardPair(kEventPairRestored, card(true), card(false));
    EXPECT_EQ(progress->counter(), 0);
    EXPECT_FALSE(star->m_playing);
    EXPECT_EQ(star->m_frame, 0);
}

// throws holds the targets taken with each ball, the last entry being the current ball. A new
// level starts it as {0}, two targets make it {2}, and the exhausted deck opens the next entry,
// which the third target raises to give {2, 1}.
TEST_F(HudWindowsTest, BowlingDisplayKeepsTheBallsOfTheFrame)
{
    auto* bowling = make<gcHUD_LevelProgress_Bowling>(
        R"(<window _type="SG_HUD_LEVEL_PROGRESS_BOWLING" _name="HUD_bowling"><settings score_shift="48 0">)"
        R"(<elements><element id="2"><p key="action" value="level_undo"/></element></elements></settings></window>)");
    ASSERT_NE(bowling, nullptr);
    m_dispatcher.send(kEventLevelStarted);
    m_dispatcher.sendCardPair(kEventPairRemoved, card(true), card(false));
    m_dispatcher.sendCardPair(kEventPairRemoved, card(false), card(true));
    m_dispatcher.send(kEventAddDeckExhausted);
    m_dispatcher.sendCardPair(kEventPairRemoved, card(true), card(false));
    EXPECT_EQ(bowling->throws(), (std::vector<int>{2, 1}));
    // Undoing lowers the current ball to 0 but does not remove its entry, because the deck that
    // opened it is still used up.
    m_dispatcher.sendCardPair(kEventPairRestored, card(true), card(false));
    EXPECT_EQ(bowling->throws(), (std::vector<int>{2, 0}));
    m_dispatcher.send(kEventLevelStarted);
    EXPECT_EQ(bowling->throws(), (std::vector<int>{0}));
    // The settings do give element 2 an action, yet this window type passes none to the sink.
    bowling->runActionsFor(2);
    EXPECT_TRUE(m_actions.empty());
}

// Adds a ready-made bonus bar and a record of the payouts. With max_point 10 each point is worth
// 10 percent, a streak has to be longer than save_point 3 to survive a take, and a full bar pays
// 25.
class BonusBarTest : public HudWindowsTest
{
  protected:
    gcHUD_LevelProgress_Bonus* bar(const std::string& fillTime = "0.5")
    {
        // fillTime is spliced in as text, so tests can also pass values that are not numbers.
        auto* bonus = make<gcHUD_LevelProgress_Bonus>(R"(
<window _type="HUD_LEVEL_PROGRESS_BONUS" _name="HUD_bonus">
  <GUI><WLABEL ID="0" FONT="f" FONT_TEXTURE="t" TEXT="0"/><WLABEL ID="1" FONT="f" FONT_TEXTURE="t" TEXT="0"/>
    <PROGRESS_BAR ID="2" TEXTURE="bar.png"/></GUI>
  <settings>
    <p key="max_point" value="10"/><p key="save_point" value="3"/><p key="bonus" value="25"/>
    <p key="fill_time" value=")" + fillTime + R"("/>
  </settings>
</window>)");
        // A test may call bar several times, but the payout listener is bound and added only once.
        if (!m_probeAdded)
        {
            // The plus sign turns the lambda into a plain function pointer, which is possible
            // because it captures nothing.
            bindGameEvent<kEventBonusPoints>(
                m_probe, this,
                +[](void* self, unsigned amount)
                { static_cast<BonusBarTest*>(self)->m_bonuses.push_back(amount); });
            m_dispatcher.addListener(&m_probe);
            m_probeAdded = true;
        }
        if (bonus != nullptr)
            bonus->levelStarted();
        return bonus;
    }

    // The pairs are plain on purpose: this bar counts pairs taken and needs no targets.
    void pairs(int n)
    {
        for (int i = 0; i < n; ++i)
            m_dispatcher.sendCardPair(kEventPairRemoved, card(false), card(false));
    }

    KES::gListener m_probe;
    bool m_probeAdded = false;
    std::vector<unsigned> m_bonuses;
};

TEST_F(BonusBarTest, AShortStreakIsLostAtATakeALongOneSurvives)
{
    // A streak equal to save_point is lost and the first one above it is kept, so 3 leaves 0
    // points and 4 leaves 4. An empty streak has its own case because it must still be written to
    // the history.
    struct Case
    {
        int streak;
        int pointsAfterTake;
    } cases[] = {{3, 0}, {4, 4}, {0, 0}};
    for (const Case& c : cases)
    {
        // Each case gets a fresh bar. Those from earlier cases still exist, so only the new one is
        // read.
        gcHUD_LevelProgress_Bonus* bonus = bar();
        ASSERT_NE(bonus, nullptr);
        pairs(c.streak);
        m_dispatcher.send(kEventAddDeckTakeBegins);
        EXPECT_EQ(bonus->points(), c.pointsAfterTake) << c.streak;
        EXPECT_EQ(bonus->pending(), 0) << c.streak;
        EXPECT_FLOAT_EQ(bonus->targetPercent(), float(c.pointsAfterTake) * 10.0f) << c.streak;
        // The history records the length even of a lost streak; undoing the take needs it to give
        // the points back.
        EXPECT_EQ(bonus->history().back(), c.streak);
    }
}

// Undo has to tell a lost streak from a kept one. The lost 3 are added back to 0 points, while the
// kept 4 are already among the points and only become pending again; adding them too would give 8.
TEST_F(BonusBarTest, UndoingATakeRestoresTheStreak)
{
    gcHUD_LevelProgress_Bonus* bonus = bar();
    ASSERT_NE(bonus, nullptr);
    pairs(3);
    m_dispatcher.send(kEventAddDeckTakeBegins);
    EXPECT_EQ(bonus->points(), 0);
    m_dispatcher.send(kEventAddDeckTakeUndone);
    EXPECT_EQ(bonus->points(), 3) << "the lost points come back";
    EXPECT_EQ(bonus->pending(), 3);
    EXPECT_TRUE(bonus->history().empty());

    pairs(1);
    m_dispatcher.send(kEventAddDeckTakeBegins);
    EXPECT_EQ(bonus->points(), 4) << "a streak of 4 is kept";
    m_dispatcher.send(kEventAddDeckTakeUndone);
    EXPECT_EQ(bonus->points(), 4);
    EXPECT_EQ(bonus->pending(), 4) << "the kept streak is pending again";
}

TEST_F(BonusBarTest, TheTenthPointPaysOnceAndAFullBarStays)
{
    gcHUD_LevelProgress_Bonus* bonus = bar();
    ASSERT_NE(bonus, nullptr);
    pairs(9);
    EXPECT_TRUE(m_bonuses.empty());
    pairs(1);
    EXPECT_EQ(m_bonuses, (std::vector<unsigned>{25}));
    // Once full, the bar ignores more pairs, an undone pair and a take, so the points stay at 10
    // and the bonus is not paid again.
    pairs(3);
    m_dispatcher.sendCardPair(kEventPairRestored, card(false), card(false));
    m_dispatcher.send(kEventAddDeckTakeBegins);
    EXPECT_EQ(bonus->points(), 10);
    EXPECT_EQ(m_bonuses.size(), 1u);
    EXPECT_FLOAT_EQ(bonus->targetPercent(), 100.0f);
}

TEST_F(BonusBarTest, TheBarEasesFromWhereItStandsToThePoints)
{
    gcHUD_LevelProgress_Bonus* bonus = bar();
    ASSERT_NE(bonus, nullptr);
    KES::KC_GUI_PROGRESS_BAR* progress = bonus->bar();
    ASSERT_NE(progress, nullptr) << "widget 2 is the bar";
    runBots(1.0f);
    EXPECT_FLOAT_EQ(progress->getPercent(), 0.0f);

    pairs(3);
    EXPECT_FLOAT_EQ(progress->getPercent(), 0.0f) << "the fill has not begun";
    // Half of the 0.5 second fill towards 30 percent. Only the range is checked, so the test does
    // not depend on the shape of the easing.
    runBots(0.25f);
    const float halfway = progress->getPercent();
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 30.0f);
    // Two more points while it fills: the new fill starts where the bar is.
    pairs(2);
    EXPECT_FLOAT_EQ(progress->getPercent(), halfway);
    // The running fill is replaced, not followed by a second one; two at once would both set the
    // bar.
    EXPECT_EQ(bonus->fillAnimation().size(), 1u) << "one fill at a time";
    runBots(0.1f);
    EXPECT_GT(progress->getPercent(), halfway);
    // With the 0.1 seconds before it this is more than one whole fill, so the bar must stand at 5
    // points, or 50 percent, with no fill left.
    runBots(0.6f);
    EXPECT_FLOAT_EQ(progress->getPercent(), 50.0f);
    EXPECT_TRUE(bonus->fillAnimation().empty());

    // An undone pair lowers it again.
    m_dispatcher.sendCardPair(kEventPairRestored, card(false), card(false));
    runBots(0.6f);
    EXPECT_FLOAT_EQ(progress->getPercent(), 40.0f);

    // 4 points and 6 more reach the maximum, which also pays the bonus once.
    pairs(6);
    runBots(0.6f);
    EXPECT_FLOAT_EQ(progress->getPercent(), 100.0f);
    EXPECT_TRUE(progress->isFull());
    EXPECT_EQ(m_bonuses, (std::vector<unsigned>{25}));

    // A new deal empties it.
    bonus->levelStarted();
    runBots(0.6f);
    EXPECT_FLOAT_EQ(progress->getPercent(), 0.0f);
}

TEST_F(BonusBarTest, AFillTimeThatIsNoPositiveNumberFillsAtOnce)
{
    // "nan" needs care of its own: a number that is not a number compares false with everything,
    // so a test for zero or less would not catch it.
    for (const char* fillTime : {"0", "-2", "nan", "", "soon"})
    {
        gcHUD_LevelProgress_Bonus* bonus = bar(fillTime);
        ASSERT_NE(bonus, nullptr);
        pairs(4);
        // The bot's start and its one tick.
        runBots(0.1f);
        // Two updates are enough to reach 4 of 10 points here, while a fill of 0.5 seconds would
        // still be on its way.
        EXPECT_FLOAT_EQ(bonus->bar()->getPercent(), 40.0f) << '"' << fillTime << '"';
        EXPECT_TRUE(bonus->fillAnimation().empty()) << '"' << fillTime << '"';
    }
}

TEST_F(HudWindowsTest, MultiplierPicksTheFrameOfTheFilledPart)
{
    auto* multiplier = make<gcHUD_Multipler>(R"(
<window _type="HUD_MULTIPLER" _name="HUD_multiplier">
  <GUI><IMAGE ID="1"><FILE>m.png</FILE><ANIMATION frames="10" grid="10 1"/></IMAGE></GUI>
</window>)");
    ASSERT_NE(multiplier, nullptr);
    multiplier->open();
    ASSERT_NE(multiplier->animation(), nullptr);
    KES::gPlist values;
    // The fraction times the 10 frames, rounded down: 0.35 gives 3 and 0.99 gives 9. A full 1.0
    // would give 10, one past the end, and is held at 9. The last case checks that the frame also
    // goes back down.
    struct Case
    {
        float percent;
        int frame;
    } cases[] = {{0.0f, 0}, {0.35f, 3}, {0.99f, 9}, {1.0f, 9}, {0.5f, 5}};
    for (const Case& c : cases)
    {
        values.setFloat("multipler_percent", c.percent);
        m_dispatcher.sendNamePlist(kEventPropertyChanged, "multipler_percent", &values);
        EXPECT_EQ(multiplier->animation()->m_frame, c.frame) << c.percent;
    }
}

} // namespace
