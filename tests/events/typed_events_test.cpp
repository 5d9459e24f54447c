/*
 * Covers events that carry arguments, the table describing the game's events, and the options
 * listener built on top. A handler is stored per id together with its argument shape, and a send
 * reaches it only if the shapes agree. The game-event helpers look up an id at compile time to
 * pick the typed send and decide between immediate delivery and the queue. Test listeners record
 * which handler ran and with what, so a wrong route shows up as a missing or extra call. The last
 * tests build listeners from several bases to check that they share one handler table.
 */
#include "engine/core/event_dispatcher.h"
#include "game/logic/game_events.h"
#include "game/logic/options_listener.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

class gcCard;
class KCTutorialStep;
namespace KES
{
class gPlist;
}

namespace
{

// The payload types are only handed around by pointer; distinct addresses
// are all a test needs.
char gStorage[8];
// The slot must be below 8, the size of the storage. The pointer may be compared and passed on but
// never dereferenced, as no object of type T lives there.
template <class T> T* fake(int slot)
{
    return reinterpret_cast<T*>(&gStorage[slot]);
}

// Binds one handler of every argument shape to the same id and records which
// ones ran, with what.
class ShapeListener : public KES::gListener
{
  public:
    // Lists the handlers that ran, in order. The fields below hold the arguments of the latest
    // matching call and keep their defaults until then.
    std::vector<std::string> calls;
    gcCard* firstCard = nullptr;
    gcCard* secondCard = nullptr;
    unsigned amount = 0;
    std::string name;
    KES::gPlist* plist = nullptr;
    std::vector<int>* values = nullptr;
    KCTutorialStep* step = nullptr;

    // Whatever was bound to this id is dropped first, so the id answers to one shape, while other
    // ids keep their handlers. The address of this listener is stored, so it must not move
    // afterwards.
    void bindOnly(int id, gEventArgument shape)
    {
        m_handlers.erase(id);
        switch (shape)
        {
        case gEventArgument::None:
            setHandler(id, this, &onNone);
            break;
        case gEventArgument::TutorialStep:
            setHandler(id, this, &onStep);
            break;
        case gEventArgument::Unsigned:
            setHandler(id, this, &onUnsigned);
            break;
        case gEventArgument::IntVector:
            setHandler(id, this, &onVector);
            break;
        case gEventArgument::Card:
            setHandler(id, this, &onCard);
            break;
        case gEventArgument::CardPair:
            setHandler(id, this, &onPair);
            break;
        case gEventArgument::NamePlist:
            setHandler(id, this, &onNamePlist);
            break;
        // Nothing is bound here, which leaves the id without a handler after the erase above.
        case gEventArgument::Reserved:
            break;
        }
    }

