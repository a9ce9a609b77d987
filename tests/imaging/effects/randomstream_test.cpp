/*
 * Tests RandomStream. Drawing with next() in sequence and looking up at(n) by index give the same
 * numbers for one seed. A triple is three consecutive offsets. offsetAt spreads its draws evenly
 * over -2 to 2.
 */
#include "imaging/effects/randomstream.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

using velisto::RandomStream;

TEST(RandomStream, WalkAndRandomAccessDrawTheSameNumbers)
{
    RandomStream walk(99);
    const RandomStream lookup(99);
    for (quint64 n = 0; n < 1000; ++n)
        EXPECT_EQ(walk.next(), lookup.at(n)) << n;
    // A different seed gives a different first number.
    EXPECT_NE(RandomStream(99).at(0), RandomStream(100).at(0));
}

TEST(RandomStream, TriplesAreThreeNumbersInARow)
{
    const RandomStream random(5);
    // Triple p takes draws 3p, 3p+1 and 3p+2, so the triples of neighbouring p never share a draw.
    for (quint64 p = 0; p < 100; ++p) {
        int a, b, d;
        random.offsetsOfTriple(p, a, b, d);
        EXPECT_EQ(a, random.offsetAt(3 * p));
        EXPECT_EQ(b, random.offsetAt(3 * p + 1));
        EXPECT_EQ(d, random.offsetAt(3 * p + 2));
    }
}

TEST(RandomStream, OffsetsAreEvenlySpreadOverMinusTwoToTwo)
{
    const RandomStream random(7);
    std::array<int, 5> counts{};
    constexpr int draws = 100000;
    for (quint64 n = 0; n < draws; ++n) {
        const int offset = random.offsetAt(n);
        ASSERT_GE(offset, -2);
        ASSERT_LE(offset, 2);
        ++counts[size_t(offset + 2)];
    }
    // A fifth each, within a few standard deviations (about 126).
    for (int c : counts)
        EXPECT_NEAR(c, draws / 5, 600);
}

TEST(RandomStream, OffsetIsTheFloorOfFiveUMinusTwo)
{
    const RandomStream random(3);
    for (quint64 n = 0; n < 1000; ++n) {
        // floor(5u−2) cuts u from 0 up to 1 into five equal parts: u below 0.2 gives −2, and u
        // from 0.8 on gives 2.
        const double u = random.at(n) / 2097152.0;
        EXPECT_EQ(random.offsetAt(n), int(std::floor(5 * u - 2))) << n;
    }
}
