/*
 * Checks the scoring rules as plain calculations, mostly through tables of inputs and expected
 * results. For the multiplier, moves add time, step runs it down, and the value and the percent
 * both follow from the time left. For the throws of a level, the tests cover how a result is
 * classified, whether a bowling frame goes on, how it is written out and when it replaces a stored
 * one. The last test covers the weighted draw of a bonus type, seeded where several draws are
 * made.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/logic/multiplier.h"
#include "game/logic/random_type_table.h"
#include "game/logic/scoring.h"

namespace
{

// At value k a move is worth 5 - (k - 1) seconds, and a block is two such moves. That gives the
// blocks 10, 8, 6, 4 and 2 that the tests below count with.
gcMultiplier exampleMultiplier()
{
    gcMultiplier m;
    m.actionToMultiplier = 2;
    m.timeDecrease = 5.0f;
    m.timeReduction = 1.0f;
    return m;
}

// The values change at the running sums of the blocks: 10, 18, 24, 28 and 30. A time exactly on a
// sum already belongs to the next value, so 9.9 gives 1 and 10.0 gives 2.
TEST(Multiplier, ValueForTimeFollowsTheShrinkingBlocks)
{
    const gcMultiplier m = exampleMultiplier();
    // Blocks 10, 8, 6, 4, 2, then 0 at k = 6: the value tops out at 6.
    struct Case
    {
        float time;
        int value;
    } cases[] = {
        {0.0f, 1},  {9.9f, 1},  {10.0f, 2}, {17.9f, 2}, {18.0f, 3},   {23.9f, 3},
        {24.0f, 4}, {28.0f, 5}, {30.0f, 6}, {31.0f, 6}, {1000.0f, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, m.valueForTime(c.time)) << "T = " << c.time;
}

TEST(Multiplier, EmptyOrNegativeBlocksEndTheSearch)
{
    // A block of zero or less uses up no time, so the search has to stop there; otherwise 50
    // seconds would never run out. In the third case the blocks are 2 and then -4, which ends it
    // at value 2. In the last they are 1.5 each, so 3.0 seconds reach value 3.
    struct Case
    {
        int actions;
        float decrease;
        float reduction;
        float time;
        int value;
    } cases[] = {
        {0, 5.0f, 1.0f, 50.0f, 1},  // no moves needed: every block is empty
        {2, 0.0f, 1.0f, 50.0f, 1},  // the first block is already empty
        {2, 1.0f, 3.0f, 50.0f, 2},  // the second block is negative
        {2, -1.0f, 0.0f, 50.0f, 1}, // all negative
        {3, 0.5f, 0.0f, 3.0f, 3},   // constant blocks keep climbing
    };
    for (const Case& c : cases)
    {
        gcMultiplier m;
        m.actionToMultiplier = c.actions;
        m.timeDecrease = c.decrease;
        m.timeReduction = c.reduction;
        EXPECT_EQ(c.value, m.valueForTime(c.time)) << c.actions << " " << c.decrease << " " << c.reduction;
    }
}

TEST(Multiplier, MovesAddTheUnitOfTheCurrentValue)
{
    gcMultiplier m = exampleMultiplier();
    // The value is set by hand because addActionTime reads the stored one and does not work it out
    // from the time. Value 2 adds 4 seconds, value 1 adds 5, and value 6 falls back to the 1
    // second of value 5.
    m.value = 2;
    m.addActionTime();
    EXPECT_FLOAT_EQ(4.0f, m.time);
    m.value = 1;
    m.addActionTime();
    EXPECT_FLOAT_EQ(9.0f, m.time);
    // At the top value the unit is 0: the last positive one is used.
    m.value = 6;
    m.addActionTime();
    EXPECT_FLOAT_EQ(10.0f, m.time);
}

TEST(Multiplier, StepChangesValueThenPercentAndRunsDown)
{
    gcMultiplier m = exampleMultiplier();
    EXPECT_FALSE(m.step(0.1f)) << "no time, nothing happens";

    // 18.5 - 0.5 lands exactly on 18, where value 3 begins. step returns whether anything changed.
    m.time = 18.5f;
    EXPECT_TRUE(m.step(0.5f));
    EXPECT_EQ(3, m.value);
    EXPECT_FLOAT_EQ(0.0f, m.percent) << "percent waits for the next step";

    EXPECT_TRUE(m.step(0.0f + 0.5f));
    EXPECT_EQ(2, m.value);

    // The time is now 16.5 and the value stays at 2, so this step sets the percent: 6.5 seconds
    // into a block of 8.
    EXPECT_TRUE(m.step(1.0f));
    EXPECT_EQ(2, m.value);
    EXPECT_FLOAT_EQ((16.5f - 10.0f) / 8.0f, m.percent);

    // The time stops at 0 and does not go negative, however long the step is.
    EXPECT_TRUE(m.step(100.0f));
    EXPECT_EQ(1, m.value);
    EXPECT_FLOAT_EQ(0.0f, m.time);
    // The percent of the old block clears on the next step, then all rests.
    EXPECT_TRUE(m.step(1.0f));
    EXPECT_FALSE(m.step(1.0f));
    EXPECT_FLOAT_EQ(0.0f, m.percent);
}

TEST(Multiplier, TopValueWithEmptyOwnBlockReadsFull)
{
    gcMultiplier m = exampleMultiplier();
    EXPECT_FLOAT_EQ(1.0f, m.percentForTime(40.0f, 6));
    EXPECT_FLOAT_EQ(0.5f, m.percentForTime(5.0f, 1));
    // With no moves needed the block of value 1 is empty as well, but it reads 0 and not full, and
    // nothing is divided by zero.
    m.actionToMultiplier = 0;
    EXPECT_FLOAT_EQ(0.0f, m.percentForTime(5.0f, 1));
}

TEST(Scoring, ScoreKeyByTargetsTouched)
{
    EXPECT_STREQ("no_special", gcScoring::scoreKey(0));
    EXPECT_STREQ("special_one", gcScoring::scoreKey(1));
    EXPECT_STREQ("special_two", gcScoring::scoreKey(2));
}

TEST(Scoring, ThrowKinds)
{
    using namespace gcScoring;
    // A strike or a spare needs a sum above zero that is a whole multiple of the targets, and
    // firstPass tells the two apart, as the two {10} cases show. {0, 0} is there because 0 is a
    // multiple of anything, and 0 targets because nothing can be divided by it.
    struct Case
    {
        std::vector<int> throws;
        int targets;
        bool bowling;
        int levelNumber;
        bool firstPass;
        int kind;
    } cases[] = {
        {{10}, 10, false, 1, true, kStrike},
        {{10}, 10, false, 1, false, kSpare},
        {{7}, 10, false, 1, true, kOther},
        {{}, 10, false, 1, true, kOther},
        {{0, 0}, 10, false, 1, true, kOther},
        {{4, 6}, 10, false, 1, false, kSpare},
        {{20}, 10, false, 1, true, kStrike}, // a whole multiple counts
        {{5}, 0, false, 1, true, kOther},    // a level without targets
        // Tenth bowling frame: the sum restarts after a throw reaching ten.
        {{10, 10}, 10, true, 10, true, kStrike},
        {{3, 7}, 10, true, 10, false, kSpare},
        {{10, 3}, 10, true, 10, true, kOther},
        {{10, 10, 10}, 10, true, 10, true, kOther},
        // Only the tenth frame restarts.
        {{3, 7}, 10, true, 9, false, kSpare},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, throwKind(c.throws, c.targets, c.bowling, c.levelNumber, c.firstPass))
            << "throws " << c.throws.size() << " level " << c.levelNumber;
}

TEST(Scoring, BowlingFrameGoesOn)
{
    // An ordinary frame goes on only after a single throw below ten. In the tenth, a ten or a pair
    // adding up to ten earns another throw, so {3, 7} goes on and {3, 4} does not, and three
    // throws end it.
    struct Case
    {
        bool bowling;
        int frame;
        std::vector<int> throws;
        bool goesOn;
    } cases[] = {
        {false, 1, {3}, false},          {true, 1, {3}, true},      {true, 1, {10}, false},
        {true, 1, {3, 4}, false},        {true, 1, {3, 7}, false},  {true, 10, {10}, true},
        {true, 10, {3, 7}, true},        {true, 10, {3, 4}, false}, {true, 10, {3}, true},
        {true, 10, {10, 10, 10}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.goesOn, gcScoring::frameGoesOn(c.bowling, c.frame, c.throws))
            << "frame " << c.frame << " throws " << c.throws.size();
}

TEST(Scoring, ProgressTexts)
{
    // Outside bowling the throws are added up, so {3, 4} of 12 reads 7/12. In bowling each throw
    // is written on its own, and a second throw that completes ten is a slash even when it took
    // all ten: {0, 10} reads "0 /".
    struct Case
    {
        std::vector<int> values;
        int targets;
        const wchar_t* separator;
        bool bowling;
        const wchar_t* text;
    } cases[] = {
        {{7}, 12, L"/", false, L"7/12"},   {{3, 4}, 12, L"/", false, L"7/12"},
        {{}, 5, L"/", false, L"0/5"},      {{3, 7}, 10, L" ", true, L"3 /"},
        {{10}, 10, L" ", true, L"X"},      {{3, 4}, 10, L" ", true, L"3 4"},
        {{0, 10}, 10, L" ", true, L"0 /"}, {{10, 10, 10}, 10, L" ", true, L"X X X"},
        {{}, 10, L" ", true, L""},
    };
    for (const Case& c : cases)
    {
        // The old text has to be replaced, also when the result is empty.
        std::wstring out = L"stale";
        gcScoring::formatProgressValues(out, c.values, c.targets, c.separator, c.bowling);
        EXPECT_EQ(std::wstring(c.text), out);
    }
}

TEST(Scoring, BetterResultsReplaceStoredOnes)
{
    // The higher sum wins, and with equal sums the fewer throws: {6} beats {3, 3} but not the
    // other way round. An equal result does not replace the stored one.
    struct Case
    {
        std::vector<int> stored;
        std::vector<int> throws;
        bool better;
    } cases[] = {
        {{}, {5}, true},     {{5}, {6}, true},     {{6}, {5}, false},
        {{3, 3}, {6}, true}, {{6}, {3, 3}, false}, {{6}, {6}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.better, gcScoring::isBetterResult(c.stored, c.throws));
}

TEST(Scoring, StrikeCounters)
{
    int counter = 0;
    int best = 0;
    // Kind 0 makes the run longer and kind 1 ends it. The best run keeps its 2 when the counter
    // falls back to 0 and starts again.
    const int kinds[] = {0, 0, 1, 0};
    const int counters[] = {1, 2, 0, 1};
    const int bests[] = {1, 2, 2, 2};
    for (int i = 0; i < 4; ++i)
    {
        gcScoring::updateStrikeCounters(kinds[i], counter, best);
        EXPECT_EQ(counters[i], counter) << i;
        EXPECT_EQ(bests[i], best) << i;
    }
}

TEST(Scoring, BonusDrawPrefersCountersBeforeTheTutorial)
{
    KCRandomTypeTable mixed;
    mixed.add("auto_pair", 0.9f);
    mixed.add("player_money", 0.1f);
    mixed.setSeed(7);
    // A plain draw would give player_money about once in ten, so twenty in a row show that other
    // types are drawn again before the tutorial is done.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ("player_money", gcScoring::drawBonusType(mixed, false));

    // No counter has weight: the draw stands instead of looping.
    KCRandomTypeTable noCounters;
    noCounters.add("auto_pair", 1.0f);
    noCounters.add("player_money", 0.0f);
    noCounters.setSeed(3);
    EXPECT_EQ("auto_pair", gcScoring::drawBonusType(noCounters, false));

    KCRandomTypeTable empty;
    EXPECT_EQ("", gcScoring::drawBonusType(empty, false));

    // After the tutorial any type pays out as drawn.
    KCRandomTypeTable onlyPair;
    onlyPair.add("auto_pair", 1.0f);
    onlyPair.add("player_money", 0.5f);
    EXPECT_EQ("auto_pair", gcScoring::drawBonusType(onlyPair, true));
}

} // namespace
