#pragma once
// One named, typed value that travels with an analytics event.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace pb {

struct AnalyticsParameter {
    using Value = std::variant<std::int64_t, double, std::string>;

    std::string name;
    Value value;

    static AnalyticsParameter Integer(std::string_view name, std::int64_t value) {
        return {std::string(name), value};
    }
    static AnalyticsParameter Real(std::string_view name, double value) {
        return {std::string(name), value};
    }
    static AnalyticsParameter Text(std::string_view name, std::string_view value) {
        return {std::string(name), std::string(value)};
    }

    /// The value as text: an integer in decimal, a double in its shortest exact form, a text
    /// as it is.
    std::string ValueText() const;

    bool operator==(const AnalyticsParameter&) const = default;
};

}  // namespace pb
