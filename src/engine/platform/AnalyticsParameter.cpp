#include "engine/platform/AnalyticsParameter.h"

#include <charconv>

namespace pb {

std::string AnalyticsParameter::ValueText() const {
    if (const auto* i = std::get_if<std::int64_t>(&value)) return std::to_string(*i);
    if (const auto* d = std::get_if<double>(&value)) {
        char text[32];
        auto [end, ec] = std::to_chars(text, text + sizeof text, *d);
        return ec == std::errc() ? std::string(text, end) : std::string("nan");
    }
    return std::get<std::string>(value);
}

}  // namespace pb