  private:
    // The bindings above pass this, so the cast gives back the type that went in.
    static ShapeListener* self(void* o) { return static_cast<ShapeListener*>(o); }
    static void onNone(void* o) { self(o)->calls.push_back("none"); }
    static void onStep(void* o, KCTutorialStep* s)
    {
        self(o)->calls.push_back("step");
        self(o)->step = s;
    }
    static void onUnsigned(void* o, unsigned v)
    {
        self(o)->calls.push_back("unsigned");
        self(o)->amount = v;
    }
    static void onVector(void* o, std::vector<int>* v)
    {
        self(o)->calls.push_back("vector");
        self(o)->values = v;
    }
    static void onCard(void* o, gcCard* c)
    {
        self(o)->calls.push_back("card");
        self(o)->firstCard = c;
    }
    static void onPair(void* o, gcCard* a, gcCard* b)
    {
        self(o)->calls.push_back("pair");
        self(o)->firstCard = a;
        self(o)->secondCard = b;
    }
    static void onNamePlist(void* o, const std::string& n, KES::gPlist* p)
    {
        self(o)->calls.push_back("name_plist");
        // Copied, because the reference may point to a temporary: a send with a string literal
        // makes one that dies when the send ends.
        self(o)->name = n;
        self(o)->plist = p;
    }
};

// Returns the same words the handlers of ShapeListener record. The two lists must be kept in step,
// or the comparisons below fail.
const char* shapeCall(gEventArgument shape)
{
    switch (shape)
    {
    case gEventArgument::None:
        return "none";
    case gEventArgument::TutorialStep:
        return "step";
    case gEventArgument::Unsigned:
        return "unsigned";
    case gEventArgument::IntVector:
        return "vector";
    case gEventArgument::Card:
        return "card";
    case gEventArgument::CardPair:
        return "pair";
    case gEventArgument::NamePlist:
        return "name_plist";
    case gEventArgument::Reserved:
        break;
    }
    return "";
}

TEST(TypedEvents, EachSendReachesOnlyAHandlerOfItsOwnShape)
{
    gcCard* card1 = fake<gcCard>(0);
    gcCard* card2 = fake<gcCard>(1);
    KCTutorialStep* step = fake<KCTutorialStep>(2);
    KES::gPlist* plist = fake<KES::gPlist>(3);
    std::vector<int> values{4, 2};

    struct Send
    {
        gEventArgument shape;
        std::function<void(KCEventDispatcher&)> send;
    };
    const int id = 7;
    // One row per way of sending, all with the same id, so only the shape can decide who is
    // called. The id is a constant, which lets lambdas without a capture use it.
    const Send sends[] = {
        {gEventArgument::None, [](KCEventDispatcher& d) { d.send(id); }},
        {gEventArgument::TutorialStep, [&](KCEventDispatcher& d) { d.sendTutorialStep(id, step); }},
        {gEventArgument::Unsigned, [](KCEventDispatcher& d) { d.sendUnsigned(id, 250u); }},
        {gEventArgument::IntVector, [&](KCEventDispatcher& d) { d.sendIntVector(id, &values); }},
        {gEventArgument::Card, [&](KCEventDispatcher& d) { d.sendCard(id, card1); }},
        {gEventArgument::CardPair, [&](KCEventDispatcher& d) { d.sendCardPair(id, card1, card2); }},
        {gEventArgument::NamePlist,
         [&](KCEventDispatcher& d) { d.sendNamePlist(id, "player_money", plist); }},
    };
    // Seven sends against seven handler shapes give 49 pairs, of which seven must match.
    const gEventArgument shapes[] = {gEventArgument::None,     gEventArgument::TutorialStep,
                                     gEventArgument::Unsigned, gEventArgument::IntVector,
                                     gEventArgument::Card,     gEventArgument::CardPair,
                                     gEventArgument::NamePlist};

    for (const Send& s : sends)
    {
        // One listener per shape, all bound to the same id; only the one whose
        // shape matches the send may run.
        KCEventDispatcher dispatcher;
        // Created at full size before binding. Growing the vector later would move listeners whose
        // addresses are already registered.
        std::vector<ShapeListener> listeners(std::size(shapes));
        for (size_t i = 0; i < std::size(shapes); ++i)
        {
            listeners[i].bindOnly(id, shapes[i]);
            dispatcher.addListener(&listeners[i]);
        }
        s.send(dispatcher);
        for (size_t i = 0; i < std::size(shapes); ++i)
        {
            SCOPED_TRACE(std::string("send ") + shapeCall(s.shape) + ", handler " + shapeCall(shapes[i]));
            if (shapes[i] == s.shape)
                EXPECT_EQ(listeners[i].calls, std::vector<std::string>{shapeCall(s.shape)});
            else
                EXPECT_TRUE(listeners[i].calls.empty());
        }
    }
}

TEST(TypedEvents, ArgumentsArriveUnchangedAndBeforeTheSendReturns)
{
    gcCard* a = fake<gcCard>(0);
    gcCard* b = fake<gcCard>(1);
    KES::gPlist* plist = fake<KES::gPlist>(2);
    KCTutorialStep* step = fake<KCTutorialStep>(3);
    std::vector<int> values{1, 2, 3};
    KCEventDispatcher dispatcher;
    ShapeListener l;
    // Five ids with five shapes share one listener, which also shows that binding one id leaves
    // the others alone.
    l.bindOnly(29, gEventArgument::CardPair);
    l.bindOnly(21, gEventArgument::Unsigned);
    l.bindOnly(18, gEventArgument::NamePlist);
    l.bindOnly(23, gEventArgument::IntVector);
    l.bindOnly(6, gEventArgument::TutorialStep);
    dispatcher.addListener(&l);

    // A queue flag on a typed send changes nothing: it goes out at once.
    dispatcher.sendCardPair(29, a, b, true);
    EXPECT_EQ(l.firstCard, a);
    EXPECT_EQ(l.secondCard, b);
    // The value lies above the largest int, 2147483647, so it shows that the full unsigned range
    // gets through.
    dispatcher.sendUnsigned(21, 4000000000u, true);
    EXPECT_EQ(l.amount, 4000000000u);
    dispatcher.sendNamePlist(18, "player_money_counter", plist);
    EXPECT_EQ(l.name, "player_money_counter");
    EXPECT_EQ(l.plist, plist);
    dispatcher.sendIntVector(23, &values);
    // The address is compared, so the handler sees the caller's own vector, not a copy.
    EXPECT_EQ(l.values, &values);
    // A null pointer is delivered like any other value: the field changes from the vector's
    // address to null.
    dispatcher.sendIntVector(23, nullptr);
    EXPECT_EQ(l.values, nullptr);
    dispatcher.sendTutorialStep(6, step);
    EXPECT_EQ(l.step, step);
    // Two of the sends above asked for queueing, yet nothing waits here.
    EXPECT_TRUE(dispatcher.getQueue().empty());
}

TEST(TypedEvents, ClosureWithoutFunctionDoesNothing)
{
    KCEventDispatcher dispatcher;
    KES::gListener listener;
    // An empty closure still counts as a handler, so hasHandler reports id 1 as bound, but calling
    // it has no effect.
    listener.setHandler(1, Closure<void()>());
    listener.setHandler(2, Closure<void(gcCard*)>());
    dispatcher.addListener(&listener);
    dispatcher.send(1);
    dispatcher.sendCard(2, nullptr);
    // Goes straight to the listener, so the empty closure must be harmless without the dispatcher
    // too.
    listener.handleEvent(1);
    EXPECT_TRUE(listener.hasHandler(1));
    EXPECT_FALSE(listener.hasHandler(3));
}

// The two methods change the total by different amounts, so the sum tells which binding ran.
struct Counter
{
    int hits = 0;
    void hit() { ++hits; }
    void add(unsigned v) { hits += static_cast<int>(v); }
};

TEST(TypedEvents, MemberBindingAndReRegistrationReplaces)
{
    Counter first, second;
    KES::gListener listener;
    // A binding is made of a member function and an object pointer, so the object must live as
    // long as events can reach it.
    listener.setHandler(4, Closure<void()>::bind<Counter, &Counter::hit>(&first));
    listener.setHandler(4, Closure<void()>::bind<Counter, &Counter::hit>(&second));
    listener.setHandler(5, Closure<void(unsigned)>::bind<Counter, &Counter::add>(&first));
    KCEventDispatcher dispatcher;
    dispatcher.addListener(&listener);
    dispatcher.send(4);
    dispatcher.sendUnsigned(5, 10);
    // The 10 comes from the unsigned event alone. Had the first binding of id 4 survived, the
    // total would be 11.
    EXPECT_EQ(first.hits, 10);
    EXPECT_EQ(second.hits, 1);
    // Delivered by the argument-less path, the unsigned handler stays silent.
    listener.handleEvent(5);
    EXPECT_EQ(first.hits, 10);
}

TEST(GameEvents, TableIsIndexedByIdAndReservesTenAndThirtyTwo)
{
    for (int id = 0; id < kGameEventCount; ++id)
    {
        SCOPED_TRACE(id);
        // Each row sits at the index equal to its id, so a lookup can index the table directly. A
        // row inserted in the middle would break this.
        EXPECT_EQ(kGameEvents[id].id, id);
        const bool reserved = id == 10 || id == 32;
        EXPECT_EQ(kGameEvents[id].argument == gEventArgument::Reserved, reserved);
        // Only argument-less events can wait in the queue.
        if (kGameEvents[id].queued)
        {
            EXPECT_EQ(kGameEvents[id].argument, gEventArgument::None);
        }
    }
    // Ids before and after the table are answered with Reserved instead of being used as an index.
    EXPECT_EQ(gameEventArgument(-1), gEventArgument::Reserved);
    EXPECT_EQ(gameEventArgument(36), gEventArgument::Reserved);
}

TEST(GameEvents, ArgumentShapesOfTheTypedEvents)
{
    struct Row
    {
        int id;
        gEventArgument shape;
        bool queued;
    };
    // Being without arguments does not make an event queued: kEventAddDeckTakeUndone has none and
    // still goes out at once, while the other four such rows wait.
    const Row rows[] = {
        {kEventTutorialStepStarted, gEventArgument::TutorialStep, false},
        {kEventTutorialStepCompleted, gEventArgument::TutorialStep, false},
        {kEventLevelComplete, gEventArgument::None, true},
        {kEventLevelStarted, gEventArgument::None, true},
        {kEventAddDeckTakeUndone, gEventArgument::None, false},
        {kEventPropertyChanged, gEventArgument::NamePlist, false},
        {kEventBonusPoints, gEventArgument::Unsigned, false},
        {kEventReshuffle, gEventArgument::IntVector, false},
        {kEventCardBackInPlace, gEventArgument::Card, false},
        {kEventCardSelected, gEventArgument::Card, false},
        {kEventPairMatched, gEventArgument::CardPair, false},
        {kEventPairRemoved, gEventArgument::CardPair, false},
        {kEventPairRestored, gEventArgument::CardPair, false},
        {kEventCardToOpenPile, gEventArgument::Card, false},
        {kEventJokerUsed, gEventArgument::None, true},
        {kEventAddDeckTakeDone, gEventArgument::None, true},
    };
    for (const Row& r : rows)
    {
        SCOPED_TRACE(kGameEvents[r.id].name);
        EXPECT_EQ(gameEventArgument(r.id), r.shape);
        EXPECT_EQ(gameEventQueued(r.id), r.queued);
    }
}

TEST(GameEvents, PostRoutesThroughTheTypedSendAndQueuesTheQueuedOnes)
{
    gcCard* a = fake<gcCard>(0);
    gcCard* b = fake<gcCard>(1);
    KCEventDispatcher dispatcher;
    ShapeListener l;
    l.bindOnly(kEventPairRemoved, gEventArgument::CardPair);
    l.bindOnly(kEventLevelComplete, gEventArgument::None);
    l.bindOnly(kEventBonusPoints, gEventArgument::Unsigned);
    dispatcher.addListener(&l);

    // The id is a template argument, so the call needs no shape or queue flag, and the arguments
    // follow the event's own shape.
    postGameEvent<kEventPairRemoved>(dispatcher, a, b);
    postGameEvent<kEventBonusPoints>(dispatcher, 7u);
    postGameEvent<kEventLevelComplete>(dispatcher);
    // The level event was posted but is not among the calls yet; it appears only after the flush.
    EXPECT_EQ(l.calls, (std::vector<std::string>{"pair", "unsigned"}));
    EXPECT_EQ(l.secondCard, b);
    EXPECT_EQ(dispatcher.getQueue(), std::vector<int>{kEventLevelComplete});
    dispatcher.flushQueued();
    EXPECT_EQ(l.calls, (std::vector<std::string>{"pair", "unsigned", "none"}));
}

// The board queues the win event from inside the pair-removed delivery; the
// gameplay must see it only at the next flush, after every pair handler.
struct WinFlow
{
    // Both pointers are borrowed from the test and used without a check, so they must be set
    // before the first event.
    KCEventDispatcher* dispatcher = nullptr;
    std::vector<std::string>* log = nullptr;

