#include "engine/platform/NumberText.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

template <class T>
T ReadBack(const char* text);
template <>
double ReadBack<double>(const char* text) {
    return std::strtod(text, nullptr);
}
template <>
float ReadBack<float>(const char* text) {
    return std::strtof(text, nullptr);
}

/// The shortest significant digits of a finite, positive `value` that read back as it, and
/// the decimal exponent of the first of them (value ~ d1.d2d3... * 10^exponent).
template <class T>
void ShortestDigits(T value, std::string& digits, int& exponent) {
    char text[48];
    // Seventeen digits tell every double apart (nine every float): the loop always ends.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        // text is "d.ddde[+-]XX" (or "de[+-]XX"): the digits as a whole number m, m * 10^power.
        const char* e = text;
        while (*e != 'e') ++e;
        unsigned long long m = 0;
        for (const char* c = text; c != e; ++c)
            if (*c != '.') m = m * 10 + static_cast<unsigned long long>(*c - '0');
        const int power = std::atoi(e + 1) - (precision - 1);
        // printf rounds to the nearest, but beside a power of two the values that read back
        // lie closer on one side: the neighbours of the nearest may read back when it does not.
        for (unsigned long long candidate : {m, m + 1, m - 1}) {
            if (candidate == 0) continue;
            std::snprintf(text, sizeof text, "%llue%d", candidate, power);
            if (ReadBack<T>(text) != value && precision < 17) continue;
            digits = std::to_string(candidate);
            exponent = power + static_cast<int>(digits.size()) - 1;
            while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
            return;
        }
    }
}

template <class T>
std::string Shortest(T value) {
    if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
    std::string text = std::signbit(value) ? "-" : "";
    if (std::isinf(value)) return text.append("inf");
    if (value == 0) return text.append("0");
    std::string digits;
    int exponent = 0;
    ShortestDigits(std::fabs(value), digits, exponent);
    const std::size_t count = digits.size();

    // (built by appending: GCC 12 warns falsely about literal + string at -O3)
    std::string scientific(1, digits[0]);
    if (count > 1) scientific.append(1, '.').append(digits, 1, std::string::npos);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific.append(power);

    std::string fixed;
    if (exponent < 0) {
        fixed.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0').append(digits);
    } else if (static_cast<std::size_t>(exponent) + 1 >= count) {
        // A whole number is written with all its digits, as printf writes it.
        std::vector<char> whole(static_cast<std::size_t>(exponent) + 8);
        std::snprintf(whole.data(), whole.size(), "%.0f", std::fabs(static_cast<double>(value)));
        fixed = whole.data();
    } else {
        const auto point = static_cast<std::size_t>(exponent) + 1;
        fixed.append(digits, 0, point).append(1, '.').append(digits, point, std::string::npos);
    }
    return text.append(scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace

std::string ShortestDecimal(double value) { return Shortest(value); }
std::string ShortestDecimal(float value) { return Shortest(value); }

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
