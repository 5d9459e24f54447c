/*
 * Checks how the bot container and the bot queue tick, draw, broadcast to, sort and delete the
 * objects they own, and how a timer object ends. Probes write each message and their own
 * destruction into one shared log, so comparing that log with an expected list checks order and
 * lifetime together. Scripted callbacks let a probe change its container or queue from inside a
 * running pass, which is where ownership is hardest to keep right. An object handed to add belongs
 * to the container or queue until remove gives it back.
 */
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/lifecycle.h"
#include "engine/gui/bot_container.h"
#include "engine/gui/bot_queue.h"
#include "engine/gui/engine_object.h"
#include "engine/gui/timer.h"

namespace
{

// Records every message and its own deletion into a shared log; what it
// answers to updates is scripted.
class Probe : public KES::KC_BASE
{
  public:
    Probe(std::vector<std::string>& log, std::string tag, float priority = 0.0f)
        : m_log(log), m_tag(std::move(tag))
    {
        m_priority = priority;
    }
    // The log is held by reference and written even here, so it must outlive the probe. The
    // fixture's log does, because containers are locals of the test body and go first.
    ~Probe() override { m_log.push_back("~" + m_tag); }

    int handleMessage(int message, float, float, float, intptr_t data) override
    {
        if (message == KES::MSG_UPDATE)
        {
            m_log.push_back(m_tag);
            return onUpdate ? onUpdate() : 0;
        }
        if (message == KES::MSG_DRAW)
        {
            m_log.push_back("draw " + m_tag);
            return onDraw ? onDraw() : 0;
        }
        // Gives entries such as "a 56:4": tag, message number, data.
        m_log.push_back(m_tag + " " + std::to_string(message) + ":" + std::to_string(data));
        // A callback set in onOther wins over broadcastResult, which is only the fixed answer for
        // probes without one.
        return onOther ? onOther() : broadcastResult;
    }

    // Left empty, onUpdate and onDraw answer 0, which keeps the object in place and lets the pass
    // go on.
    std::function<int()> onUpdate;
    std::function<int()> onDraw;
    std::function<int()> onOther;
    int broadcastResult = 1;

  private:
    std::vector<std::string>& m_log;
    std::string m_tag;
};

using Log = std::vector<std::string>;

// Fixes the frame time at 0.25, which both floats and the timer test's 0.5 represent exactly, and
// holds the log that outlives each test's containers.
class BotContainerTest : public ::testing::Test
{
  protected:
    void SetUp() override { gFrameTime = 0.25f; }

    // Returns a bare pointer that nobody owns yet: pass it to add, or delete it in the test.
    Probe* probe(const std::string& tag, float priority = 0.0f)
    {
        Probe* p = new Probe(log, tag, priority);
        return p;
    }

