#pragma once
// Decimal numbers read from text the same way on every platform: the web build's standard
// library has no floating-point std::from_chars.

#include <string_view>

namespace pb {

/// Parses all of `text` as a decimal number ("-1.5", "2", ".5", "3e-2") into `out`. No
/// leading or trailing spaces, no '+', no hexadecimal, no "inf" or "nan"; a value outside
/// the range of float fails. `out` is left alone on failure.
bool ParseDecimalFloat(std::string_view text, float& out);

}  // namespace pb
