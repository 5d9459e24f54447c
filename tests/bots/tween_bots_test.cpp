/*
 * Checks the tween bots that change a transform, a float, a mesh colour or a stored value over
 * time, and the transform whose position can follow the screen size. Tests set gFrameTime, update
 * the container and compare the target after each update. The bots share an order of events: wait
 * out the delay, capture the start, interpolate, land exactly, fire the finish callback and leave.
 * MSG_FINISH jumps to the end at once, except for the sleep template, and callbacks can also be
 * installed by message, with their address as the data.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/callback.h"
#include "engine/core/lifecycle.h"
#include "engine/graphics/mesh.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/transform_auto.h"
#include "engine/gui/tween_bots.h"
#include "engine/gui/tween_color_bot.h"

namespace
{

struct Fired
{
    int count = 0;
    static int hit(intptr_t self)
    {
        ++reinterpret_cast<Fired*>(self)->count;
        return 1;
    }
    // Stores the address of this object, so the Fired must stay in place for as long as the
    // callback can run.
    KCCallback callback() { return KCCallback{reinterpret_cast<intptr_t>(this), "fired", &Fired::hit}; }
};

class TweenTest : public ::testing::Test
{
  protected:
    void SetUp() override { gFrameTime = 0.25f; }
    void step(float dt = 0.25f)
    {
        gFrameTime = dt;
        container.update();
    }
    // Passes the callback's address as message data. Give it a named callback, because a temporary
    // is gone at the end of the full expression.
    static intptr_t asData(const KCCallback& callback) { return reinterpret_cast<intptr_t>(&callback); }

    KCBotContainer container;
};

bool hasNaN(const KES::KS_TRANSFORM3& t)
{
    const KES::KS_VECTOR3f parts[] = {t.position, t.pivot, t.rotation, t.scale};
    for (const KES::KS_VECTOR3f& v : parts)
        if (std::isnan(v.x) || std::isnan(v.y) || std::isnan(v.z))
            return true;
    return false;
}

TEST_F(TweenTest, EveryTweenIsTickedFirstAndNeverDrawn)
{
    KES::KS_TRANSFORM3 transform;
    float value = 0.0f;
    int slot = 0;
    KES::KS_TRANSFORM3_AUTO place;
    KES::KC_MESH mesh;
    std::vector<KES::KC_BASE*> bots = {
        createBotTransform(&transform, transform, 1.0f, 0.0f),
        new KES::KC_BOT_SWING(&value, 1.0f, 1.0f, 0.0f),
        createBotMove(&transform, 1.0f, 0.0f, 0, 0, 0, 0.0f),
        createBotColor(&mesh, 1.0f, KES::KS_COLOR(), 0.0f),
        createBotSleep(&slot, nullptr, 1.0f, 1),
        createSleepTemplateBot(&place, nullptr, 1.0f, place),
    };
    // Must stay in the same order as bots above, since both are read with one index.
    const char* names[] = {"bot_transform", "bot_swing", "bot_move",
                           "bot_color",     "bot_sleep", "bot_sleep_template"};
    for (size_t i = 0; i < bots.size(); ++i)
    {
        EXPECT_EQ(bots[i]->getName(), names[i]);
        EXPECT_EQ(bots[i]->getPriority(), 3.4e38f);
        EXPECT_EQ(bots[i]->getDrawLayer(), 0);
        EXPECT_EQ(bots[i]->handleMessage(KES::MSG_DRAW, 0, 0, 0, 0), 0);
        // These bots were never added to a container, so the test deletes them.
        delete bots[i];
    }
}

// Without a delay the first update already moves: 0.25 of 100 is 25. After the second, everything
// is halfway, with scale x going from 1 to 3 giving 2. A null finish callback is accepted, and the
// one installed by message afterwards is the one that fires.
TEST_F(TweenTest, TransformInterpolatesEveryPartAndLandsExactly)
{
    KES::KS_TRANSFORM3 target;
    KES::KS_TRANSFORM3 destination;
    destination.setPosition(100, 200, 0);
    destination.setScale(3, 3, 1);
    destination.setRotation(0, 0, 2);
    destination.setPivot(10, 10, 0);
    Fired fired;
    KES::KC_BOT_TRANSFORM* bot = createBotTransform(&target, destination, 1.0f, 0.0f);
    bot->setFinishCallback(nullptr);
    const KCCallback cb = fired.callback();
    EXPECT_EQ(bot->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb)), 0);
    container.add(bot);
    step();
    EXPECT_FLOAT_EQ(target.position.x, 25.0f);
    step();
    EXPECT_FLOAT_EQ(target.position.y, 100.0f);
    EXPECT_FLOAT_EQ(target.scale.x, 2.0f);
    EXPECT_FLOAT_EQ(target.rotation.z, 1.0f);
    EXPECT_FLOAT_EQ(target.pivot.x, 5.0f);
    step();
    step();
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(fired.count, 1);
    EXPECT_EQ(target.position, destination.position);
    EXPECT_EQ(target.scale, destination.scale);
}

// The destination is resolved once, at creation: 10 inside a parent at 100 becomes 110 in world
// terms. Moving the parent afterwards changes nothing, and the target gets no parent. No update is
// needed, as the finish is applied while the message is handled.
TEST_F(TweenTest, TransformDestinationIsTakenInWorldTerms)
{
    KES::KS_TRANSFORM3 parent;
    parent.setPosition(100, 0, 0);
    KES::KS_TRANSFORM3 destination;
    destination.setPosition(10, 0, 0);
    destination.parent = &parent;
    KES::KS_TRANSFORM3 target;
    KES::KC_BOT_TRANSFORM* bot = createBotTransform(&target, destination, 0.5f, 0.0f);
    parent.setPosition(0, 0, 0); // later changes of the parent do not count
    container.add(bot);
    bot->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(target.position.x, 110.0f);
    EXPECT_EQ(target.parent, nullptr);
}

TEST_F(TweenTest, TransformWithZeroDurationArrivesInItsFirstUpdateAfterTheDelay)
{
    struct Case
    {
        float delay;
        float dt;
    };
    // Without a delay the tween arrives in update 1. A 0.5 s delay takes two updates and arrival
    // the third. The last case has zero duration and zero frame time, a possible 0 / 0.
    const Case cases[] = {{0.0f, 0.25f}, {0.5f, 0.25f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        KCBotContainer local;
        KES::KS_TRANSFORM3 target;
        KES::KS_TRANSFORM3 destination;
        destination.setPosition(7, 8, 0);
        local.add(createBotTransform(&target, destination, 0.0f, c.delay));
        gFrameTime = c.dt;
        int updates = 0;
        while (!local.empty() && updates < 10)
        {
            local.update();
            ++updates;
            EXPECT_FALSE(hasNaN(target));
        }
        EXPECT_EQ(updates, c.delay > 0.0f ? 3 : 1) << "delay " << c.delay;
        EXPECT_EQ(target.position, destination.position);
    }
}

// The target is moved to 60 during the delay, and that is what gets captured as the start in the
// second update, along with the start callback. Half of the 1 s duration later x is 60 + 0.5 *
// (100 - 60) = 80.
TEST_F(TweenTest, TransformStartsFromWhereTheTargetIsWhenTheDelayRunsOut)
{
    KES::KS_TRANSFORM3 target;
    KES::KS_TRANSFORM3 destination;
    destination.setPosition(100, 0, 0);
    Fired started;
    KES::KC_BOT_TRANSFORM* bot = createBotTransform(&target, destination, 1.0f, 0.5f);
    const KCCallback cb = started.callback();
    bot->setStartCallback(&cb);
    EXPECT_EQ(started.count, 0);
    container.add(bot);
    step();
    target.setPosition(60, 0, 0);
    step();
    EXPECT_EQ(started.count, 1);
    EXPECT_FLOAT_EQ(target.position.x, 60.0f) << "no interpolation in the update the delay ends";
    step(0.5f);
    EXPECT_FLOAT_EQ(target.position.x, 80.0f);
}

// With no delay the tween has already started when the callback is set, so setting it has to fire
// it, or it would never be called.
TEST_F(TweenTest, TransformStartCallbackFiresAtOnceWithoutDelay)
{
    KES::KS_TRANSFORM3 target;
    Fired started;
    KES::KC_BOT_TRANSFORM bot(&target, target, 1.0f, 0.0f);
    const KCCallback cb = started.callback();
    bot.setStartCallback(&cb);
    EXPECT_EQ(started.count, 1);
}

// Finishing during the delay lands and calls back immediately. The second message is ignored, and
// the next update only removes the bot, leaving the position set by the test in between.
TEST_F(TweenTest, TransformFinishedDuringItsDelayReportsFinishedAndTouchesNothingMore)
{
    KES::KS_TRANSFORM3 target;
    KES::KS_TRANSFORM3 destination;
    destination.setPosition(5, 5, 0);
    Fired fired;
    KES::KC_BOT_TRANSFORM* bot = createBotTransform(&target, destination, 1.0f, 10.0f);
    const KCCallback cb = fired.callback();
    bot->setFinishCallback(&cb);
    container.add(bot);
    bot->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    bot->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    EXPECT_EQ(fired.count, 1);
    EXPECT_EQ(target.position, destination.position);
    target.setPosition(1, 1, 0);
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(target.position, KES::KS_VECTOR3f(1, 1, 0));
    EXPECT_EQ(fired.count, 1);
}

// The quarter-second step is a quarter of the 1 s period, where the swing is away from rest. Once
// damped out it must write back exactly 5, not a value close to it.
TEST_F(TweenTest, SwingDiesOutAndRestoresItsValue)
{
    float value = 5.0f;
    container.add(new KES::KC_BOT_SWING(&value, 1.0f, 1.0f, 4.0f));
    step();
    EXPECT_NE(value, 5.0f);
    for (int i = 0; i < 10 && !container.empty(); ++i)
        step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(value, 5.0f);
}

// 200 updates are 50 s, or 100 periods, without an end. MSG_FINISH restores the original value
// before the next update, which then removes the bot.
TEST_F(TweenTest, SwingWithoutDampingRunsUntilToldToFinish)
{
    float value = 2.0f;
    KES::KC_BOT_SWING* swing = new KES::KC_BOT_SWING(&value, 3.0f, 0.5f, 0.0f);
    container.add(swing);
    for (int i = 0; i < 200; ++i)
        step();
    EXPECT_EQ(container.size(), 1u);
    EXPECT_EQ(swing->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, 0), 0);
    swing->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    EXPECT_EQ(value, 2.0f);
    step();
    EXPECT_TRUE(container.empty());
}

TEST_F(TweenTest, SwingWithZeroPeriodEndsAtOnce)
{
    float value = 1.0f;
    container.add(new KES::KC_BOT_SWING(&value, 3.0f, 0.0f, 0.0f));
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(value, 1.0f);
}

// Counts the updates until the transform first sits at the target; with a
// quarter-second frame the move of duration d gets there at update 4d + 1
// (the first update leaves it at its start).
TEST_F(TweenTest, MoveDurationComesFromTimeOrElseFromSpeed)
{
    struct Case
    {
        float time;
        float speed;
        float expectedDuration;
    };
    // With neither time nor speed the duration is 1 s. Speed alone gives distance / speed, here
    // 300 / 100 = 3 s, and a nonzero time takes precedence over speed.
    const Case cases[] = {{0.0f, 0.0f, 1.0f}, {0.0f, 100.0f, 3.0f}, {2.0f, 100.0f, 2.0f}, {0.5f, 0.0f, 0.5f}};
    for (const Case& c : cases)
    {
        KCBotContainer local;
        KES::KS_TRANSFORM3 transform;
        transform.setPosition(100, 50, 0);
        KES::KC_BOT_MOVE* move = createBotMove(&transform, c.time, c.speed, 400, 50, 0, 0.0f);
        EXPECT_FLOAT_EQ(move->getDuration(), c.expectedDuration);
        local.add(move);
        gFrameTime = 0.25f;
        local.update();
        EXPECT_EQ(transform.position.x, 100.0f) << "the first update stays at the start";
        int updates = 1;
        // An exact comparison works because the move lands on its destination without rounding.
        // The limit stops the loop if it never arrives.
        while (transform.position.x != 400.0f && updates < 100)
        {
            local.update();
            ++updates;
        }
        EXPECT_EQ(updates, int(c.expectedDuration * 4) + 1) << "time " << c.time << " speed " << c.speed;
        local.update();
        EXPECT_TRUE(local.empty());
    }
}

TEST_F(TweenTest, MoveOfZeroDistanceOrDurationNeverProducesNaN)
{
    struct Case
    {
        float time;
        float speed;
        float dt;
    };
    // The destination equals the start, so speed 100 gives a duration of 0 / 100 = 0; the second
    // case adds a zero frame time.
    const Case cases[] = {{0.0f, 100.0f, 0.25f}, {0.0f, 100.0f, 0.0f}, {-1.0f, 0.0f, 0.25f}};
    for (const Case& c : cases)
    {
        KCBotContainer local;
        KES::KS_TRANSFORM3 transform;
        transform.setPosition(3, 4, 5);
        Fired fired;
        KES::KC_BOT_MOVE* move = createBotMove(&transform, c.time, c.speed, 3, 4, 5, 0.0f);
        const KCCallback cb = fired.callback();
        move->setFinishCallback(&cb);
        local.add(move);
        gFrameTime = c.dt;
        for (int i = 0; i < 3; ++i)
        {
            local.update();
            EXPECT_FALSE(hasNaN(transform)) << "time " << c.time << " dt " << c.dt;
        }
        EXPECT_EQ(transform.position, KES::KS_VECTOR3f(3, 4, 5));
        // With a zero frame time only the position is checked, not whether the move has ended.
        if (c.dt > 0.0f)
        {
            EXPECT_TRUE(local.empty());
            EXPECT_EQ(fired.count, 1);
        }
    }
}

// Each update places the transform by the time gathered before it and only then adds its own
// frame. The third update therefore stays at 50, and the fourth, though 0.5 s long, uses just the
// earlier 0.25 s: 50 + 0.25 * 50 = 62.5.
TEST_F(TweenTest, MoveTakesItsStartWhereTheTransformIsWhenTheDelayEnds)
{
    KES::KS_TRANSFORM3 transform;
    container.add(createBotMove(&transform, 1.0f, 0.0f, 100, 0, 0, 0.5f));
    step();
    transform.setPosition(50, 0, 0);
    step(); // delay over: captures (50, 0)
    step(); // first update after the start stays there
    EXPECT_EQ(transform.position.x, 50.0f);
    step(0.5f);
    EXPECT_FLOAT_EQ(transform.position.x, 62.5f);
}

// Finished during its delay, the move lands at once on all three axes, z included. The second
// message and the next update must leave the transform where the test then put it.
TEST_F(TweenTest, MoveFinishedEarlyLandsOnceAndFiresOnce)
{
    KES::KS_TRANSFORM3 transform;
    Fired fired;
    KES::KC_BOT_MOVE* move = createBotMove(&transform, 5.0f, 0.0f, 9, 9, 9, 2.0f);
    const KCCallback cb = fired.callback();
    move->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb));
    container.add(move);
    move->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(9, 9, 9));
    transform.setPosition(0, 0, 0);
    move->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(fired.count, 1);
    EXPECT_EQ(transform.position, KES::KS_VECTOR3f(0, 0, 0));
}

class ColorTest : public TweenTest
{
  protected:
    // The mesh works on the fixture's own array: paint() changes what the mesh reports, and a
    // bot's colour shows up in vertices. The array is declared before the mesh and so outlives it.
    ColorTest() { mesh.setVertices(vertices, 4); }
    void paint(uint32_t argb)
    {
        for (KES::KS_VERTEX& v : vertices)
            v.color = KES::KS_COLOR(argb);
    }

    KES::KS_VERTEX vertices[4];
    KES::KC_MESH mesh;
};

TEST_F(ColorTest, FadesPerChannelTruncatingAndLandsOnTheTarget)
{
    paint(0xFFFFFFFFu);
    Fired fired;
    KES::KC_BOT_COLOR* bot = createBotColor(&mesh, 1.0f, KES::KS_COLOR(0x00FFFFFFu), 0.0f);
    const KCCallback cb = fired.callback();
    bot->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb));
    container.add(bot);
    const uint8_t alphas[] = {255, 191, 127, 63};
    for (uint8_t alpha : alphas)
    {
        step();
        EXPECT_EQ(mesh.getColor().alpha(), alpha);
        EXPECT_EQ(vertices[3].color.toUint32() & 0xFFFFFFu, 0xFFFFFFu);
    }
    step();
    EXPECT_EQ(mesh.getColor().toUint32(), 0x00FFFFFFu);
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(fired.count, 1);
}

// The 0.5 s update after the capture still shows the start, and the next one is halfway: 128 + 127
// / 2 = 191 with the fraction dropped. Starting from the earlier black would give 127.
TEST_F(ColorTest, CapturesItsStartWhenTheDelayRunsOut)
{
    paint(0xFF000000u);
    container.add(createBotColor(&mesh, 1.0f, KES::KS_COLOR(0xFF0000FFu), 0.5f));
    step();
    paint(0xFF000080u);
    step(); // captures blue 0x80
    step(0.5f);
    step();
    EXPECT_EQ(mesh.getColor().blue(), 0x80 + (0xFF - 0x80) / 2);
}

// Both bots share one callback, so the final count of 2 means one call each. Painting zero after
// the early finish reveals any later write by the bot.
TEST_F(ColorTest, ZeroDurationAndEarlyFinishGoStraightToTheTarget)
{
    paint(0xFF102030u);
    Fired fired;
    const KCCallback cb = fired.callback();
    KES::KC_BOT_COLOR* instant = createBotColor(&mesh, 0.0f, KES::KS_COLOR(0x80405060u), 0.0f);
    instant->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb));
    container.add(instant);
    step(0.0f);
    EXPECT_EQ(mesh.getColor().toUint32(), 0x80405060u);
    EXPECT_TRUE(container.empty());

    KES::KC_BOT_COLOR* early = createBotColor(&mesh, 10.0f, KES::KS_COLOR(0xFFFFFFFFu), 0.0f);
    early->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb));
    container.add(early);
    step();
    early->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    EXPECT_EQ(mesh.getColor().toUint32(), 0xFFFFFFFFu);
    paint(0);
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(mesh.getColor().toUint32(), 0u) << "nothing more after the finish";
    EXPECT_EQ(fired.count, 2);
}

// The value is written only when the 0.5 s are over, in the second update. A finish message writes
// it immediately, and repeating the message does not call back again, so the two sleeps add up to
// 2 calls.
TEST_F(TweenTest, SleepWritesItsValueAndFiresOnce)
{
    int slot = 0;
    Fired fired;
    const KCCallback cb = fired.callback();
    container.add(createBotSleep(&slot, &cb, 0.5f, 42));
    step();
    EXPECT_EQ(slot, 0);
    step();
    EXPECT_EQ(slot, 42);
    EXPECT_EQ(fired.count, 1);
    EXPECT_TRUE(container.empty());

    slot = 0;
    KES::KC_BOT_SLEEP* early = createBotSleep(&slot, nullptr, 9.0f, 7);
    early->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb));
    container.add(early);
    early->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    early->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0);
    EXPECT_EQ(slot, 7);
    step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(fired.count, 2);
}

TEST_F(TweenTest, SleepWithoutTargetOrCallbackJustEnds)
{
    container.add(createBotSleep(nullptr, nullptr, 0.0f, 1));
    step();
    EXPECT_TRUE(container.empty());
}

// The window's show path: the end-of-effect sleep's callback clears the
// window's tweens (where the sleep itself runs) and adds new ones.
struct Reshow
{
    KCBotContainer* tweens = nullptr;
    KES::KS_TRANSFORM3* transform = nullptr;
    int shows = 0;
    static int onHidden(intptr_t self)
    {
        Reshow* r = reinterpret_cast<Reshow*>(self);
        ++r->shows;
        // Clearing has to come first, or the new move would be removed along with the old bots.
        r->tweens->clear();
        r->tweens->add(createBotMove(r->transform, 0.5f, 0.0f, 0, 0, 0, 0.0f));
        return 0;
    }
};

// In the second update the 0.5 s sleep fires, and its callback removes the old move, the sleep
// itself and the 5 s sleep. The new move brings x back to 0 and ends within the five updates that
// follow, with no second call from the cleared sleep.
TEST_F(TweenTest, SleepCallbackThatClearsItsOwnContainerRunsClean)
{
    KES::KS_TRANSFORM3 transform;
    Reshow reshow{&container, &transform, 0};
    const KCCallback cb{reinterpret_cast<intptr_t>(&reshow), "hidden", &Reshow::onHidden};
    container.add(createBotMove(&transform, 0.5f, 0.0f, 100, 0, 0, 0.0f));
    container.add(createBotSleep(nullptr, &cb, 0.5f, 0));
    container.add(createBotSleep(nullptr, nullptr, 5.0f, 0));
    step();
    step();
    EXPECT_EQ(reshow.shows, 1);
    EXPECT_EQ(container.size(), 1u) << "only the new move is left";
    for (int i = 0; i < 5; ++i)
        step();
    EXPECT_TRUE(container.empty());
    EXPECT_EQ(transform.position.x, 0.0f);
    EXPECT_EQ(reshow.shows, 1);
}

TEST_F(TweenTest, SleepTemplateCopiesTheWholeValueAfterItsDelay)
{
    KES::KS_TRANSFORM3_AUTO target;
    KES::KS_TRANSFORM3_AUTO value;
    value.setPosition(1, 2, 3);
    value.setScale(2, 2, 2);
    value.relative.set(0.25f, 0.75f);
    Fired fired;
    const KCCallback cb = fired.callback();
    auto* bot = createSleepTemplateBot(&target, nullptr, 0.5f, value);
    EXPECT_EQ(bot->handleMessage(KES::MSG_SET_FINISH_CALLBACK, 0, 0, 0, asData(cb)), 0);
    // Accepted but without effect: the target is still unchanged after the first update, and the
    // full 0.5 s delay has to pass.
    EXPECT_EQ(bot->handleMessage(KES::MSG_FINISH, 0, 0, 0, 0), 0);
    container.add(bot);
    value.setPosition(0, 0, 0); // the bot keeps its own copy
    step();
    EXPECT_EQ(target.position, KES::KS_VECTOR3f());
    step();
    EXPECT_EQ(target.position, KES::KS_VECTOR3f(1, 2, 3));
    EXPECT_EQ(target.scale, KES::KS_VECTOR3f(2, 2, 2));
    EXPECT_EQ(target.relative, KES::KS_POINTf(0.25f, 0.75f));
    EXPECT_EQ(fired.count, 1);
    EXPECT_TRUE(container.empty());
}

// A relative position is turned into pixels when it is set: half of 1024 by 768 is (512, 384),
// with z left alone. After the resize, 0.25 and 1 of 2000 by 1000 give (500, 1000).
TEST(TransformAuto, RelativePositionFollowsTheScreenSizeAtTheTimeItIsSet)
{
    KES::KS_TRANSFORM3_AUTO t;
    t.setPosition(0, 0, 9);
    t.setRelative(0.5f, 0.5f);
    EXPECT_EQ(t.position, KES::KS_VECTOR3f(512, 384, 9));
    KES::KS_TRANSFORM3_AUTO::setScreenSize(2000, 1000);
    EXPECT_EQ(t.position.x, 512.0f) << "existing transforms stay";
    KES::KS_TRANSFORM3_AUTO u;
    u.setRelative(0.25f, 1.0f);
    EXPECT_EQ(u.position, KES::KS_VECTOR3f(500, 1000, 0));
    // The screen size is shared by all such transforms, so it is put back for the tests that run
    // later.
    KES::KS_TRANSFORM3_AUTO::setScreenSize(1024, 768);

    KES::KS_TRANSFORM3_AUTO copy;
    // A marker value: assign() copies the position and the relative part but must leave leading as
    // it was.
    copy.leading = 77;
    copy.assign(t);
    EXPECT_EQ(copy.position, t.position);
    EXPECT_EQ(copy.relative, KES::KS_POINTf(0.5f, 0.5f));
    EXPECT_EQ(copy.leading, 77u);
}

} // namespace
