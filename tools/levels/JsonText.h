#pragma once
// Writes generated JSON readably: objects one key a line, arrays of numbers (and arrays of
// such arrays) on one line, so mesh data stays compact and diffs stay small.

#include <nlohmann/json.hpp>
#include <string>

namespace pb::levels {

std::string ToJsonText(const nlohmann::ordered_json& value);

/// A float rounded to 4 decimals, so generated files are stable across compilers.
double Round4(double v);

}  // namespace pb::levels
