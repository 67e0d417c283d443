#pragma once
// Theme names are compared without regard to case: the stored name, the unlock keys and every
// look-up use the lowercase form.

#include <string>
#include <string_view>

namespace pb {

/// ASCII lowercase, independent of the user's locale (theme names are ASCII).
std::string LowerThemeName(std::string_view name);
/// ASCII uppercase: the shop's label.
std::string UpperThemeName(std::string_view name);

}  // namespace pb
