#pragma once
// How the device's locale writes a date in short form ("12/25/26", "25.12.2026"), and reading
// such a text back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace pb {

class DateLocale {
  public:
    /// `shortDateFormat` uses strftime's numeric conversions: %d %e %m %y %Y %D %F %%, any
    /// other text standing for itself. A format with other conversions (month or weekday
    /// names) cannot be read back reliably and is replaced by "%Y-%m-%d".
    explicit DateLocale(std::string shortDateFormat);

    /// The short date format of the locale the environment names for dates (LC_ALL, LC_TIME,
    /// LANG); the C locale's when that locale is not installed.
    static DateLocale FromEnvironment();

    const std::string& shortDateFormat() const { return format_; }

    /// `date` in the short format.
    std::string ShortDate(std::chrono::year_month_day date) const;
    /// The date of a text in the short format; nothing for any other text (trailing or
    /// leading spaces are allowed) or for a day that does not exist.
    std::optional<std::chrono::year_month_day> ParseShortDate(std::string_view text) const;

  private:
    std::string format_;
};

}  // namespace pb
