/*
 * Ties each event id, at compile time, to the argument its listeners take and its posters pass.
 * The id indexes one constexpr table; gameEventArgument() reads the argument kind there, and
 * gEventArgumentClosure turns the kind into a Closure type. bindGameEvent() compares that type
 * with the handler's own before registering it, and postGameEvent() uses the same kind to choose
 * the dispatcher's send function. The table is what keeps the two sides agreeing: changing the
 * kind in a row makes handlers with the old signature fail to compile.
 */
#pragma once

#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/closure.h"
#include "engine/core/event_dispatcher.h"
#include "engine/core/listener.h"

class gcCard;
class KCTutorialStep;
namespace KES
{
class gPlist;
}

// The game's event vocabulary. Ids 10 and 32 are reserved: nothing posts or
// listens to them.
enum gGameEventId : int
{
    kEventSoundVolume = 0,
    kEventMusicVolume = 1,
    kEventWindowMode = 2,
    kEventCursor = 3,
    kEventCardBack = 4,
    kEventCardFaces = 5,
    kEventTutorialStepStarted = 6,
    kEventTutorialStepHidden = 7,
    kEventTutorialStepCompleted = 8,
    kEventTutorialFinished = 9,
    kEventReserved10 = 10,
    kEventLevelStarted = 11,
    kEventLevelOpened = 12,
    kEventLevelShown = 13,
    kEventChainCardRemoved = 14,
    kEventLevelComplete = 15,
    kEventAddDeckTakeUndone = 16,
    kEventAddDeckExhausted = 17,
    kEventPropertyChanged = 18,
    kEventNextLevel = 19,
    kEventLevelClicked = 20,
    kEventBonusPoints = 21,
    kEventCardBackInPlace = 22,
    kEventReshuffle = 23,
    kEventJokerUsed = 24,
    kEventAddDeckTakeBegins = 25,
    kEventAddDeckTakeDone = 26,
    kEventCardSelected = 27,
    kEventPairMatched = 28,
    kEventPairRemoved = 29,
    kEventPairRestored = 30,
    kEventOpenPileCardRestored = 31,
    kEventReserved32 = 32,
    kEventChainCardClicked = 33,
    kEventChainMoveLegal = 34,
    kEventCardToOpenPile = 35,
    // One past the highest id, so it sizes the table and bounds the lookups. A new event goes just
    // before it, takes the next number and needs its own row.
    kGameEventCount = 36,
};

// The argument shape an event carries.
enum class gEventArgument
{
    None,
    TutorialStep, // KCTutorialStep*
    Unsigned,     // an amount
    IntVector,    // std::vector<int>*, card values in card order, or null
    Card,         // gcCard*
    CardPair,     // two gcCard*, the card selected first comes first
    NamePlist,    // property name and the dictionary that holds it
    Reserved,     // ids nobody uses
};

struct gGameEventInfo
{
    // Equals the row's own index. The lookups go by index and do not compare this field, so a row
    // out of place would silently lend its argument to another id.
    int id;
    const char* name;
    gEventArgument argument;
    // How the posters deliver it; only argument-less events can be queued.
    bool queued;
};

// Rows must stand in id order without gaps, because the id is used directly as the index: id 21
// reads the bonus_points row and gets Unsigned. The array size is fixed, so a row left off the end
// would still compile, zero-filled, and pass for an event without an argument.
inline constexpr gGameEventInfo kGameEvents[kGameEventCount] = {
    {kEventSoundVolume, "sound_volume", gEventArgument::None, false},
    {kEventMusicVolume, "music_volume", gEventArgument::None, false},
    {kEventWindowMode, "window_mode", gEventArgument::None, false},
    {kEventCursor, "cursor", gEventArgument::None, false},
    {kEventCardBack, "card_back", gEventArgument::None, false},
    {kEventCardFaces, "card_faces", gEventArgument::None, false},
    {kEventTutorialStepStarted, "tutorial_step_started", gEventArgument::TutorialStep, false},
    {kEventTutorialStepHidden, "tutorial_step_hidden", gEventArgument::TutorialStep, false},
    {kEventTutorialStepCompleted, "tutorial_step_completed", gEventArgument::TutorialStep, false},
    {kEventTutorialFinished, "tutorial_finished", gEventArgument::None, false},
    {kEventReserved10, "reserved_10", gEventArgument::Reserved, false},
    {kEventLevelStarted, "level_started", gEventArgument::None, true},
    {kEventLevelOpened, "level_opened", gEventArgument::None, true},
    {kEventLevelShown, "level_shown", gEventArgument::None, true},
    {kEventChainCardRemoved, "chain_card_removed", gEventArgument::None, true},
    {kEventLevelComplete, "level_complete", gEventArgument::None, true},
    {kEventAddDeckTakeUndone, "add_deck_take_undone", gEventArgument::None, false},
    {kEventAddDeckExhausted, "add_deck_exhausted", gEventArgument::None, false},
    {kEventPropertyChanged, "property_changed", gEventArgument::NamePlist, false},
    {kEventNextLevel, "next_level", gEventArgument::None, true},
    {kEventLevelClicked, "level_clicked", gEventArgument::None, false},
    {kEventBonusPoints, "bonus_points", gEventArgument::Unsigned, false},
    {kEventCardBackInPlace, "card_back_in_place", gEventArgument::Card, false},
    {kEventReshuffle, "reshuffle", gEventArgument::IntVector, false},
    {kEventJokerUsed, "joker_used", gEventArgument::None, true},
    {kEventAddDeckTakeBegins, "add_deck_take_begins", gEventArgument::None, false},
    {kEventAddDeckTakeDone, "add_deck_take_done", gEventArgument::None, true},
    {kEventCardSelected, "card_selected", gEventArgument::Card, false},
    {kEventPairMatched, "pair_matched", gEventArgument::CardPair, false},
    {kEventPairRemoved, "pair_removed", gEventArgument::CardPair, false},
    {kEventPairRestored, "pair_restored", gEventArgument::CardPair, false},
    {kEventOpenPileCardRestored, "open_pile_card_restored", gEventArgument::Card, false},
    {kEventReserved32, "reserved_32", gEventArgument::Reserved, false},
    {kEventChainCardClicked, "chain_card_clicked", gEventArgument::Card, false},
    {kEventChainMoveLegal, "chain_move_legal", gEventArgument::Card, false},
    {kEventCardToOpenPile, "card_to_open_pile", gEventArgument::Card, false},
};