    Log log;
};

// "~a" stands before "b" in the log: in a pass that is not nested, a finished object is deleted
// before the next one ticks, and its removal must not make the pass step over "b".
TEST_F(BotContainerTest, ObjectFinishingInItsFirstTickIsDeletedAndTheNextStillTicks)
{
    KCBotContainer container;
    Probe* a = probe("a");
    a->onUpdate = [] { return KES::RESULT_FINISHED; };
    container.add(a);
    container.add(probe("b"));
    container.update();
    EXPECT_EQ(log, (Log{"a", "~a", "b"}));
    EXPECT_EQ(container.size(), 1u);
    log.clear();
    container.update();
    EXPECT_EQ(log, (Log{"b"}));
}

// The flag makes "a" add only one object; without it each later tick of "a" would add another.
TEST_F(BotContainerTest, ObjectsAppendedDuringAPassAreTickedInThatPass)
{
    KCBotContainer container;
    Probe* a = probe("a");
    bool added = false;
    a->onUpdate = [&]
    {
        if (!added)
        {
            added = true;
            container.add(probe("late"));
        }
        return 0;
    };
    container.add(a);
    container.add(probe("b"));
    container.update();
    EXPECT_EQ(log, (Log{"a", "b", "late"}));
    EXPECT_EQ(container.size(), 3u);
}

// Objects are ticked in the order added at first, and the sort shows only from the next pass. The
// three further passes check that sorting again does not swap "a" and "b", whose priorities are
// equal.
TEST_F(BotContainerTest, HigherPriorityMovesToTheFrontFromTheSecondPassKeepingEqualOnesInOrder)
{
    KCBotContainer container;
    container.add(probe("a", 0.0f));
    container.add(probe("b", 0.0f));
    container.add(probe("top", KES::kTopPriority));
    container.update();
    EXPECT_EQ(log, (Log{"a", "b", "top"}));
    for (int pass = 0; pass < 3; ++pass)
    {
        log.clear();
        container.update();
        EXPECT_EQ(log, (Log{"top", "a", "b"})) << "pass " << pass;
    }
}

// Uses 41 objects because common std::sort implementations finish short ranges with an insertion
// sort, which would hide an unstable order.
TEST_F(BotContainerTest, EqualPrioritiesKeepInsertionOrderBeyondSmallSizes)
{
    KCBotContainer container;
    Log expected;
    expected.push_back("top");
    for (int i = 0; i < 40; ++i)
    {
        container.add(probe("p" + std::to_string(i), float(i % 2)));
        // Odd numbers have priority 1 and go behind "top" in the order added, before all the even
        // ones: i = 1 is inserted at index 1 and i = 3 at index 2, giving top, p1, p3, p0, p2.
        if (i % 2)
            expected.insert(expected.begin() + 1 + i / 2, "p" + std::to_string(i));
        else
            expected.push_back("p" + std::to_string(i));
    }
    container.add(probe("top", KES::kTopPriority));
    container.update();
    log.clear();
    container.update();
    EXPECT_EQ(log, expected);
}

// The first pass stops at "stop", so "after" is not ticked and no sort takes place. The second
// still runs in the order added, and only the third shows "top" in front.
TEST_F(BotContainerTest, HandledResultEndsThePassAndDefersTheSortUntilAPassRunsToTheEnd)
{
    KCBotContainer container;
    container.add(probe("a", 0.0f));
    container.add(probe("top", KES::kTopPriority));
    Probe* stopper = probe("stop", 0.0f);
    int calls = 0;
    // Only the first call answers handled; the later ones let the pass run on.
    stopper->onUpdate = [&] { return ++calls == 1 ? KES::RESULT_HANDLED : 0; };
    container.add(stopper);
    container.add(probe("after", 0.0f));

    container.update();
    EXPECT_EQ(log, (Log{"a", "top", "stop"}));
    log.clear();
    container.update(); // runs to the end: the disorder seen before is sorted now
    EXPECT_EQ(log, (Log{"a", "top", "stop", "after"}));
    log.clear();
    container.update();
    EXPECT_EQ(log, (Log{"top", "a", "stop", "after"}));
}

// Mode 2 passes layers up to the value, 3 only the equal one and 5 those from the value upwards,
// while 6 turns the equal one away. The last three rows check that 0, 4 and -1 do not filter,
// since their layers differ from the value and still pass.
TEST(BotContainerFilter, ModesCompareTheLayerWithTheValue)
{
    struct Case
    {
        int mode;
        uint8_t value;
        uint8_t layer;
        bool passes;
    };
    const Case cases[] = {
        {2, 1, 0, true},  {2, 1, 1, true},   {2, 1, 2, false}, {3, 1, 1, true},  {3, 1, 2, false},
        {5, 1, 0, false}, {5, 1, 1, true},   {5, 1, 9, true},  {6, 1, 1, false}, {6, 1, 0, true},
        {0, 1, 0, true},  {4, 200, 3, true}, {-1, 7, 9, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KCBotContainer::passesFilter(c.mode, c.value, c.layer), c.passes)
            << "mode " << c.mode << " value " << int(c.value) << " layer " << int(c.layer);
}

// Objects start on update layer 1, which the container's initial filter lets through, while layer
// 0 is held back. A skipped object stays in the container, so changing the filter to "equal to 0"
// swaps which of the two ticks.
TEST_F(BotContainerTest, UpdateFilterSkipsObjectsWithoutTickingThem)
{
    KCBotContainer container;
    Probe* skipped = probe("skipped");
    skipped->setUpdateLayer(0);
    container.add(skipped);
    container.add(probe("ticked"));
    container.update();
    EXPECT_EQ(log, (Log{"ticked"}));
    log.clear();
    container.setUpdateFilter(KCBotContainer::FILTER_EQUAL, 0);
    container.update();
    EXPECT_EQ(log, (Log{"skipped"}));
}

// The object added last is drawn first. That is why "blocker", added at the end, is reached before
// the others and its handled answer keeps them all from being drawn.
TEST_F(BotContainerTest, DrawGoesBackToFrontSkipsLayerZeroAndStopsWhenHandled)
{
    KCBotContainer container;
    container.add(probe("first"));
    Probe* hidden = probe("hidden");
    hidden->setDrawLayer(0);
    container.add(hidden);
    container.add(probe("last"));
    container.draw();
    EXPECT_EQ(log, (Log{"draw last", "draw first"}));

    log.clear();
    Probe* blocker = probe("blocker");
    blocker->onDraw = [] { return KES::RESULT_HANDLED; };
    container.add(blocker);
    container.draw();
    EXPECT_EQ(log, (Log{"draw blocker"}));
}

// A null name, a null last name and an id of 0 each match any object, and given filters must all
// match. The result is the answer of the last object reached, or 0 when none was.
TEST_F(BotContainerTest, BroadcastFiltersByNameLastNameAndIdAndReturnsTheLastResult)
{
    KCBotContainer container;
    EXPECT_EQ(container.broadcast(56, 0, 0, 0, 0), 0);

    Probe* a = probe("a");
    a->setName("item");
    a->setId(7);
    a->broadcastResult = 11;
    Probe* b = probe("b");
    b->setName("item");
    b->setLastName("second");
    b->broadcastResult = KES::RESULT_FINISHED;
    Probe* c = probe("c");
    c->broadcastResult = 33;
    container.add(a);
    container.add(b);
    container.add(c);

    struct Case
    {
        const char* name;
        const char* lastName;
        int id;
        Log reached;
        int result;
    };
    // "Item" reaches nobody because names are compared with case. In the last row "a" also has the
    // default last name, but its id of 7 rules it out, so only "c" is left.
    const Case cases[] = {
        {nullptr, nullptr, 0, {"a 56:4", "b 56:4", "c 56:4"}, 33},
        {"item", nullptr, 0, {"a 56:4", "b 56:4"}, KES::RESULT_FINISHED},
        {"item", "second", 0, {"b 56:4"}, KES::RESULT_FINISHED},
        {nullptr, nullptr, 7, {"a 56:4"}, 11},
        {"Item", nullptr, 0, {}, 0},
        {nullptr, "nolastname", KES::KC_BASE::kDefaultId, {"c 56:4"}, 33},
    };
    for (const Case& cs : cases)
    {
        log.clear();
        EXPECT_EQ(container.broadcast(56, 0, 0, 0, 4, cs.name, cs.lastName, cs.id), cs.result);
        EXPECT_EQ(log, cs.reached);
    }
    // -113 from a broadcast deletes nothing.
    EXPECT_EQ(container.size(), 3u);
}

// The whole address must come through unchanged; a data parameter narrower than a pointer could
// cut it and log another number.
TEST_F(BotContainerTest, BroadcastCarriesAPointerInItsData)
{
    KCBotContainer container;
    Probe* a = probe("a");
    container.add(a);
    static int target = 0;
    const intptr_t data = reinterpret_cast<intptr_t>(&target);
    container.broadcast(32, 0, 0, 0, data);
    EXPECT_EQ(log, (Log{"a 32:" + std::to_string(data)}));
}

// After a successful remove the caller owns the object again, hence the two deletes at the end. A
// refused stranger was never the container's to free.
TEST_F(BotContainerTest, RemoveGivesTheObjectBackAndRefusesStrangers)
{
    KCBotContainer container;
    Probe* a = probe("a");
    Probe* stranger = probe("stranger");
    container.add(a);
    EXPECT_FALSE(container.remove(stranger));
    EXPECT_EQ(container.size(), 1u);
    EXPECT_TRUE(container.remove(a));
    EXPECT_TRUE(container.empty());
    EXPECT_TRUE(log.empty()) << "remove must not delete";
    delete a;
    delete stranger;
}

// The inner scope ends the container's life before the last check, so "c" and "d" are deleted by
// its destructor and not by clear.
TEST_F(BotContainerTest, ClearAndDestructionDeleteFrontToBack)
{
    {
        KCBotContainer container;
        container.add(probe("a"));
        container.add(probe("b"));
        container.clear();
        EXPECT_TRUE(container.empty());
        EXPECT_EQ(log, (Log{"~a", "~b"}));
        log.clear();
        container.add(probe("c"));
        container.add(probe("d"));
    }
    EXPECT_EQ(log, (Log{"~c", "~d"}));
}

// A callback of the running object clears its own container and fills it
// again, as a window does when the end of its hide effect shows it again.
TEST_F(BotContainerTest, ClearFromInsideThePassDeletesEachObjectOnceAfterThePass)
{
    // The container looks empty as soon as clear returns, yet the old objects live until the pass
    // is over: the running lambda is stored inside "resetter", and deleting that at once would
    // destroy the code's own captures. "after" is dropped without a tick, while "fresh" still gets
    // one in this pass.
    KCBotContainer container;
    container.add(probe("before"));
    Probe* resetter = probe("resetter");
    bool done = false;
    resetter->onUpdate = [&]
    {
        if (done)
            return 0;
        done = true;
        container.clear();
        EXPECT_TRUE(container.empty());
        log.push_back("cleared");
        container.add(probe("fresh"));
        // Reports itself finished too: it must not be deleted a second time.
        return KES::RESULT_FINISHED;
    };
    container.add(resetter);
    container.add(probe("after"));
    container.update();
    EXPECT_EQ(log, (Log{"before", "resetter", "cleared", "fresh", "~before", "~resetter", "~after"}));
    EXPECT_EQ(container.size(), 1u);
    EXPECT_EQ(container.at(0)->getName(), "nonamed");
    log.clear();
    container.update();
    EXPECT_EQ(log, (Log{"fresh"}));
}

// The draw pass comes from the back and the broadcast from the front, so a different neighbour is
// left unreached each time; deletion runs front to back in both.
TEST_F(BotContainerTest, ClearFromABroadcastOrADrawWaitsUntilThatPassEnds)
{
    for (bool drawing : {false, true})
    {
        log.clear();
        KCBotContainer container;
        Probe* resetter = probe("resetter");
        auto reset = [&]
        {
            container.clear();
            log.push_back("cleared");
            return 0;
        };
        if (drawing)
            resetter->onDraw = reset;
        else
            resetter->onOther = reset;
        container.add(probe("first"));
        container.add(resetter);
        container.add(probe("last"));
        if (drawing)
        {
            container.draw();
            EXPECT_EQ(log, (Log{"draw last", "draw resetter", "cleared", "~first", "~resetter", "~last"}));
        }
        else
        {
            // The 0 is the resetter's answer, the last one given; "first" answered 1 before it.
            EXPECT_EQ(container.broadcast(56, 0, 0, 0, 0), 0);
            EXPECT_EQ(log, (Log{"first 56:0", "resetter 56:0", "cleared", "~first", "~resetter", "~last"}));
        }
        EXPECT_TRUE(container.empty());
    }
}

// "later" is taken out before its turn, so it neither ticks nor gets deleted, and the objects
// behind it keep their turn. The test then owns it.
TEST_F(BotContainerTest, RemovingALaterObjectDuringThePassSkipsItWithoutDeletingIt)
{
    KCBotContainer container;
    Probe* later = probe("later");
    Probe* first = probe("first");
    first->onUpdate = [&]
    {
        EXPECT_TRUE(container.remove(later));
        return 0;
    };
    container.add(first);
    container.add(later);
    container.add(probe("last"));
    container.update();
    EXPECT_EQ(log, (Log{"first", "last"}));
    EXPECT_EQ(container.size(), 2u);
    EXPECT_FALSE(container.contains(later));
    delete later;
}

TEST_F(BotContainerTest, CallbackMayTakeOutAndFreeAnObjectAlreadyTicked)
{
    KCBotContainer container;
    Probe* early = probe("early");
    Probe* taker = probe("taker");
    taker->onUpdate = [&]
    {
        // On the second pass remove answers false, because the container no longer holds the
        // object, so the delete runs only once.
        if (container.remove(early))
            delete early;
        return 0;
    };
    container.add(early);
    container.add(taker);
    container.add(probe("next", 5.0f));
    container.update();
    EXPECT_EQ(log, (Log{"early", "taker", "~early", "next"}));
    log.clear();
    container.update();
    // "next" has priority 5 and has moved to the front after the first full pass.
    EXPECT_EQ(log, (Log{"next", "taker"}));
}

// Removal wins over the finished answer: once the object has taken itself out, the container must
// not delete it, or the delete below would free it twice.
TEST_F(BotContainerTest, ObjectRemovingItselfAndFinishingStaysWithTheCaller)
{
    KCBotContainer container;
    Probe* self = probe("self");
    self->onUpdate = [&]
    {
        container.remove(self);
        return KES::RESULT_FINISHED;
    };
    container.add(self);
    container.add(probe("next"));
    container.update();
    EXPECT_EQ(log, (Log{"self", "next"}));
    delete self;
}

// The outer pass ticks "outer", whose nested pass ticks "outer" again and then "inner". "inner"
// leaves the count at once but is deleted only when the outer pass, which skips it, has ended.
TEST_F(BotContainerTest, NestedPassesSweepOnlyWhenTheOutermostEnds)
{
    KCBotContainer container;
    Probe* outer = probe("outer");
    Probe* inner = probe("inner");
    inner->onUpdate = [] { return KES::RESULT_FINISHED; };
    outer->broadcastResult = 0;
    bool nested = false;
    outer->onUpdate = [&]
    {
        if (!nested)
        {
            nested = true;
            // A nested update finishes "inner" while the outer pass still
            // walks the same entries.
            container.update();
            EXPECT_EQ(container.size(), 1u);
            EXPECT_EQ(log.back(), "inner") << "not deleted before the outer pass ends";
        }
        return 0;
    };
    container.add(outer);
    container.add(inner);
    container.update();
    EXPECT_EQ(log, (Log{"outer", "outer", "inner", "~inner"}));
}

// Hands updates to a callback without logging, for the run of thousands of objects where only the
// number of ticks matters.
class Counter : public KES::KC_BASE
{
  public:
    explicit Counter(std::function<int()> onUpdate) : m_onUpdate(std::move(onUpdate)) {}
    int handleMessage(int message, float, float, float, intptr_t) override
    {
        return message == KES::MSG_UPDATE ? m_onUpdate() : 0;
    }

  private:
    std::function<int()> m_onUpdate;
};

// update answers false only for a queue that was empty when called. "second" answers 0 and so
// stays in front, which keeps "third" waiting through both calls.
TEST_F(BotContainerTest, QueueTicksOnlyItsFrontAndStartsTheNextInTheSameCall)
{
    KCBotQueue queue;
    EXPECT_FALSE(queue.update());
    Probe* first = probe("first");
    first->onUpdate = [] { return KES::RESULT_FINISHED; };
    queue.add(first);
    queue.add(probe("second"));
    queue.add(probe("third"));
    EXPECT_TRUE(queue.update());
    EXPECT_EQ(log, (Log{"first", "~first", "second"}));
    log.clear();
    EXPECT_TRUE(queue.update());
    EXPECT_EQ(log, (Log{"second"}));
}

// Starting each next object by a nested call would go 10000 levels deep here. The call that
// empties the queue still answers true; the one after it answers false.
TEST_F(BotContainerTest, QueueRunOfInstantObjectsEmptiesInOneCall)
{
    KCBotQueue queue;
    int ticks = 0;
    for (int i = 0; i < 10000; ++i)
        queue.add(new Counter(
            [&]
            {
                ++ticks;
                return KES::RESULT_FINISHED;
            }));
    EXPECT_TRUE(queue.update());
    EXPECT_EQ(ticks, 10000);
    EXPECT_TRUE(queue.empty());
    EXPECT_FALSE(queue.update());
}

// Clearing from inside the tick spares the running front until its callback has returned. Unlike
// in the container, the old objects are gone before "fresh" ticks.
TEST_F(BotContainerTest, QueueClearedByItsFrontObjectDeletesEachOnce)
{
    KCBotQueue queue;
    Probe* front = probe("front");
    front->onUpdate = [&]
    {
        queue.clear();
        queue.add(probe("fresh"));
        return KES::RESULT_FINISHED;
    };
    queue.add(front);
    queue.add(probe("waiting"));
    EXPECT_TRUE(queue.update());
    // The front reported itself finished, so the new front starts at once.
    EXPECT_EQ(log, (Log{"front", "~front", "~waiting", "fresh"}));
    EXPECT_EQ(queue.size(), 1u);
    log.clear();
    queue.clear();
    EXPECT_EQ(log, (Log{"~fresh"}));
}

// The timer takes a plain function and a pointer that it passes back, so a static function casts
// that pointer to reach the counter.
struct TimerCalls
{
    int count = 0;
    static void fire(void* self) { ++static_cast<TimerCalls*>(self)->count; }
};

// The first update brings the elapsed time to 0.25 and the second to 0.5, which already counts as
// passed. Firing also sets the elapsed time back to 0 and makes the timer inactive.
TEST_F(BotContainerTest, TimerFiresOnceWhenItsDurationHasPassed)
{
    TimerCalls calls;
    KCTimer timer(0.5f, &calls, &TimerCalls::fire);
    EXPECT_EQ(timer.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0), 0);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(timer.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0), KES::RESULT_FINISHED);
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(timer.isActive());
    EXPECT_EQ(timer.getElapsed(), 0.0f);
}

