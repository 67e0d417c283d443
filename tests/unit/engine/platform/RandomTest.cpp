/*
 * Checks that draws repeat for a seed, stay in their ranges and come out evenly. Integer ranges
 * leave out the upper bound, while float ranges may reach it. On libstdc++ the draws are also
 * compared one by one with the standard engine and distribution on the same seed, so an extra or
 * skipped engine step shows as a mismatch.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/Random.h"

namespace pb {
namespace {

std::vector<float> Draws(Random& r) {
    std::vector<float> v;
    for (int i = 0; i < 16; ++i) v.push_back(static_cast<float>(r.Range(0, 1000)) + r.Value());
    return v;
}

TEST(Random, SameSeedSameDraws) {
    Random a(42), b(42), c(43);
    auto first = Draws(a);
    EXPECT_EQ(first, Draws(b));
    EXPECT_NE(first, Draws(c));
    // Draws has already advanced a, so Reseed has to restart the sequence for the first values to
    // come again.
    a.Reseed(42);
    EXPECT_EQ(Draws(a), first);
    EXPECT_EQ(a.seed(), 42u);
}

TEST(Random, IntegerRangeExcludesItsUpperBound) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
    // An empty or reversed range gives its first argument: Range(5, 1) is 5.
    EXPECT_EQ(r.Range(5, 5), 5);
    EXPECT_EQ(r.Range(5, 1), 5);
}

TEST(Random, FloatRangeStaysInsideBothEnds) {
    Random r(9);
    for (int i = 0; i < 2000; ++i) {
        float f = r.Range(-1.5f, 2.5f);
        ASSERT_GE(f, -1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_EQ(r.Range(3.0f, 3.0f), 3.0f);
}

TEST(Random, DrawsWhatTheNativeStandardLibraryDraws) {
    // The draws are our own arithmetic so that a seed lays out the same course in every
    // build; they are the draws the native builds made through std::uniform_int_distribution.
#if defined(__GLIBCXX__)
    const std::pair<int, int> ranges[] = {
        {0, 2}, {-2, 3}, {0, 1000}, {-7, 1 << 30}, {INT_MIN, INT_MAX}};
    for (auto [lo, hi] : ranges) {
        Random ours(1234);
        std::mt19937_64 theirs(1234);
        // The standard distribution includes both ends, so hi is lowered by one: {0, 2} becomes 0
        // to 1.
        std::uniform_int_distribution<long long> d(lo, static_cast<long long>(hi) - 1);
        for (int i = 0; i < 500; ++i) ASSERT_EQ(ours.Range(lo, hi), d(theirs)) << lo << ".." << hi;
    }
    Random ours(99);
    std::mt19937_64 theirs(99);
    std::uniform_int_distribution<std::uint32_t> steps(0, 1u << 24);
    for (int i = 0; i < 500; ++i) {
        // Step 2^23 gives t = 0.5 and the draw 2 + 4 * 0.5 = 4; step 2^24 gives t = 1, so 6 itself
        // can be drawn.
        float t = static_cast<float>(steps(theirs)) / static_cast<float>(1u << 24);
        ASSERT_EQ(ours.Range(2.0f, 6.0f), 2.0f + 4.0f * t);
    }
#else
    GTEST_SKIP() << "compared with libstdc++ only";
#endif
}

TEST(Random, EveryValueOfASmallRangeIsDrawnAboutEquallyOften) {
    Random r(5);
    int counts[6] = {};
    for (int i = 0; i < 60000; ++i) ++counts[r.Range(0, 6)];
    for (int c : counts) {
        // 60000 draws over 6 values average 10000 each with a standard deviation of about 91, so
        // 600 either way leaves wide room.
        EXPECT_GT(c, 9400);
        EXPECT_LT(c, 10600);
    }
}

}  // namespace
}  // namespace pb