constexpr gEventArgument gameEventArgument(int id)
{
    // The range check comes first so that an id such as -1 or 36 does not index the table; it is
    // answered as Reserved, which has no closure type and which postGameEvent() refuses.
    return id >= 0 && id < kGameEventCount ? kGameEvents[id].argument : gEventArgument::Reserved;
}

constexpr bool gameEventQueued(int id)
{
    return id >= 0 && id < kGameEventCount && kGameEvents[id].queued;
}

// Declared without a body: Reserved is the one kind with no specialisation below, so naming
// gGameEventClosure for id 10 or 32, or for one out of range, stops the build.
template <gEventArgument A> struct gEventArgumentClosure;
template <> struct gEventArgumentClosure<gEventArgument::None>
{
    typedef Closure<void()> type;
};
template <> struct gEventArgumentClosure<gEventArgument::TutorialStep>
{
    typedef Closure<void(KCTutorialStep*)> type;
};
template <> struct gEventArgumentClosure<gEventArgument::Unsigned>
{
    typedef Closure<void(unsigned)> type;
};
template <> struct gEventArgumentClosure<gEventArgument::IntVector>
{
    typedef Closure<void(std::vector<int>*)> type;
};
template <> struct gEventArgumentClosure<gEventArgument::Card>
{
    typedef Closure<void(gcCard*)> type;
};
template <> struct gEventArgumentClosure<gEventArgument::CardPair>
{
    typedef Closure<void(gcCard*, gcCard*)> type;
};
template <> struct gEventArgumentClosure<gEventArgument::NamePlist>
{
    typedef Closure<void(const std::string&, KES::gPlist*)> type;
};

// The Closure type a listener of event Id registers.
template <int Id> using gGameEventClosure = typename gEventArgumentClosure<gameEventArgument(Id)>::type;

// Registers a handler for a game event; a function of the wrong argument
// shape does not compile.
template <int Id, class... Args>
void bindGameEvent(KES::gListener& listener, void* object, void (*function)(void*, Args...))
{
    // Args is deduced from the handler's parameters after the leading void*. The match must be
    // exact: kEventCardSelected accepts void(void*, gcCard*) but not void(void*, const gcCard*).
    static_assert(std::is_same_v<Closure<void(Args...)>, gGameEventClosure<Id>>,
                  "handler does not take this event's argument");
    listener.setHandler(Id, object, function);
}

// Same, keeping a handler the listener bound earlier for the id.
template <int Id, class... Args>
bool bindGameEventIfUnbound(KES::gListener& listener, void* object, void (*function)(void*, Args...))
{
    static_assert(std::is_same_v<Closure<void(Args...)>, gGameEventClosure<Id>>,
                  "handler does not take this event's argument");
    return listener.setHandlerIfUnbound(Id, object, function);
}

// Posts a game event with its argument through the matching typed send;
// argument-less events go out the way their posters deliver them.
template <int Id, class... Args> void postGameEvent(KCEventDispatcher& dispatcher, Args... args)
{
    constexpr gEventArgument kind = gameEventArgument(Id);
    // Needed because the last branch takes whatever kind is left: without this check a reserved id
    // would fall through to sendNamePlist().
    static_assert(kind != gEventArgument::Reserved, "reserved event id");
    // In a template, if constexpr discards the branches not chosen, so args only has to fit the
    // send of this event's kind; with a plain if, all of them would have to compile.
    if constexpr (kind == gEventArgument::None)
    {
        static_assert(sizeof...(Args) == 0, "this event carries no argument");
        // The table decides the second argument, so a poster cannot choose it: level_started
        // passes true, sound_volume false.
        dispatcher.send(Id, gameEventQueued(Id));
    }
    else if constexpr (kind == gEventArgument::TutorialStep)
    {
        // From here on the queued flag is not consulted, so true in a row with an argument would
        // have no effect.
        dispatcher.sendTutorialStep(Id, args...);
    }
    else if constexpr (kind == gEventArgument::Unsigned)
    {
        dispatcher.sendUnsigned(Id, args...);
    }
    else if constexpr (kind == gEventArgument::IntVector)
    {
        dispatcher.sendIntVector(Id, args...);
    }
    else if constexpr (kind == gEventArgument::Card)
    {
        dispatcher.sendCard(Id, args...);
    }
    else if constexpr (kind == gEventArgument::CardPair)
    {
        dispatcher.sendCardPair(Id, args...);
    }
    else
    {
        // Only NamePlist gets this far, since Reserved was refused above and the other kinds have
        // their own branch.
        dispatcher.sendNamePlist(Id, args...);
    }
}
