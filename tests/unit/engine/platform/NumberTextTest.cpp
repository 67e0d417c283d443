/*
 * Checks both directions between numbers and decimal text. ParseDecimalFloat is fed accepted and
 * refused spellings, with the output preset so that a missing or unwanted write shows.
 * ShortestDecimal is checked against fixed texts, then against std::to_chars over random bit
 * patterns, powers of two and everyday magnitudes. The seeds are fixed, so a failure comes back on
 * the next run.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

#include "engine/platform/NumberText.h"

namespace pb {
namespace {

struct Accepted {
    const char* text;
    float value;
};

TEST(NumberTextTest, ReadsDecimalNumbers) {
    const Accepted cases[] = {
        {"0", 0.0f},     {"2", 2.0f},      {"-1.5", -1.5f},
        {".5", 0.5f},    {"5.", 5.0f},     {"0.016667", 0.016667f},
        {"3e-2", 0.03f}, {"1E3", 1000.0f}, {"2.5e+1", 25.0f},
        {"-0", -0.0f},   {"640", 640.0f},  {"340282346638528859811704183484516925440", FLT_MAX},
    };
    for (const Accepted& c : cases) {
        // No case expects -99, so returning true without writing the value fails the comparison.
        float out = -99.0f;
        EXPECT_TRUE(ParseDecimalFloat(c.text, out)) << c.text;
        EXPECT_FLOAT_EQ(out, c.value) << c.text;
    }
}

// The whole text has to be a number, so a blank at either end or a trailing letter refuses it. So
// does a value outside float's range: 1e39 is above FLT_MAX (about 3.4e38), and 1e-60 is below the
// smallest positive float.
TEST(NumberTextTest, RefusesWhatIsNotAPlainDecimalAndLeavesTheValue) {
    const char* cases[] = {"",     " 1",    "1 ",    "+1",    "1.2.3", "-",    ".",   "e5",
                           "1e",   "1e+",   "0x10",  "0x1p3", "inf",   "-inf", "nan", "1,5",
                           "1e39", "-1e39", "1e-60", "12a",   "--1",   "1-",   "\t2"};
    for (const char* text : cases) {
        float out = 7.0f;
        EXPECT_FALSE(ParseDecimalFloat(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, 7.0f) << '"' << text << '"';
    }
}

TEST(NumberTextTest, ReadsOnlyTheGivenCharacters) {
    // A view into a longer buffer: the digits after its end must not be read.
    std::string buffer = "1.25999";
    float out = 0;
    // The view covers "1.25"; reading on to the end of the buffer would give 1.25999.
    ASSERT_TRUE(ParseDecimalFloat(std::string_view(buffer).substr(0, 4), out));
    EXPECT_FLOAT_EQ(out, 1.25f);
}

TEST(NumberTextTest, WritesTheShortestTextThatReadsBack) {
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {0.0, "0"},
        {-0.0, "-0"},
        {1.0, "1"},
        {0.25, "0.25"},
        {-12.5, "-12.5"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1500.0, "1500"},
        {1234567.0, "1234567"},
        {1e20, "1e+20"},
        {1.5e-7, "1.5e-07"},
        {0.001, "0.001"},
        {123456789012345680.0, "123456789012345680"},
        {1.2345678901234567e+30, "1.2345678901234567e+30"},
        {DBL_MAX, "1.7976931348623157e+308"},
        {DBL_MIN, "2.2250738585072014e-308"},
        {5e-324, "5e-324"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : doubles) EXPECT_EQ(ShortestDecimal(c.value), c.text) << c.text;

    const struct {
        float value;
        const char* text;
    } floats[] = {
        {0.1f, "0.1"},
        {0.016667f, "0.016667"},
        {1.0f / 3.0f, "0.33333334"},
        {16777216.0f, "16777216"},
        {FLT_MAX, "3.4028235e+38"},
        {-2.5f, "-2.5"},
    };
    // Floats must be written at float precision: 0.1f widened to double would need
    // 0.10000000149011612 to read back.
    for (const auto& c : floats) EXPECT_EQ(ShortestDecimal(c.value), c.text) << c.text;
}

/// What the standard library of the desktop build writes for `value`.
template <class T>
std::string StandardText(T value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    EXPECT_EQ(ec, std::errc());
    // to_chars writes no terminating null, so the string is built from the range that ends at end.
    return std::string(text, end);
}

// Bits must be an unsigned integer of T's size, as std::bit_cast requires equal sizes.
template <class T, class Bits>
void ExpectLikeTheStandardLibrary(std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<Bits> bits;
    int compared = 0;
    for (int i = 0; i < 20000; ++i) {
        // Random bits reach tiny and huge exponents alike. Infinity and NaN patterns are skipped,
        // about 1 in 256 for float, so some 19920 of the 20000 remain, well above the 19000
        // demanded at the end.
        auto value = std::bit_cast<T>(bits(random));
        if (!std::isfinite(value)) continue;
        ++compared;
        ASSERT_EQ(ShortestDecimal(value), StandardText(value))
            << "bits " << std::bit_cast<Bits>(value);
    }
    // Powers of two, where the values that read back are closer on one side, and values of
    // the size games use.
    for (int e = std::numeric_limits<T>::min_exponent - 1; e < std::numeric_limits<T>::max_exponent;
         ++e) {
        // The first e gives the smallest normal value, 2^-126 for float and 2^-1022 for double;
        // the last gives 2^127 and 2^1023.
        T value = std::ldexp(T(1), e);
        ASSERT_EQ(ShortestDecimal(value), StandardText(value)) << "2^" << e;
    }
    std::uniform_real_distribution<T> everyday(T(-10000), T(10000));
    for (int i = 0; i < 5000; ++i) {
        T value = everyday(random);
        ASSERT_EQ(ShortestDecimal(value), StandardText(value)) << value;
    }
    EXPECT_GT(compared, 19000);
}

TEST(NumberTextTest, WritesWhatTheStandardLibraryWrites) {
    ExpectLikeTheStandardLibrary<double, std::uint64_t>(11);
    ExpectLikeTheStandardLibrary<float, std::uint32_t>(12);
}

}  // namespace
}  // namespace pb