// The finish message itself calls nothing; it only makes the next update fire. By time alone this
// timer would need four million updates of 0.25.
TEST_F(BotContainerTest, TimerToldToFinishFiresAtItsNextUpdateWhateverItsDuration)
{
    TimerCalls calls;
    KCTimer timer(1.0e6f, &calls, &TimerCalls::fire);
    EXPECT_EQ(timer.handleMessage(KES::MSG_FINISH, 0, 0, 0, 0), 0);
    EXPECT_EQ(calls.count, 0);
    EXPECT_EQ(timer.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0), KES::RESULT_FINISHED);
    EXPECT_EQ(calls.count, 1);
}

// A zero duration is over at the first update, and a null function is skipped. A draw message gets
// 0, so a timer does not stop a draw pass.
TEST_F(BotContainerTest, TimerWithoutFunctionStillFinishes)
{
    KCTimer timer(0.0f, nullptr, nullptr);
    EXPECT_EQ(timer.handleMessage(KES::MSG_UPDATE, 0, 0, 0, 0), KES::RESULT_FINISHED);
    EXPECT_EQ(timer.handleMessage(KES::MSG_DRAW, 0, 0, 0, 0), 0);
}

// Both layers start at 1, which is why probes with untouched layers pass the container's initial
// filters in the tests above.
TEST(EngineObject, DefaultsIdentifyAnUnnamedObject)
{
    Log log;
    Probe p(log, "x");
    EXPECT_EQ(p.getName(), "nonamed");
    EXPECT_EQ(p.getLastName(), "nolastname");
    EXPECT_EQ(p.getId(), 0x64696F6E);
    EXPECT_EQ(p.getUpdateLayer(), 1);
    EXPECT_EQ(p.getDrawLayer(), 1);
    EXPECT_EQ(sizeof(intptr_t), sizeof(void*));
}

} // namespace
