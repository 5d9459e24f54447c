/*
 * Checks the timed effects run by a KCBotContainer: moves, looping moves, value lerps, widget
 * fades, their property map builders and the animation bot. A test hands a heap-allocated bot to
 * the container, sets the global gFrameTime and calls update(), then looks at the target, the
 * callbacks fired and whether the bot has left the container. Progress is therefore counted in
 * updates, 0.25 s long unless a test says otherwise. MSG_FINISH, sent to one bot or broadcast,
 * cuts an effect short.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/data/property_map.h"
#include "engine/graphics/animation.h"
#include "engine/gui/animation_bot.h"
#include "engine/gui/bot.h"
#include "engine/gui/bot_builders.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/bot_lerp.h"
#include "engine/gui/gui_bots.h"
#include "engine/gui/gui_object.h"

namespace
{

class BotTest : public ::testing::Test
{
  protected:
    // A global, so this replaces whatever an earlier test left. Quarter seconds are exact in
    // binary, so their sums meet whole durations without rounding.
    void SetUp() override { gFrameTime = 0.25f; }

    // Ticks the container once with the given frame time.
    void step(float dt = 0.25f)
    {
        gFrameTime = dt;
        container.update();
    }

    // Owns the bots passed to add(). A raw bot pointer kept by a test is usable only until the bot
    // ends.
    KCBotContainer container;
};

struct Calls
{
    int count = 0;
    static void hit(void* self) { ++static_cast<Calls*>(self)->count; }
};

// The constructor already places the transform at (10, 20) and keeps its z of 7. The first update
// only starts the clock, so the 1 s move needs four more: x is 15, 20, 25, 30. The last one lands,
// calls back and removes the bot.
TEST_F(BotTest, MoveJumpsToItsStartStartsInItsFirstUpdateAndArrivesAfterItsDuration)
{
    KES::KS_TRANSFORM3 transform;
    transform.setPosition(-5.0f, -5.0f, 7.0f);
    Calls finished;
    KCBot_Move* bot = new KCBot_Move(&transform, {10, 20, 0}, {30, 60, 0}, 1.0f, 0.0f);
    bot->setFinishCallback(&finished, &Calls::hit);
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(10, 20, 7));
    container.add(bot);

    step(); // starts; nothing moves yet
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(10, 20, 7));
    const float expectedX[] = {15, 20, 25};
    for (float x : expectedX)
    {
        step();
        EXPECT_FLOAT_EQ(transform.position.x, x);
        EXPECT_EQ(container.size(), 1u);
    }
    step();
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(30, 60, 7)) << "z is not touched";
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(finished.count, 1);
}

// Two updates use up the 0.5 s delay, the second also starting the move. The 0.5 s move then takes
// two more: x is 50, then 100.
TEST_F(BotTest, MoveWaitsForItsDelayBeforeStarting)
{
    KES::KS_TRANSFORM3 transform;
    container.add(new KCBot_Move(&transform, {0, 0, 0}, {100, 0, 0}, 0.5f, 0.5f));
    step(); // 0.25 of the delay
    step(); // delay over: starts
    EXPECT_EQ(transform.position.x, 0.0f);
    step();
    EXPECT_FLOAT_EQ(transform.position.x, 50.0f);
    step();
    EXPECT_FLOAT_EQ(transform.position.x, 100.0f);
    EXPECT_TRUE(container.empty());
}

TEST_F(BotTest, ZeroDurationMovesNeverProduceNaN)
{
    struct Case
    {
        float duration;
        float dt;
    };
    // The middle case has no duration and no frame time, where elapsed / duration would be 0 / 0.
    // A negative duration must act like zero: start, then arrive.
    const Case cases[] = {{0.0f, 0.25f}, {0.0f, 0.0f}, {-1.0f, 0.25f}};
    for (const Case& c : cases)
    {
        KCBotContainer local;
        KES::KS_TRANSFORM3 transform;
        local.add(new KCBot_Move(&transform, {1, 2, 0}, {3, 4, 0}, c.duration, 0.0f));
        gFrameTime = c.dt;
        local.update();
        local.update();
        EXPECT_FALSE(std::isnan(transform.position.x)) << "duration " << c.duration << " dt " << c.dt;
        EXPECT_EQ(transform.position, KES::KS_VECTOR3f(3, 4, 0));
        EXPECT_TRUE(local.empty());
    }
}

// Two updates bring the 10 s move only to x = 2.5, so reaching 100 in the third must come from the
// message.
TEST_F(BotTest, MoveToldToFinishJumpsToItsEndAtTheNextTick)
{
    KES::KS_TRANSFORM3 transform;
    KCBot_Move* bot = new KCBot_Move(&transform, {0, 0, 0}, {100, 0, 0}, 10.0f, 0.0f);
    container.add(bot);
    step();
    step();
    container.broadcast(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_EQ(transform.position.x, 100.0f);
    EXPECT_TRUE(container.empty());
}

class MoveLoopTest : public BotTest
{
  protected:
    // delay postpones the whole loop, legDelay the legs after the first. The container owns the
    // loop; the returned pointer is for sending messages.
    KCBot_MoveLoop* makeLoop(float delay = 0.0f, float legDelay = 0.0f)
    {
        KCBot_MoveLoop* loop = new KCBot_MoveLoop(&transform, {0, 0, 0}, {10, 0, 0}, 0.5f, delay, legDelay);
        loop->setFinishCallback(&legs, &Calls::hit);
        container.add(loop);
        return loop;
    }

    KES::KS_TRANSFORM3 transform;
    Calls legs;
};

// A 0.5 s leg takes two updates, 5 units each. The next leg starts in the update where the
// previous one lands, so turning costs no extra update: x is 10 at update 2 and 5 at update 3.
// Finishing by message adds no callback.
TEST_F(MoveLoopTest, PingPongsUntilToldToFinishCallingBackOncePerLeg)
{
    KCBot_MoveLoop* loop = makeLoop();
    const float expected[] = {0, 5, 10, 5, 0, 5, 10};
    const int completedLegs[] = {0, 0, 1, 1, 2, 2, 3};
    for (size_t i = 0; i < 7; ++i)
    {
        step();
        EXPECT_FLOAT_EQ(transform.position.x, expected[i]) << "update " << i;
        EXPECT_EQ(legs.count, completedLegs[i]) << "update " << i;
    }
    loop->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(legs.count, 3);
}

// The third update lands the first leg and spends 0.25 s of the 1 s wait. Three more use up the
// rest, the last also starting the return leg, so x becomes 5 in the seventh.
TEST_F(MoveLoopTest, LegDelayHoldsEachTurn)
{
    makeLoop(0.0f, 1.0f);
    step(); // start, first leg starts
    step();
    step(); // at the far end; the return leg's delay gets its first quarter
    EXPECT_FLOAT_EQ(transform.position.x, 10.0f);
    for (int i = 0; i < 3; ++i)
    {
        step();
        EXPECT_FLOAT_EQ(transform.position.x, 10.0f) << "the return leg waits";
    }
    step();
    EXPECT_FLOAT_EQ(transform.position.x, 5.0f);
}

TEST_F(MoveLoopTest, FinishedWhileWaitingForItsStartItEnds)
{
    KCBot_MoveLoop* loop = makeLoop(5.0f);
    transform.setPosition(42, 0, 0);
    step();
    loop->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_TRUE(container.empty());
    // 30 updates are 7.5 s, past the 5 s start delay.
    for (int i = 0; i < 30; ++i)
        step();
    EXPECT_EQ(transform.position.x, 42.0f) << "a finished loop never starts";
    EXPECT_EQ(legs.count, 0);
}

TEST_F(MoveLoopTest, FinishedWhileALegWaitsItEnds)
{
    KCBot_MoveLoop* loop = makeLoop(0.0f, 10.0f);
    step();
    step();
    step(); // first leg done, the next one waits 10 s
    EXPECT_EQ(legs.count, 1);
    loop->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_TRUE(container.empty());
}

// The loop's per-leg callback finishes the loop: that deletes the legs from
// inside the pass that is ticking one of them.
struct Finisher
{
    KCBot_MoveLoop* loop = nullptr;
    int calls = 0;
    static void onLeg(void* self)
    {
        Finisher* f = static_cast<Finisher*>(self);
        ++f->calls;
        f->loop->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    }
};

// The first leg lands in the third update, where onLeg finishes the loop. One call and x still at
// 10 show that no return leg followed.
TEST_F(MoveLoopTest, LegCallbackThatFinishesTheLoopIsSafe)
{
    Finisher finisher;
    finisher.loop = new KCBot_MoveLoop(&transform, {0, 0, 0}, {10, 0, 0}, 0.5f, 0.0f, 0.0f);
    finisher.loop->setFinishCallback(&finisher, &Finisher::onLeg);
    container.add(finisher.loop);
    for (int i = 0; i < 4 && !container.empty(); ++i)
        step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(finisher.calls, 1);
    EXPECT_FLOAT_EQ(transform.position.x, 10.0f);
}

struct Recorder
{
    std::vector<float> values;
    int finished = 0;
    static void value(void* self, float* v) { static_cast<Recorder*>(self)->values.push_back(*v); }
    static void done(void* self) { ++static_cast<Recorder*>(self)->finished; }
};

// The starting update reports nothing; the next four 0.125 s updates each cover a quarter of the
// 0.5 s. The sixth is spare and must add no value.
TEST_F(BotTest, LerpReportsEachStepAndEndsOnItsEndValueExactly)
{
    Recorder r;
    auto* lerp = new KCBot_LerpTick<float>(0.5f, 0.0f, 1.0f, &r, &Recorder::value, 0.0f);
    lerp->setFinishCallback(&r, &Recorder::done);
    container.add(lerp);
    for (int i = 0; i < 6; ++i)
        step(0.125f);
    EXPECT_EQ(r.values, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_EQ(r.finished, 1);
    EXPECT_TRUE(container.empty());
}

TEST_F(BotTest, LerpWithZeroDurationReportsOnlyItsEndValue)
{
    Recorder r;
    container.add(new KCBot_LerpTick<float>(0.0f, 3.0f, 7.0f, &r, &Recorder::value, 0.0f));
    step(0.0f);
    step(0.0f);
    EXPECT_EQ(r.values, (std::vector<float>{7.0f}));
    EXPECT_TRUE(container.empty());
}

// The finish skips from 0.25 straight to the end value. A repeated message must not report or call
// back again, and the next update must not write an interpolated value.
TEST_F(BotTest, LerpFinishedEarlyIsNotOverwrittenAndEndsOnce)
{
    Recorder r;
    auto* lerp = new KCBot_LerpTick<float>(1.0f, 0.0f, 1.0f, &r, &Recorder::value, 0.0f);
    lerp->setFinishCallback(&r, &Recorder::done);
    container.add(lerp);
    step();
    step();
    lerp->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    lerp->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_EQ(r.values, (std::vector<float>{0.25f, 1.0f}));
    EXPECT_EQ(r.finished, 1);
    EXPECT_TRUE(container.empty());
}

// Two channels rise and two fall, over different ranges, so each needs its own start and end. The
// starting update does not count as progress; the 0.5 s one after it is halfway.
TEST_F(BotTest, ColourLerpInterpolatesEveryChannel)
{
    struct Colours
    {
        std::vector<KES::KS_COLORf> seen;
        static void value(void* self, KES::KS_COLORf* c) { static_cast<Colours*>(self)->seen.push_back(*c); }
    } colours;
    container.add(new KCBot_LerpTick<KES::KS_COLORf>(
        1.0f, KES::KS_COLORf(0, 1, 0, 1), KES::KS_COLORf(1, 0, 0.5f, 0), &colours, &Colours::value, 0.0f));
    step();
    step(0.5f);
    ASSERT_EQ(colours.seen.size(), 1u);
    EXPECT_EQ(colours.seen[0], KES::KS_COLORf(0.5f, 0.5f, 0.25f, 0.5f));
    step(0.5f);
    ASSERT_EQ(colours.seen.size(), 2u);
    EXPECT_EQ(colours.seen[1], KES::KS_COLORf(1, 0, 0.5f, 0));
}

class GuiBotTest : public BotTest
{
  protected:
    GuiBotTest() { root.addChild(child); }

    // Checks the child too, because the effect must reach the whole tree and not just the widget
    // given to the bot.
    void expectTree(bool visible, float alpha)
    {
        EXPECT_EQ(root.isVisible(), visible);
        EXPECT_EQ(child->isVisible(), visible);
        EXPECT_FLOAT_EQ(root.getAlpha(), alpha);
        EXPECT_FLOAT_EQ(child->getAlpha(), alpha);
    }

    KES::KC_GUI_OBJECT root{1};
    KES::KC_GUI_OBJECT* child = new KES::KC_GUI_OBJECT(2);
};

// The constructor itself hides the widget, before any update. After the starting update the 0.5 s
// fade needs two more: alpha 0.5, then 1.
TEST_F(GuiBotTest, ShowHidesAtOnceThenFadesTheTreeIn)
{
    container.add(new KCBot_GuiShow(&root, 0.5f, 0.0f));
    expectTree(false, 0.0f);
    step(); // starts: visible at alpha 0; its fade starts in the same pass
    expectTree(true, 0.0f);
    step();
    expectTree(true, 0.5f);
    EXPECT_EQ(container.size(), 1u);
    step();
    expectTree(true, 1.0f);
    EXPECT_TRUE(container.empty());
}

TEST_F(GuiBotTest, ShowFinishedEarlyStaysFullyShown)
{
    KCBot_GuiShow* show = new KCBot_GuiShow(&root, 1.0f, 0.0f);
    container.add(show);
    step();
    step();
    step();
    // Alpha is 0.5 here. The end state is applied while the message is handled, and the next
    // update must not resume the interrupted fade.
    show->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    expectTree(true, 1.0f);
    step();
    expectTree(true, 1.0f);
    EXPECT_TRUE(container.empty());
}

TEST_F(GuiBotTest, ShowFinishedBeforeItsDelayRanOutNeverFadesAgain)
{
    KCBot_GuiShow* show = new KCBot_GuiShow(&root, 1.0f, 0.5f);
    container.add(show);
    show->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    expectTree(true, 1.0f);
    // Eight updates are 2 s, longer than the 0.5 s delay plus the 1 s fade, so a fade still
    // pending would show.
    for (int i = 0; i < 8; ++i)
        step();
    expectTree(true, 1.0f);
    EXPECT_TRUE(container.empty());
}

// Construction leaves the widget alone; the starting update hides it. The bot stays one more
// update, whereas a timed hide leaves in the update that hides the widget.
TEST_F(GuiBotTest, HideWithZeroDurationHidesWhenItStartsAndIsDeletedOneUpdateLater)
{
    container.add(new KCBot_GuiHide(&root, 0.0f, 0.0f));
    expectTree(true, 1.0f);
    step();
    expectTree(false, 0.0f);
    EXPECT_EQ(container.size(), 1u);
    step();
    EXPECT_TRUE(container.empty());
}

TEST_F(GuiBotTest, HideFadesOutThenHides)
{
    // The hide does not fade from the current alpha: this 0.3 is replaced by 1 when the bot
    // starts.
    root.setAlphaTree(0.3f);
    container.add(new KCBot_GuiHide(&root, 0.5f, 0.0f));
    step(); // starts at full alpha
    expectTree(true, 1.0f);
    step();
    expectTree(true, 0.5f);
    step(); // the fade ends at alpha 0, then the widget is hidden
    expectTree(false, 0.0f);
    EXPECT_TRUE(container.empty());
}

TEST_F(GuiBotTest, HideFinishedEarlyStaysHidden)
{
    KCBot_GuiHide* hide = new KCBot_GuiHide(&root, 1.0f, 0.0f);
    container.add(hide);
    step();
    step();
    hide->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    expectTree(false, 0.0f);
    step();
    expectTree(false, 0.0f);
    EXPECT_TRUE(container.empty());
}

TEST_F(BotTest, BuildersReadTheirKeys)
{
    KCPropertyMap map;
    map.setText("position_begin", "1 2 3");
    map.setText("position_end", "4 5 6");
    map.setText("time", "0.5");
    map.setText("delay", "0.25");
    // Differs from delay, so a loop that took its start delay from the wrong key would fail the
    // check for 0.25 below.
    map.setText("delay_step", "0.75");

    KES::KS_TRANSFORM3 transform;
    KCBot_Move* move = createMoveBotFromMap(map, &transform);
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(1, 2, 0));
    EXPECT_FLOAT_EQ(move->getDelay(), 0.25f);
    container.add(move);
    step(); // the delay runs out
    step(); // starts
    step();
    step();
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(4, 5, 0));
    EXPECT_TRUE(container.empty());

    KCBot_MoveLoop* loop = createMoveLoopBotFromMap(map, &transform);
    EXPECT_FLOAT_EQ(loop->getDelay(), 0.25f);
    // Never given to the container, so the test must delete it.
    delete loop;

    KES::KC_GUI_OBJECT widget(3);
    KCBot_GuiShow* show = createShowBotFromMap(map, &widget);
    EXPECT_FALSE(widget.isVisible());
    EXPECT_FLOAT_EQ(show->getDelay(), 0.25f);
    delete show;
    KCBot_GuiHide* hide = createHideBotFromMap(map, &widget);
    EXPECT_FLOAT_EQ(hide->getDelay(), 0.25f);
    delete hide;
}

// Without keys the move goes from (0, 0) to (0, 0) with no duration or delay. Construction still
// moves x and y to 0, but z keeps its 9.
TEST_F(BotTest, BuildersReadMissingKeysAsZero)
{
    KCPropertyMap empty;
    KES::KS_TRANSFORM3 transform;
    transform.setPosition(9, 9, 9);
    KCBot_Move* move = createMoveBotFromMap(empty, &transform);
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(0, 0, 9));
    EXPECT_EQ(move->getDelay(), 0.0f);
    container.add(move);
    step();
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_FALSE(std::isnan(transform.position.x));
}

} // namespace

namespace
{

class AnimationBotTest : public BotTest
{
};

TEST_F(AnimationBotTest, PlaysFromTheStartAndEndsWhenTheAnimationStops)
{
    KES::G_ANIMATION animation;
    animation.m_frameCount = 3;
    animation.m_loop = false;
    animation.m_frameRate = 8.0f; // every update of 0.25 s passes a frame
    // Starts on the last frame, so finding frame 0 later proves that the bot rewound the
    // animation.
    animation.setFrame(2);
    KCPropertyMap map;
    map.setText("delay", "0.25");
    container.add(createAnimationBotFromMap(map, &animation));
    step(); // the delay runs out: play from frame 0
    EXPECT_TRUE(animation.m_playing);
    EXPECT_EQ(animation.m_frame, 0);
    int updates = 0;
    while (!container.empty() && updates < 20)
    {
        step();
        ++updates;
    }
    EXPECT_FALSE(animation.m_playing);
    EXPECT_EQ(updates, 3);
}

// With no animation there is no stop to notice, so the bot is still there after 12.5 s, and
// MSG_FINISH does not remove it either.
TEST_F(AnimationBotTest, NullAnimationNeverEndsByItselfAndFinishChangesNothing)
{
    KCBot_Animation* bot = new KCBot_Animation(nullptr, 0.0f);
    container.add(bot);
    for (int i = 0; i < 50; ++i)
        step();
    bot->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_EQ(container.size(), 1u);
}

} // namespace
