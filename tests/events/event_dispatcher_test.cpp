/*
 * Pins down how KCEventDispatcher delivers events without arguments: registration order, queueing
 * until a flush, and what happens when handlers send, queue or add listeners during a delivery.
 * Test listeners bind one thunk per event id, which appends "name:id" to a shared log and then
 * runs an optional action. Comparing that log with an expected sequence checks who was called and
 * in what order. The actions are how a test acts from inside a delivery.
 */
#include "engine/core/event_dispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Handlers cannot learn the id from the signature, so each id gets its own
// small thunk through this table.
struct Recorder
{
    std::string name;
    // Not owned, and dereferenced without a check, so it must be set before an event arrives.
    std::vector<std::string>* log = nullptr;
    std::map<int, std::function<void()>> actions;
};

// The log entry is written before the action runs, so whatever the action sets off appears after
// it. An id without an action is only logged.
template <int Id> void recordThunk(void* object)
{
    Recorder* r = static_cast<Recorder*>(object);
    r->log->push_back(r->name + ":" + std::to_string(Id));
    auto it = r->actions.find(Id);
    if (it != r->actions.end() && it->second)
        it->second();
}

class Listener : public KES::gListener
{
  public:
    Listener(const std::string& name, std::vector<std::string>& log)
    {
        m_recorder.name = name;
        m_recorder.log = &log;
    }

    // Calling this again for an id replaces its action. The handler holds the address of
    // m_recorder, so a listener must stay where it is once it listens.
    template <int Id> void listen(std::function<void()> action = nullptr)
    {
        m_recorder.actions[Id] = std::move(action);
        setHandler(Id, &m_recorder, &recordThunk<Id>);
    }

    Recorder m_recorder;
};

class DispatcherTest : public ::testing::Test
{
  protected:
    KCEventDispatcher dispatcher;
    std::vector<std::string> log;
};

