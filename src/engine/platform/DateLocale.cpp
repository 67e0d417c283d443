/*
 * Writes a calendar date by a strftime-like pattern and reads such a text back by walking the same
 * pattern. On construction Expand reduces the pattern to a few plain conversions, or the fallback
 * takes its place. ShortDate and ParseShortDate rely on this: they step past a % without a length
 * check and treat an unlisted letter as %%. FromEnvironment takes the pattern from the system's
 * locale data and sends it through the same constructor.
 */
#include "engine/platform/DateLocale.h"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdio>

namespace pb {

namespace {

constexpr const char* kFallbackFormat = "%Y-%m-%d";

/// The format with %D and %F spelled out; empty when it holds a conversion we cannot parse.
std::string Expand(std::string_view format) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        // A lone % at the end has no conversion letter. Refusing it here is what lets the other
        // methods read the character after a % unchecked.
        if (++i == format.size()) return {};
        switch (format[i]) {
            case 'D':
                out += "%m/%d/%y";
                break;
            case 'F':
                out += "%Y-%m-%d";
                break;
            case 'd':
            case 'e':
            case 'm':
            case 'y':
            case 'Y':
            case '%':
                out += '%';
                out += format[i];
                break;
            // Names and flags end up here: "%d %b %Y" is refused at %b and "%-d.%m.%Y" at the
            // dash, and the constructor then uses the fallback.
            default:
                return {};
        }
    }
    // A format without a day, a month and a year cannot name a date.
    bool day = out.find("%d") != std::string::npos || out.find("%e") != std::string::npos;
    bool month = out.find("%m") != std::string::npos;
    bool year = out.find("%y") != std::string::npos || out.find("%Y") != std::string::npos;
    return day && month && year ? out : std::string{};
}

// std::isspace is undefined for negative values, which the bytes of UTF-8 text have where char is
// signed; hence the cast.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

/// Reads 1 to `maxDigits` digits (after optional spaces when `spaces`) at `pos`.
bool ReadNumber(std::string_view text, size_t& pos, int maxDigits, bool spaces, int& value) {
    if (spaces)
        while (pos < text.size() && text[pos] == ' ') ++pos;
    int digits = 0;
    value = 0;
    // The digit limit separates fields that touch: with "%d%m%Y", "25122026" gives 25, 12 and
    // 2026. It also keeps value far from overflowing.
    while (pos < text.size() && digits < maxDigits &&
           std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++digits;
    }
    return digits > 0;
}

}  // namespace

DateLocale::DateLocale(std::string shortDateFormat) : format_(Expand(shortDateFormat)) {
    if (format_.empty()) format_ = kFallbackFormat;
}

DateLocale DateLocale::FromEnvironment() {
    // A locale object of its own: the process-wide locale (and with it number formatting
    // elsewhere) stays untouched.
    locale_t loc = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
    // newlocale returns null when the environment names a locale that is not installed.
    if (!loc) loc = newlocale(LC_TIME_MASK, "C", static_cast<locale_t>(0));
    // The text is copied into a string before freelocale, after which the pointer from
    // nl_langinfo_l may no longer be used. The literal is the C locale's own format.
    std::string format = loc ? nl_langinfo_l(D_FMT, loc) : "%m/%d/%y";
    if (loc) freelocale(loc);
    return DateLocale(format);
}

std::string DateLocale::ShortDate(std::chrono::year_month_day date) const {
    int y = static_cast<int>(date.year());
    unsigned m = static_cast<unsigned>(date.month());
    unsigned d = static_cast<unsigned>(date.day());
    std::string out;
    char field[16];
    for (size_t i = 0; i < format_.size(); ++i) {
        if (format_[i] != '%') {
            out += format_[i];
            continue;
        }
        switch (format_[++i]) {
            case 'd':
                std::snprintf(field, sizeof field, "%02u", d);
                break;
            case 'e':
                std::snprintf(field, sizeof field, "%2u", d);
                break;
            case 'm':
                std::snprintf(field, sizeof field, "%02u", m);
                break;
            case 'y':
                // The second modulo keeps a negative year in range: -5 gives -5, then 95. For 2026
                // it changes nothing: 26, 126, 26.
                std::snprintf(field, sizeof field, "%02d", ((y % 100) + 100) % 100);
                break;
            case 'Y':
                std::snprintf(field, sizeof field, "%d", y);
                break;
            default:
                std::snprintf(field, sizeof field, "%%");
                break;
        }
        out += field;
    }
    return out;
}

std::optional<std::chrono::year_month_day> DateLocale::ParseShortDate(std::string_view text) const {
    size_t pos = 0;
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    int year = 0, month = 0, day = 0;
    for (size_t i = 0; i < format_.size(); ++i) {
        char f = format_[i];
        if (f != '%') {
            // A space in the format matches a run of white space of any length, even none.
            if (IsSpace(f)) {
                while (pos < text.size() && IsSpace(text[pos])) ++pos;
            } else if (pos < text.size() && text[pos] == f) {
                ++pos;
            } else {
                return std::nullopt;
            }
            continue;
        }
        int value = 0;
        switch (format_[++i]) {
            case 'd':
            case 'e':
                // Spaces are skipped first because %e pads with one: ShortDate writes the fifth as
                // " 5". A single digit is enough, so "5" is read like "05".
                if (!ReadNumber(text, pos, 2, true, value)) return std::nullopt;
                day = value;
                break;
            case 'm':
                if (!ReadNumber(text, pos, 2, true, value)) return std::nullopt;
                month = value;
                break;
            case 'y':
                if (!ReadNumber(text, pos, 2, false, value)) return std::nullopt;
                // POSIX's reading of two-digit years: 69-99 are 19xx, 00-68 are 20xx.
                year = value + (value >= 69 ? 1900 : 2000);
                break;
            case 'Y':
                if (!ReadNumber(text, pos, 4, false, value)) return std::nullopt;
                year = value;
                break;
            default:
                if (pos < text.size() && text[pos] == '%') {
                    ++pos;
                    break;
                }
                return std::nullopt;
        }
    }
    while (pos < text.size() && IsSpace(text[pos])) ++pos;
    // Refuses what the pattern did not use up. With "%m/%d/%y" the text "12/25/2026" gives year 20
    // and leaves "26", so it is refused rather than read as 2020.
    if (pos != text.size()) return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year{year},
                                     std::chrono::month{static_cast<unsigned>(month)},
                                     std::chrono::day{static_cast<unsigned>(day)}};
    // ok() refuses what the digit count lets through, such as month 13 or 30 February. Year 0 is
    // valid for std::chrono, so it needs its own test.
    if (!date.ok() || year < 1) return std::nullopt;
    return date;
}

}  // namespace pb
