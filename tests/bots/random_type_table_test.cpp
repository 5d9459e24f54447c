/*
 * Checks a weighted random table that is filled by hand or from XML. A draw is compared with the
 * running sum of the weights in entry order, and a draw beyond their total gives an empty string.
 * pickFor() takes the draw as an argument, while pick() uses the table's own seeded generator.
 */
#include <map>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "game/logic/random_type_table.h"

namespace
{

// load() replaces the stale entry and takes elements whatever their tag, while the XML comment
// yields no entry. A missing type becomes an empty string and a missing probability 0.
TEST(RandomTypeTable, LoadTakesEveryChildInOrderWithDefaults)
{
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<bonuses>"
                                "<bonus type=\"joker\" probability=\"0.5\"/>"
                                "<!-- note -->"
                                "<other type=\"undo\"/>"
                                "<bonus probability=\"0.25\"/>"
                                "</bonuses>"));
    KCRandomTypeTable table;
    table.add("stale", 1.0f);
    table.load(doc.child("bonuses"));
    ASSERT_EQ(table.entries().size(), 3u);
    EXPECT_EQ(table.entries()[0].type, "joker");
    EXPECT_EQ(table.entries()[0].probability, 0.5f);
    EXPECT_EQ(table.entries()[1].type, "undo");
    EXPECT_EQ(table.entries()[1].probability, 0.0f);
    EXPECT_EQ(table.entries()[2].type, "");
    EXPECT_EQ(table.entries()[2].probability, 0.25f);
}

TEST(RandomTypeTable, DrawSelectsTheFirstEntryWhoseRunningSumExceedsIt)
{
    KCRandomTypeTable table;
    table.add("a", 0.25f);
    table.add("b", 0.25f);
    struct Case
    {
        float draw;
        const char* type;
    };
    const Case cases[] = {{0.0f, "a"}, {0.2499f, "a"}, {0.25f, "b"}, {0.4999f, "b"}, {0.5f, ""}, {1.0f, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(table.pickFor(c.draw), c.type) << "draw " << c.draw;
}

TEST(RandomTypeTable, EmptyTableAlwaysGivesNothing)
{
    KCRandomTypeTable table;
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(table.pick(), "");
}

TEST(RandomTypeTable, FrequenciesFollowTheWeights)
{
    KCRandomTypeTable table;
    const std::map<std::string, float> weights = {{"joker", 0.5f}, {"undo", 0.3f}, {"slot", 0.15f}};
    for (const auto& w : weights)
        table.add(w.first, w.second);
    // A fixed seed makes the frequencies repeatable. With 100000 picks the expected spread is
    // below 0.002, so the 0.01 tolerance is wide.
    table.setSeed(12345u);
    std::map<std::string, int> counts;
    const int picks = 100000;
    for (int i = 0; i < picks; ++i)
        ++counts[table.pick()];
    for (const auto& w : weights)
        EXPECT_NEAR(double(counts[w.first]) / picks, w.second, 0.01) << w.first;
    EXPECT_NEAR(double(counts[""]) / picks, 0.05, 0.01) << "what the weights leave over";
}

TEST(RandomTypeTable, PicksInQuickSuccessionVary)
{
    // All of these run within the same second of calendar time.
    KCRandomTypeTable table;
    table.add("a", 0.5f);
    table.add("b", 0.5f);
    std::set<std::string> seen;
    // With even weights, 50 independent picks of a single type are practically impossible, so a
    // lone type would mean that picks repeat.
    for (int i = 0; i < 50; ++i)
        seen.insert(table.pick());
    EXPECT_EQ(seen, (std::set<std::string>{"a", "b"}));
}

TEST(RandomTypeTable, SameSeedGivesTheSameSequence)
{
    KCRandomTypeTable first;
    KCRandomTypeTable second;
    for (KCRandomTypeTable* t : {&first, &second})
    {
        t->add("a", 0.3f);
        t->add("b", 0.3f);
        t->add("c", 0.4f);
        t->setSeed(99u);
    }
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(first.pick(), second.pick());
}

// The seed is seconds * 1000 modulo 2^32. 4294968 * 1000 = 4294968000, which is 704 above
// 4294967296.
TEST(RandomTypeTable, ClockSeedIsComputedUnsigned)
{
    struct Case
    {
        int64_t seconds;
        uint32_t seed;
    };
    const Case cases[] = {
        {0, 0u},
        {1, 1000u},
        {4294967, 4294967000u},
        {4294968, 704u},                   // wraps past 2^32
        {1766102400, 1766102400u * 1000u}, // a date in 2025
    };
    for (const Case& c : cases)
        EXPECT_EQ(KCRandomTypeTable::seedFromSeconds(c.seconds), c.seed) << c.seconds;
}

} // namespace