TEST_F(DispatcherTest, DeliversInRegistrationOrderAndIgnoresDuplicates)
{
    Listener a("a", log), b("b", log), c("c", log);
    for (Listener* l : {&a, &b, &c})
        l->listen<3>();
    dispatcher.addListener(&b);
    dispatcher.addListener(&a);
    dispatcher.addListener(&c);
    // Adding b again neither duplicates it nor moves it to the end, and a null listener is
    // ignored.
    dispatcher.addListener(&b);
    dispatcher.addListener(nullptr);

    dispatcher.send(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b:3", "a:3", "c:3"}));
    EXPECT_EQ(dispatcher.getListeners().size(), 3u);
}

TEST_F(DispatcherTest, ListenersWithoutAnEntryAreSkippedAndUnknownIdsAreNoOps)
{
    Listener a("a", log), b("b", log);
    a.listen<1>();
    b.listen<2>();
    dispatcher.addListener(&a);
    dispatcher.addListener(&b);

    // Only b has a handler for 2. Nobody handles 10, and the flush finds an empty queue.
    dispatcher.send(2);
    dispatcher.send(10);
    dispatcher.flushQueued();
    EXPECT_EQ(log, (std::vector<std::string>{"b:2"}));
}

TEST_F(DispatcherTest, QueuedEventsWaitForTheFlushAndKeepTheirOrder)
{
    Listener a("a", log), b("b", log);
    for (Listener* l : {&a, &b})
    {
        l->listen<1>();
        l->listen<2>();
        l->listen<3>();
        dispatcher.addListener(l);
    }

    dispatcher.send(2, true);
    dispatcher.send(1, true);
    EXPECT_TRUE(log.empty());
    // An immediate send overtakes the two waiting events and leaves them in the queue.
    dispatcher.send(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:3", "b:3"}));

    log.clear();
    dispatcher.flushQueued();
    // Each queued event reaches every listener before the next one starts.
    EXPECT_EQ(log, (std::vector<std::string>{"a:2", "b:2", "a:1", "b:1"}));
    EXPECT_TRUE(dispatcher.getQueue().empty());

    log.clear();
    dispatcher.flushQueued();
    EXPECT_TRUE(log.empty());
}

TEST_F(DispatcherTest, EventQueuedDuringAFlushIsDeliveredInTheSameFlush)
{
    Listener a("a", log), b("b", log);
    for (Listener* l : {&a, &b})
    {
        l->listen<1>();
        l->listen<2>();
        l->listen<3>();
        dispatcher.addListener(l);
    }
    // a's handler for 1 queues 3: it follows what was already queued.
    a.listen<1>([&] { dispatcher.send(3, true); });

    dispatcher.send(1, true);
    dispatcher.send(2, true);
    dispatcher.flushQueued();
    // The queue goes from 1, 2 to 2, 3 while 1 is handled, so 3 comes last but still in this
    // flush.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "a:2", "b:2", "a:3", "b:3"}));
    EXPECT_TRUE(dispatcher.getQueue().empty());
    EXPECT_FALSE(dispatcher.isDelivering());
}

TEST_F(DispatcherTest, EventThatRequeuesItselfStopsAtTheRoundCapAndGoesOnNextFlush)
{
    Listener a("a", log);
    // Re-queues itself every time: a flush that drained until empty would
    // never return.
    a.listen<5>([&] { dispatcher.send(5, true); });
    dispatcher.addListener(&a);

    dispatcher.send(5, true);
    dispatcher.flushQueued();
    // A round delivers one event, which queues the next, so the log length equals the number of
    // rounds. The event queued in the last round stays behind.
    EXPECT_EQ(log.size(), static_cast<size_t>(KCEventDispatcher::kMaxFlushRounds));
    EXPECT_EQ(dispatcher.getQueue(), (std::vector<int>{5}));
    EXPECT_FALSE(dispatcher.isDelivering());

    dispatcher.flushQueued();
    // The cap applies per flush: the second one gets its full number of rounds.
    EXPECT_EQ(log.size(), static_cast<size_t>(2 * KCEventDispatcher::kMaxFlushRounds));
    EXPECT_EQ(dispatcher.getQueue().size(), 1u);
}

TEST(DispatcherAdditions, ListenerAddedDuringADeliveryJoinsAfterIt)
{
    struct Case
    {
        const char* name;
        std::function<void(KCEventDispatcher&)> deliver;
    };
    // In the queued case event 1 adds the listener and event 2 follows in the same flush, so
    // additions must wait for the whole flush, not just for one event.
    const Case cases[] = {
        {"at once", [](KCEventDispatcher& d) { d.send(1); }},
        {"queued",
         [](KCEventDispatcher& d)
         {
             d.send(1, true);
             d.send(2, true);
             d.flushQueued();
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KCEventDispatcher dispatcher;
        std::vector<std::string> log;
        Listener a("a", log), late("late", log);
        // The late listener handles both ids, so it would show in the log if it were reached too
        // early.
        late.listen<1>();
        late.listen<2>();
        a.listen<1>([&] { dispatcher.addListener(&late); });
        a.listen<2>();
        dispatcher.addListener(&a);

        c.deliver(dispatcher);
        // The late listener sees nothing of the delivery in which it was
        // added, not even the later events of the same flush.
        for (const std::string& entry : log)
            EXPECT_NE(entry.rfind("late", 0), 0u) << entry;
        EXPECT_FALSE(dispatcher.isDelivering());
        ASSERT_EQ(dispatcher.getListeners().size(), 2u);

        log.clear();
        dispatcher.send(2);
        EXPECT_EQ(log, (std::vector<std::string>{"a:2", "late:2"}));
    }
}

TEST_F(DispatcherTest, ListenerAddedTwiceDuringADeliveryJoinsOnce)
{
    Listener a("a", log), late("late", log);
    late.listen<2>();
    a.listen<1>(
        [&]
        {
            dispatcher.addListener(&late);
            dispatcher.addListener(&late);
        });
    dispatcher.addListener(&a);
    // Both additions wait while 1 is delivered and must merge into one, or the next send would log
    // "late:2" twice.
    dispatcher.send(1);
    dispatcher.send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "late:2"}));
}

TEST_F(DispatcherTest, NestedDeliveryKeepsTheOuterDeliveryDeferringAdditions)
{
    Listener a("a", log), b("b", log), late("late", log);
    late.listen<1>();
    late.listen<2>();
    // Read after the inner send has returned: the end of an inner delivery must not mark the outer
    // one as finished.
    bool deliveringAfterInner = false;
    // a's handler for 1 sends 2 at once; b's handler for 2 adds the late
    // listener. The outer delivery of 1 must still not reach it.
    a.listen<1>(
        [&]
        {
            dispatcher.send(2);
            deliveringAfterInner = dispatcher.isDelivering();
        });
    b.listen<1>();
    b.listen<2>([&] { dispatcher.addListener(&late); });
    dispatcher.addListener(&a);
    dispatcher.addListener(&b);

    dispatcher.send(1);
    EXPECT_TRUE(deliveringAfterInner);
    EXPECT_FALSE(dispatcher.isDelivering());
    // The inner send of 2 reaches b before the outer 1 does, hence "b:2" ahead of "b:1". The late
    // listener is waiting by then and sees neither.
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:2", "b:1"}));
    EXPECT_EQ(dispatcher.getListeners().size(), 3u);
    // The waiting addition has moved to the listener list once the outermost delivery ended.
    EXPECT_TRUE(dispatcher.getPendingAdditions().empty());
}

} // namespace
