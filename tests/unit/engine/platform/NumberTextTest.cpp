#include <gtest/gtest.h>

#include <cfloat>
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
        float out = -99.0f;
        EXPECT_TRUE(ParseDecimalFloat(c.text, out)) << c.text;
        EXPECT_FLOAT_EQ(out, c.value) << c.text;
    }
}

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
    ASSERT_TRUE(ParseDecimalFloat(std::string_view(buffer).substr(0, 4), out));
    EXPECT_FLOAT_EQ(out, 1.25f);
}

}  // namespace
}  // namespace pb
