#include <gtest/gtest.h>

#include <set>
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
    a.Reseed(42);
    EXPECT_EQ(Draws(a), first);
    EXPECT_EQ(a.seed(), 42u);
}

TEST(Random, IntegerRangeExcludesItsUpperBound) {
    Random r(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(r.Range(-2, 3));
    EXPECT_EQ(seen, (std::set<int>{-2, -1, 0, 1, 2}));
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

}  // namespace
}  // namespace pb
