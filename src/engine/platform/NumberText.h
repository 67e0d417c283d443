#pragma once
// Decimal numbers read from and written to text the same way on every platform: the web
// build's standard library has no floating-point std::from_chars or std::to_chars.

#include <string>
#include <string_view>

namespace pb {

/// Parses all of `text` as a decimal number ("-1.5", "2", ".5", "3e-2") into `out`. No
/// leading or trailing spaces, no '+', no hexadecimal, no "inf" or "nan"; a value outside
/// the range of float fails. `out` is left alone on failure.
bool ParseDecimalFloat(std::string_view text, float& out);

/// The shortest text that reads back as exactly `value`, as std::to_chars writes it without a
/// format: the fewest significant digits, fixed ("0.25", "1500") unless the exponent form
/// ("1e+20", "1.5e-07") is shorter; "nan", "inf", "-inf" for the values that are no number.
std::string ShortestDecimal(double value);
std::string ShortestDecimal(float value);

}  // namespace pb
