/*
 * Pins the exact number sequence of KCRandom, since a changed constant, mask or rounding would
 * alter every result drawn from a given seed. The generator keeps one 32-bit seed; each draw first
 * advances it and then derives an integer, a range value or a float from the new seed.
 */
#include "engine/core/random.h"

#include <gtest/gtest.h>

#include <set>

TEST(Random, FirstValuesFromKnownSeeds)
{
    // seed' = seed * 1664525 + 1013904223 (mod 2^32), result = seed' & 0x7FFFFFFF
    KCRandom zero(0);
    EXPECT_EQ(zero.next(), 1013904223);
    EXPECT_EQ(zero.getSeed(), 1013904223u);
    EXPECT_EQ(zero.next(), int(1196435762u & 0x7FFFFFFF));
    // This seed has its top bit set, so next returns 1372387049 while the full value remains the
    // seed.
    EXPECT_EQ(zero.next(), int(3519870697u & 0x7FFFFFFF));

    KCRandom one(1);
    EXPECT_EQ(one.next(), int((1664525u + 1013904223u) & 0x7FFFFFFF));
}

TEST(Random, SameSeedSameSequence)
{
    KCRandom a(12345), b(0);
    b.setSeed(12345);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(a.next(), b.next());
}

TEST(Random, RangeNeverReachesUpperBound)
{
    KCRandom r(7);
    std::set<unsigned> seen;
    for (int i = 0; i < 1000; ++i)
    {
        const unsigned v = r.nextInRange(0, 3);
        ASSERT_LT(v, 3u);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 3u);

    for (int i = 0; i < 200; ++i)
    {
        const unsigned v = r.nextInRange(10, 14);
        ASSERT_GE(v, 10u);
        ASSERT_LT(v, 14u);
    }
}

// Equal bounds make the difference 0, which cannot be used as a divisor, so the lower bound comes
// back before the seed is touched.
TEST(Random, EmptyRangeReturnsLowerBoundWithoutAdvancing)
{
    KCRandom r(99);
    EXPECT_EQ(r.nextInRange(5, 5), 5u);
    EXPECT_EQ(r.getSeed(), 99u);
}

TEST(Random, RangeUsesSeedModuloDifference)
{
    KCRandom r(0);
    // After one step the seed is 1013904223.
    EXPECT_EQ(r.nextInRange(100, 107), 100u + 1013904223u % 7u);
}

TEST(Random, FloatCoversBothEnds)
{
    KCRandom r(0);
    const float v = r.nextFloat(2.0f, 4.0f);
    // The high 16 bits are 15470, and 15470 / 65535 * 2 + 2 is about 2.472.
    EXPECT_FLOAT_EQ(v, float(1013904223u >> 16) / 65535.0f * 2.0f + 2.0f);

    // A seed whose next high half is 0xFFFF gives exactly b; one whose next
    // high half is 0 gives exactly a. Solve seed = (target - c) / a mod 2^32.
    const uint32_t inverse = 4276115653u; // 1664525 * inverse == 1 (mod 2^32)
    KCRandom top((0xFFFF0000u - 1013904223u) * inverse);
    EXPECT_FLOAT_EQ(top.nextFloat(-1.0f, 1.0f), 1.0f);
    KCRandom bottom((0u - 1013904223u) * inverse);
    EXPECT_FLOAT_EQ(bottom.nextFloat(-1.0f, 1.0f), -1.0f);
}

TEST(Random, GlobalInstanceIsShared)
{
    KCRandom* g = KCRandom::instance();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g, KCRandom::instance());
    // The instance is shared by the whole process, so its seed is unknown until it is set here.
    g->setSeed(0);
    EXPECT_EQ(g->next(), 1013904223);
}
