/*
 * Checks DateLocale in both directions: a day is written with a strftime-style format and the text
 * is parsed back to the same day. Parsing gives an empty optional for text that is no date in that
 * format, and unsuitable formats are replaced by the ISO one.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/platform/DateLocale.h"

namespace pb {
namespace {

using namespace std::chrono;

TEST(DateLocale, ShortDatesOfCommonLocalesReadBackAsTheSameDay) {
    struct Case {
        const char* format;
        year_month_day date;
        const char* text;
    };
    // Dates with a day above 12 or with unequal day and month expose swapped fields: 4 March is
    // 03/04 in one row and 04/03 in another.
    const Case cases[] = {
        {"%m/%d/%y", 2026y / December / 25, "12/25/26"},    // C, en_US of older libcs
        {"%m/%d/%Y", 2026y / March / 4, "03/04/2026"},      // en_US
        {"%d/%m/%y", 2026y / March / 4, "04/03/26"},        // en_GB
        {"%d.%m.%Y", 2027y / January / 1, "01.01.2027"},    // de_DE
        {"%Y-%m-%d", 2026y / February / 28, "2026-02-28"},  // sv_SE, ISO
        {"%e/%m/%Y", 2026y / May / 7, " 7/05/2026"},
        {"%D", 1999y / December / 31, "12/31/99"},
        {"%F", 2028y / February / 29, "2028-02-29"},
        {"%Y\xe5\xb9\xb4%m\xe6\x9c\x88%d\xe6\x97\xa5", 2026y / June / 9,
         "2026\xe5\xb9\xb4"
         "06\xe6\x9c\x88"
         "09\xe6\x97\xa5"},  // ja_JP
    };
    for (const Case& c : cases) {
        DateLocale locale(c.format);
        EXPECT_EQ(locale.ShortDate(c.date), c.text) << c.format;
        auto back = locale.ParseShortDate(c.text);
        ASSERT_TRUE(back) << c.format;
        EXPECT_EQ(*back, c.date) << c.format;
    }
}

TEST(DateLocale, TextsThatAreNoDateInTheFormatReadAsNothing) {
    DateLocale us("%m/%d/%y");
    // Covers missing fields, a month 13, a day or month that does not exist, trailing characters
    // and wrong separators.
    for (const char* text : {"", "garbage", "12/25", "13/01/26", "02/30/26", "00/10/26",
                             "12/25/26x", "12-25-26", "25.12.2026", "1/2/3/4"})
        EXPECT_FALSE(us.ParseShortDate(text)) << '"' << text << '"';
    // Spaces around the text and single digits are what people and older versions write.
    EXPECT_EQ(us.ParseShortDate("  1/2/26 \n"), 2026y / January / 2);
}

TEST(DateLocale, TwoDigitYearsFollowPosix) {
    DateLocale us("%m/%d/%y");
    // The century changes between 68 and 69: 69 to 99 belong to the 1900s, 00 to 68 to the 2000s.
    EXPECT_EQ(us.ParseShortDate("01/02/69"), 1969y / January / 2);
    EXPECT_EQ(us.ParseShortDate("01/02/68"), 2068y / January / 2);
    EXPECT_EQ(us.ShortDate(2005y / July / 1), "07/01/05");
}

TEST(DateLocale, FormatsWithNamesOrWithoutAFullDateFallBackToIso) {
    for (const char* format : {"%d %b %Y", "%A %d.%m.%Y", "%d/%m", "", "%"}) {
        DateLocale locale(format);
        EXPECT_EQ(locale.shortDateFormat(), "%Y-%m-%d") << format;
        EXPECT_EQ(locale.ShortDate(2026y / December / 25), "2026-12-25") << format;
    }
}

TEST(DateLocale, TheEnvironmentsFormatReadsBackItsOwnText) {
    // The format depends on the machine running the test, so the check is a round trip, not a
    // fixed text.
    DateLocale locale = DateLocale::FromEnvironment();
    year_month_day today{floor<days>(system_clock::now())};
    EXPECT_EQ(locale.ParseShortDate(locale.ShortDate(today)), today) << locale.shortDateFormat();
}

}  // namespace
}  // namespace pb
