#include "engine/platform/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace pb {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

/// Whether `s` is [-]digits[.digits][(e|E)[+|-]digits] with at least one mantissa digit.
bool IsDecimal(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    std::size_t digits = 0;
    while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && IsDigit(s[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == s.size();
}

}  // namespace

bool ParseDecimalFloat(std::string_view text, float& out) {
    if (!IsDecimal(text)) return false;
    // The grammar is checked above, so strtof reads exactly these characters; the program
    // never changes its C locale, so '.' is the decimal point.
    std::string copy(text);
    errno = 0;
    char* end = nullptr;
    float value = std::strtof(copy.c_str(), &end);
    if (errno == ERANGE || end != copy.c_str() + copy.size() || !std::isfinite(value)) return false;
    out = value;
    return true;
}

}  // namespace pb
