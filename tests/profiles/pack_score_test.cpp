/*
 * Checks the score a pack's progress record computes from the values of its levels, either as a
 * plain sum or with bowling bonuses. Each table row describes frames, from which a record is
 * built, and the score expected up to a given frame. One more test covers the calls that do not
 * say which way of scoring to use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/logic/pack_progress.h"

namespace
{

// One record per frame: its values and whether its level is open.
struct Frame
{
    std::vector<int> values;
    bool open = true;
};

struct ScoreCase
{
    const char* name;
    std::vector<Frame> frames;
    // Index of the last record to count, inclusive; a negative value or one past the end counts
    // all of them.
    int upTo;
    bool bowling;
    int expected;
};

// A new record has no levels, so each frame appends one and then fills the last. The open flag is
// set explicitly because appended levels start open.
gPackProgress makeRecord(const std::vector<Frame>& frames)
{
    gPackProgress record("p");
    for (const Frame& frame : frames)
    {
        record.appendOpenLevel();
        record.getLevel(static_cast<int>(record.getLevelCount()) - 1)->setValues(frame.values);
        record.getLevel(static_cast<int>(record.getLevelCount()) - 1)->setOpen(frame.open);
    }
    return record;
}

// Worked out by hand. Bowling: an open frame with a non-zero sum adds its
// sum; a frame of ten that is not the last adds the next ball (two values,
// a spare) or the next two balls (one value, a strike), read from later
// frames open or not, a ball not thrown reading 0.
const ScoreCase kScoreCases[] = {
    {"empty pack", {}, -1, false, 0},
    {"empty pack bowling", {}, -1, true, 0},
    {"plain sum of all values", {{{3}}, {{}}, {{4, 1}}}, -1, false, 8},
    {"plain up to the first record", {{{3}}, {{}}, {{4, 1}}}, 0, false, 3},
    {"plain up to the second record", {{{3}}, {{}}, {{4, 1}}}, 1, false, 3},
    {"plain past the end means all", {{{3}}, {{}}, {{4, 1}}}, 7, false, 8},
    {"plain negative means all", {{{3}}, {{}}, {{4, 1}}}, -5, false, 8},
    {"plain counts closed records", {{{3}, false}, {{4}}}, -1, false, 7},
    {"plain takes no bonus", {{{10}}, {{3, 4}}}, -1, false, 17},
    {"strike, strike, open frame", {{{10}}, {{10}}, {{3, 4}}}, -1, true, 47},
    {"strike, spare, open frame", {{{10}}, {{3, 7}}, {{4, 2}}}, -1, true, 40},
    {"spare then open frame", {{{7, 3}}, {{5, 2}}}, -1, true, 22},
    {"bonus comes from a closed frame, which adds nothing itself", {{{7, 3}}, {{5, 2}, false}}, -1, true, 15},
    {"strike bonus from a closed frame", {{{10}}, {{3, 4}, false}}, -1, true, 17},
    {"closed frame adds nothing", {{{4, 4}, false}, {{2, 1}}}, -1, true, 3},
    {"zero frame adds nothing", {{{0, 0}}, {{10}}, {{1, 2}}}, -1, true, 16},
    {"strike in the last record takes no bonus", {{{3, 4}}, {{10}}}, -1, true, 17},
    {"spare in the last record takes no bonus", {{{3, 4}}, {{6, 4}}}, -1, true, 17},
    {"three balls of ten in the last record", {{{2, 3}}, {{3, 3, 4}}}, -1, true, 15},
    {"three balls of ten earlier take no bonus either", {{{3, 3, 4}}, {{5, 0}}}, -1, true, 15},
    {"three strikes", {{{10}}, {{10}}, {{10}}}, -1, true, 60},
    {"strike before an empty frame reads the one after", {{{10}}, {{}}, {{6, 1}}}, -1, true, 23},
    {"strike before the last, unthrown frame", {{{10}}, {{}}}, -1, true, 10},
    {"strike then a last single ball", {{{10}}, {{4}}}, -1, true, 18},
    {"bonus balls lie past n", {{{10}}, {{3, 4}}}, 0, true, 17},
    {"up to the second frame", {{{10}}, {{10}}, {{3, 4}}, {{1, 1}}}, 1, true, 40},
    {"more than two bonus values: first two", {{{10}}, {{1, 2, 3}}}, -1, true, 19},
};

class PackScore : public ::testing::TestWithParam<ScoreCase>
{
};

// Strike, strike, {3, 4} gives (10 + 10 + 3) + (10 + 3 + 4) + 7 = 47. An empty frame uses up one
// bonus ball as 0: a strike, an empty frame and {6, 1} give (10 + 0 + 6) + 0 + 7 = 23. The limit
// restricts which frames are added, not where bonus balls are read: a strike before {3, 4} with
// limit 0 still gives 17.
TEST_P(PackScore, MatchesTheHandWorkedScore)
{
    const ScoreCase& c = GetParam();
    const gPackProgress record = makeRecord(c.frames);
    EXPECT_EQ(record.getScoreUpTo(c.upTo, c.bowling), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackScore, ::testing::ValuesIn(kScoreCases),
                         [](const ::testing::TestParamInfo<ScoreCase>& info)
                         {
                             // Spaces and punctuation become underscores, as test names allow only
                             // letters, digits and underscores; case names must stay distinct
                             // after that.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// Runs as plain PackScore, while the table's tests run as Cases/PackScore, so the two do not clash
// over their fixture.
TEST(PackScore, WithoutAnEditionTheScoreIsPlain)
{
    const gPackProgress record = makeRecord({{{10}}, {{3, 4}}});
    // The values tell the two ways apart: bowling would give 17 + 7 = 24 for the whole record and
    // 17 for the first frame.
    EXPECT_EQ(record.getScore(), 17);
    EXPECT_EQ(record.getScoreUpTo(0), 10);
}

} // namespace
