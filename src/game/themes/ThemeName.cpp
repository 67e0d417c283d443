/*
 * Changes the case of ASCII letters by shifting them between the two ranges, as in 'D' - 'A' + 'a'
 * = 'd'. Other bytes and the length stay the same.
 */
#include "game/themes/ThemeName.h"

namespace pb {

std::string LowerThemeName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

std::string UpperThemeName(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace pb
