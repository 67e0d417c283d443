/*
 * Turns a parameter's typed value into text by testing the variant for integer, then double,
 * leaving string as the remainder.
 */
#include "engine/platform/AnalyticsParameter.h"

#include "engine/platform/NumberText.h"

namespace pb {

std::string AnalyticsParameter::ValueText() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) return ShortestDecimal(*d);
    return std::get<std::string>(value);
}

}  // namespace pb