    static void boardOnPair(void* o, gcCard*, gcCard*)
    {
        WinFlow* f = static_cast<WinFlow*>(o);
        f->log->push_back("board:29");
        // Safe to post from inside a handler without nesting a delivery, because this event is one
        // of the queued ones.
        postGameEvent<kEventLevelComplete>(*f->dispatcher);
    }
    static void gameplayOnPair(void* o, gcCard*, gcCard*)
    {
        static_cast<WinFlow*>(o)->log->push_back("gameplay:29");
    }
    static void gameplayOnWin(void* o) { static_cast<WinFlow*>(o)->log->push_back("gameplay:15"); }
};

TEST(GameEvents, WinQueuedDuringAPairDeliveryArrivesAtTheNextFlush)
{
    KCEventDispatcher dispatcher;
    std::vector<std::string> log;
    WinFlow flow{&dispatcher, &log};
    KES::gListener board, gameplay;
    // Both listeners get the same WinFlow object and differ only in the function bound.
    bindGameEvent<kEventPairRemoved>(board, &flow, &WinFlow::boardOnPair);
    bindGameEvent<kEventPairRemoved>(gameplay, &flow, &WinFlow::gameplayOnPair);
    bindGameEvent<kEventLevelComplete>(gameplay, &flow, &WinFlow::gameplayOnWin);
    // The board registers first, so it posts the win before the gameplay has seen the pair. If
    // that post were delivered at once, "gameplay:15" would come before "gameplay:29".
    dispatcher.addListener(&board);
    dispatcher.addListener(&gameplay);

    postGameEvent<kEventPairRemoved>(dispatcher, fake<gcCard>(0), fake<gcCard>(1));
    EXPECT_EQ(log, (std::vector<std::string>{"board:29", "gameplay:29"}));
    dispatcher.flushQueued();
    EXPECT_EQ(log, (std::vector<std::string>{"board:29", "gameplay:29", "gameplay:15"}));
}

// The option events reach the six handlers through the relays.
class OptionsProbe : public gOptionsListener
{
  public:
    // Each override adds its own word, so a swapped relay is visible in the list.
    std::vector<std::string> calls;
    void onSoundVolume() override { calls.push_back("sound"); }
    void onMusicVolume() override { calls.push_back("music"); }
    void onWindowMode() override { calls.push_back("window"); }
    void onCursor() override { calls.push_back("cursor"); }
    void onCardFaces() override { calls.push_back("faces"); }
    void onCardBack() override { calls.push_back("back"); }
};

TEST(OptionsListener, EachOptionEventReachesItsHandler)
{
    struct Row
    {
        int id;
        const char* handler;
    };
    // Ids 4 and 5 map to back and then faces, the reverse of the order in which the probe declares
    // them.
    const Row rows[] = {{0, "sound"}, {1, "music"}, {2, "window"}, {3, "cursor"}, {4, "back"}, {5, "faces"}};
    for (const Row& r : rows)
    {
        SCOPED_TRACE(r.id);
        // A new dispatcher and probe per row, so the list can hold only the call made by this
        // event.
        KCEventDispatcher dispatcher;
        OptionsProbe probe;
        dispatcher.addListener(&probe);
        dispatcher.send(r.id);
        EXPECT_EQ(probe.calls, std::vector<std::string>{r.handler});
    }
}

TEST(OptionsListener, BaseHandlersDoNothingAndOtherEventsAreNotBound)
{
    gOptionsListener plain;
    KCEventDispatcher dispatcher;
    dispatcher.addListener(&plain);
    // Sends each id without arguments, typed and reserved ones included: the plain listener must
    // take them all without effect.
    for (int id = 0; id < kGameEventCount; ++id)
        dispatcher.send(id);
    for (int id = 0; id < kGameEventCount; ++id)
        EXPECT_EQ(plain.hasHandler(id), id <= 5) << id;
}

// A base constructed before the options listener binds event 0 first; the
// options listener keeps that binding.
struct EarlyBinder : public virtual KES::gListener
{
    int hits = 0;
    // Runs after the virtual listener base exists, which the most derived class constructs first,
    // so the handler table is ready for use.
    EarlyBinder() { setHandler(kEventSoundVolume, this, &onHit); }
    static void onHit(void* o) { ++static_cast<EarlyBinder*>(o)->hits; }
};

// The order of the bases matters: EarlyBinder is constructed first, so its handler is in place
// when the options listener binds its own. With the bases swapped there would be no earlier
// binding to keep.
class BothBases : public EarlyBinder, public OptionsProbe
{
};

// Deriving from the options listener and from the listener base again still
// gives one listener to register.
class DeckLike : public gOptionsListener, public virtual KES::gListener
{
};

TEST(OptionsListener, KeepsHandlersBoundBeforeItAndSharesOneListenerBase)
{
    BothBases both;
    KCEventDispatcher dispatcher;
    // The conversion to a listener pointer works only because both bases inherit it virtually; two
    // copies would make it ambiguous.
    dispatcher.addListener(&both);
    dispatcher.send(kEventSoundVolume);
    dispatcher.send(kEventMusicVolume);
    // The sound event reached the early handler and not the probe, so "sound" is missing from the
    // calls, while music still goes through its relay.
    EXPECT_EQ(both.hits, 1);
    EXPECT_EQ(both.calls, std::vector<std::string>{"music"});

    DeckLike deck;
    // This line is a check at compile time as well: with more than one listener base the
    // conversion would not compile. The relay for the card back is then found through that shared
    // base.
    KES::gListener* asListener = &deck;
    EXPECT_TRUE(asListener->hasHandler(kEventCardBack));
}

} // namespace
