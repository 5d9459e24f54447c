/*
 * Exercises gPlayer_Solitaire by itself and then inside a KCPlayerList, entirely in memory. The
 * counter cases set the starting values first, attach a ChangeLog next and then run a single
 * operation, so the log holds just what that operation reported. The progress tests reach pack
 * records by name and list index, where 0 is the easy list and 1 the hard one. The list tests pass
 * raw pointers: a successful add hands the profile to the list, while a refused one stays with the
 * caller.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/logic/game_context.h"
#include "game/logic/player.h"
#include "game/logic/player_list.h"

namespace
{

// Keeps notifications in arrival order. The value is read from the dictionary during the call, so
// each pair shows what the key held at the moment it was reported.
struct ChangeLog
{
    std::vector<std::pair<std::string, int>> changes;

    // Static, so that its address can be given to setPropertyListener as a plain function. The
    // listener pointer registered with it must point to a ChangeLog, because the cast checks
    // nothing.
    static void record(void* listener, const char* key, KES::gPlist* dictionary)
    {
        static_cast<ChangeLog*>(listener)->changes.push_back({key, dictionary->getInt(key)});
    }
};

TEST(PlayerProfile, NewProfileHasTheFourteenDefaults)
{
    const gPlayer_Solitaire player;
    const std::vector<std::pair<std::string, int>> expected = {
        {"player_back_id", 0},
        {"player_faces_id", 0},
        {"player_joker_amount", 0},
        {"player_joker_counter", 0},
        {"player_money", 0},
        {"player_money_counter", 0},
        {"player_shuffle_amount", 0},
        {"player_shuffle_counter", 0},
        {"player_slots_amount", 2},
        {"player_strike_counter", 0},
        {"player_strike_counter_max", 0},
        {"player_undo_amount", 0},
        {"player_undo_bought", 0},
        {"player_undo_counter", 0},
    };
    // Built by walking the dictionary itself, so an additional key fails the comparison as surely
    // as a missing one. Vectors compare by position, which also requires the entries to come out
    // in the alphabetical order used above.
    std::vector<std::pair<std::string, int>> actual;
    for (const auto& entry : player.getProperties().entries())
        actual.push_back({entry.first, player.getProperty(entry.first)});
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(player.getSoundVolume(), 50.0f);
    EXPECT_EQ(player.getMusicVolume(), 50.0f);
    EXPECT_FALSE(player.m_passedTutorial);
    EXPECT_TRUE(player.m_gameCursor);
    EXPECT_EQ(player.getDifficulty(), 0);
}

// One row of the counter table: the starting values, one operation on one key, and the state and
// notifications expected after it. For a set, the amount is the new value rather than a
// difference.
struct CounterCase
{
    // Text other than "add" or "subtract" ends up in setProperty.
    const char* operation;
    const char* name;
    int amount;
    int money;
    int counter;
    // Expected afterwards.
    int moneyAfter;
    int counterAfter;
    // Keys in the order they must be reported, so swapping two notifications fails the case.
    std::vector<std::string> notified;
};

class PlayerCounters : public ::testing::TestWithParam<CounterCase>
{
};

TEST_P(PlayerCounters, FollowTheCounterRules)
{
    const CounterCase& c = GetParam();
    gPlayer_Solitaire player;
    // Both starting values go in before the listener is attached; otherwise these two calls could
    // show up in the log.
    player.setProperty("player_money", c.money);
    player.setProperty("player_money_counter", c.counter);
    ChangeLog log;
    player.setPropertyListener(&log, &ChangeLog::record);

    const std::string operation = c.operation;
    if (operation == "add")
        player.addProperty(c.name, c.amount);
    else if (operation == "subtract")
        player.subtractProperty(c.name, c.amount);
    else
        player.setProperty(c.name, c.amount);

    EXPECT_EQ(player.getProperty("player_money"), c.moneyAfter);
    EXPECT_EQ(player.getProperty("player_money_counter"), c.counterAfter);
    std::vector<std::string> notified;
    for (const auto& change : log.changes)
        notified.push_back(change.first);
    EXPECT_EQ(notified, c.notified);
}

// Adding 5 to money 10 also lifts the counter from 40 to 45, and the counter is reported first.
// Adding to the counter directly leaves money at 10. Subtracting 20 from 15 stops at 0, and
// neither subtracting nor setting touches the counter.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlayerCounters,
    ::testing::Values(
        CounterCase{"add", "player_money", 5, 10, 40, 15, 45, {"player_money_counter", "player_money"}},
        CounterCase{"add", "player_money_counter", 5, 10, 40, 10, 45, {"player_money_counter"}},
        CounterCase{"subtract", "player_money", 20, 15, 40, 0, 40, {"player_money"}},
        CounterCase{"subtract", "player_money", 15, 15, 40, 0, 40, {"player_money"}},
        CounterCase{"subtract", "player_money", 4, 15, 40, 11, 40, {"player_money"}},
        CounterCase{"set", "player_money", 3, 15, 40, 3, 40, {"player_money"}}),
    [](const ::testing::TestParamInfo<CounterCase>& info)
    {
        // The amount and starting money keep the three subtract rows apart, as test names must be
        // unique. A negative number would bring in a minus sign, which GoogleTest does not accept
        // in a name.
        return std::string(info.param.operation) + "_" + info.param.name + "_" +
               std::to_string(info.param.amount) + "_from_" + std::to_string(info.param.money);
    });

// With the dictionary emptied, adding 4 counts from 0 and creates both money and its counter.
// Subtracting 1 from an absent key is held at 0, yet still stores the key.
TEST(PlayerProfile, MissingKeysCountAsZero)
{
    gPlayer_Solitaire player;
    player.getProperties().entries().clear();
    player.addProperty("player_money", 4);
    EXPECT_EQ(player.getProperty("player_money"), 4);
    EXPECT_EQ(player.getProperty("player_money_counter"), 4);
    player.subtractProperty("player_undo_amount", 1);
    EXPECT_EQ(player.getProperty("player_undo_amount"), 0);
    EXPECT_TRUE(player.getProperties().has("player_undo_amount"));
}

TEST(PlayerProfile, CopyHasItsOwnListsAndNoChangeFunction)
{
    gPlayer_Solitaire source;
    source.setName(L"template");
    source.m_items["hat"] = 1;
    // The same pack name is put in both lists, so the checks below can tell which list a change
    // reached.
    source.ensurePackProgress("pack01", 0);
    source.ensurePackProgress("pack01", 1);
    source.setDifficulty(1);
    source.setProperty("player_joker_amount", 3);
    ChangeLog log;
    source.setPropertyListener(&log, &ChangeLog::record);

    gPlayer_Solitaire copy(source);
    EXPECT_EQ(copy.getName(), L"template");
    EXPECT_EQ(copy.m_items, source.m_items);
    EXPECT_EQ(copy.getDifficulty(), 1);
    EXPECT_EQ(copy.getProperty("player_joker_amount"), 3);
    // If the copy kept the change function, the addProperty call on it further down would write
    // into the source's log.
    EXPECT_EQ(copy.getProperties().m_changeFunction, nullptr);

    // Progress made on the copy lands in the copy, never in the template.
    EXPECT_EQ(&copy.getCurrentList(), &copy.getPacksHard());
    // The copy took over difficulty 1, so kListCurrent means its hard list here. After
    // setDifficulty(0) the same constant means the easy list, which is why pack02 brings that list
    // to 2 records while the source stays at 1.
    copy.openNextLevel("pack01", gPlayer_Solitaire::kListCurrent);
    copy.getPacksHard()[0].getLevel(0)->setValues({5});
    copy.setDifficulty(0);
    copy.ensurePackProgress("pack02", gPlayer_Solitaire::kListCurrent);
    EXPECT_EQ(source.getPacksHard()[0].getLevelCount(), 1u);
    EXPECT_TRUE(source.getPacksHard()[0].getLevel(0)->getValues().empty());
    EXPECT_EQ(source.getPacksEasy().size(), 1u);
    EXPECT_EQ(copy.getPacksEasy().size(), 2u);

    copy.addProperty("player_joker_amount", 1);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_EQ(source.getProperty("player_joker_amount"), 3);
}

TEST(PlayerProfile, ProgressOperations)
{
    gPlayer_Solitaire player;
    EXPECT_EQ(player.findPackProgress("p1", 0), nullptr);
    EXPECT_EQ(player.getLevelInfo("p1", 0, 0), nullptr);
    player.openNextLevel("p1", 0); // no record yet: nothing happens
    EXPECT_TRUE(player.getPacksEasy().empty());
    player.setHardLastLevel("p1", 3);
    EXPECT_TRUE(player.getPacksHard().empty());

    player.ensurePackProgress("p1", 0);
    // Asking again for an existing pack must not add a second record, hence the size of 1.
    player.ensurePackProgress("p1", 0);
    ASSERT_EQ(player.getPacksEasy().size(), 1u);
    gPackProgress* record = player.findPackProgress("p1", 0);
    // A fresh record has last level -1 and one open level at index 0. Indexes outside the list, on
    // either side, give null.
    EXPECT_EQ(record->getLastLevel(), -1);
    EXPECT_EQ(record->getLevelCount(), 1u);
    EXPECT_TRUE(record->getLevel(0)->isOpen());
    EXPECT_EQ(record->getLevel(1), nullptr);
    EXPECT_EQ(record->getLevel(-1), nullptr);
    // Takes a second easy record with an open level: false with p1 alone, true once p2 exists, and
    // false again when the single level of p2 is closed.
    EXPECT_FALSE(player.isSecondEasyPackOpen());

    player.ensurePackProgress("p2", 0);
    EXPECT_TRUE(player.isSecondEasyPackOpen());
    player.findPackProgress("p2", 0)->getLevel(0)->setOpen(false);
    EXPECT_FALSE(player.isSecondEasyPackOpen());

    player.ensurePackProgress("p1", 1);
    player.setHardLastLevel("p1", 3);
    EXPECT_EQ(player.findPackProgress("p1", 1)->getLastLevel(), 3);
    EXPECT_EQ(player.findPackProgress("p1", 0)->getLastLevel(), -1);

    // The easy score adds values over levels and packs: 2 + 3 + 4 = 9, with p2 adding nothing. The
    // limit in countPacksWithScore is inclusive, so 9 finds p1 and 0 finds p2 as well, while the
    // hard pack's 7 falls short of 8.
    record->getLevel(0)->setValues({2, 3});
    player.openNextLevel("p1", 0);
    record->getLevel(1)->setValues({4});
    player.findPackProgress("p1", 1)->getLevel(0)->setValues({7});
    EXPECT_EQ(player.getEasyScore(), 9);
    EXPECT_EQ(player.getHardScore(), 7);
    EXPECT_EQ(player.countPacksWithScore(9, 0), 1);
    EXPECT_EQ(player.countPacksWithScore(0, 0), 2);
    EXPECT_EQ(player.countPacksWithScore(8, 1), 0);
    // No pack list: no record can be matched against its pack's targets.
    EXPECT_EQ(player.countPerfectPacks(0), 0);

    record->reset();
    EXPECT_EQ(record->getLevelCount(), 1u);
    EXPECT_TRUE(record->getLevel(0)->getValues().empty());
    EXPECT_TRUE(record->hasOpenLevel());
}

// Callers may hold level and record pointers while progress grows. A hundred more levels and a
// hundred more packs would move elements stored in one contiguous block, so the storage must keep
// existing elements in place.
TEST(PlayerProfile, LevelRecordStaysPutWhileLevelsAreOpened)
{
    gPlayer_Solitaire player;
    player.ensurePackProgress("p1", 0);
    gLevelInfo* first = player.getLevelInfo("p1", 0, 0);
    gPackProgress* record = player.findPackProgress("p1", 0);
    for (int i = 0; i < 100; ++i)
    {
        player.openNextLevel("p1", 0);
        player.ensurePackProgress("q" + std::to_string(i), 0);
    }
    EXPECT_EQ(player.getLevelInfo("p1", 0, 0), first);
    EXPECT_EQ(player.findPackProgress("p1", 0), record);
}

TEST(PlayerList, AddSelectRemove)
{
    KCPlayerList list;
    EXPECT_FALSE(list.add(nullptr));
    auto* a = new gPlayer_Solitaire;
    a->setName(L"a");
    auto* b = new gPlayer_Solitaire;
    b->setName(L"b");
    // The list will refuse this duplicate name, so the test keeps ownership. The profile named "A"
    // is released to the list instead, since names differ by case and it is accepted.
    std::unique_ptr<gPlayer_Solitaire> twin(new gPlayer_Solitaire);
    twin->setName(L"a");
    std::unique_ptr<gPlayer_Solitaire> upper(new gPlayer_Solitaire);
    upper->setName(L"A");

    EXPECT_TRUE(list.add(a));
    EXPECT_EQ(list.getCurrent(), a);
    EXPECT_TRUE(list.add(b));
    // The first profile added becomes current, and later additions leave that choice alone.
    EXPECT_EQ(list.getCurrent(), a);
    EXPECT_FALSE(list.add(twin.get()));
    EXPECT_TRUE(list.add(upper.release()));
    EXPECT_EQ(list.getNames(), (std::vector<std::wstring>{L"a", L"b", L"A"}));

    EXPECT_TRUE(list.select(twin.get())); // by name: the listed "a"
    EXPECT_EQ(list.getCurrent(), a);
    EXPECT_TRUE(list.selectByName(L"b"));
    EXPECT_FALSE(list.selectByName(L"B"));
    EXPECT_EQ(list.getCurrent(), b);
    EXPECT_FALSE(list.select(nullptr));
    EXPECT_EQ(list.getCurrent(), b);

    EXPECT_FALSE(list.removeByName(L"zz"));
    EXPECT_TRUE(list.removeByName(L"a"));
    // Removing another profile keeps the current one. Removing the current one leaves none
    // selected, even though "A" is still listed.
    EXPECT_EQ(list.getCurrent(), b);
    EXPECT_TRUE(list.removeByName(L"b"));
    EXPECT_EQ(list.getCurrent(), nullptr);
    EXPECT_EQ(list.getCount(), 1u);
    EXPECT_EQ(list.findByName(L"b"), nullptr);
}

// An empty name is matched like any other: it finds nothing in an empty list, blocks a second
// nameless profile, and can be used for removal.
TEST(PlayerList, NamelessProfilesAndNoCurrentAreSafe)
{
    KCPlayerList list;
    EXPECT_EQ(list.getCurrent(), nullptr);
    EXPECT_FALSE(list.selectByName(L""));
    EXPECT_FALSE(list.removeByName(L""));
    EXPECT_TRUE(list.getNames().empty());

    auto* nameless = new gPlayer_Solitaire;
    EXPECT_TRUE(list.add(nameless));
    std::unique_ptr<gPlayer_Solitaire> second(new gPlayer_Solitaire);
    EXPECT_FALSE(list.add(second.get()));
    EXPECT_EQ(list.getCurrent(), nameless);
    EXPECT_EQ(nameless->getNameUtf8(), "");
    EXPECT_TRUE(list.removeByName(L""));
    EXPECT_EQ(list.getCurrent(), nullptr);
}

// The context holds a plain pointer to a profile owned by a list, so it must be cleared both when
// the profile is removed by name and when the whole list is destroyed at the end of the inner
// scope.
TEST(PlayerList, RemovingTheContextsProfileClearsTheContextPointer)
{
    KCPlayerList list;
    auto* a = new gPlayer_Solitaire;
    a->setName(L"a");
    list.add(a);
    gGameContext::setCurrentPlayer(a);
    list.removeByName(L"a");
    EXPECT_EQ(gGameContext::getCurrentPlayer(), nullptr);

    {
        KCPlayerList other;
        auto* b = new gPlayer_Solitaire;
        b->setName(L"b");
        other.add(b);
        gGameContext::setCurrentPlayer(b);
    }
    EXPECT_EQ(gGameContext::getCurrentPlayer(), nullptr);
}

} // namespace
