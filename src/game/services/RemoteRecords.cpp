/*
 * Turns one comma-separated line into a typed record: Split cuts and trims the fields, then
 * ParsePromo or ParseVersion checks count and flag and fills the record by position. A refused
 * record returns nullopt with a readable reason in `why`; a good one leaves `why` untouched.
 */
#include "game/services/RemoteRecords.h"

#include <cctype>

namespace pb::RemoteRecords {

namespace {

// The cast matters: passing a negative char to std::isspace is undefined, and bytes of UTF-8 text
// can be negative.
bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// There is no quoting, so a comma inside a value starts a new field. Empty text gives one empty
// field, and "a,,b" gives three.
std::vector<std::string> Split(std::string_view text) {
    std::vector<std::string> fields;
    for (;;) {
        std::size_t comma = text.find(',');
        // Without a comma, substr(0, npos) takes the whole rest, so the last field needs no extra
        // code.
        fields.emplace_back(Trim(text.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    return fields;
}

std::optional<bool> ParseFlag(std::string_view field) {
    if (EqualsNoCase(field, "true")) return true;
    if (EqualsNoCase(field, "false")) return false;
    return std::nullopt;
}

std::optional<PromoRecord> ParsePromo(const std::vector<std::string>& fields, std::string& why) {
    if (fields.size() < 5) {
        why = "the cross-promotion record has " + std::to_string(fields.size()) +
              " fields, 5 are needed";
        return std::nullopt;
    }
    auto flag = ParseFlag(fields[4]);
    if (!flag) {
        why = "the show flag \"" + fields[4] + "\" is neither True nor False";
        return std::nullopt;
    }
    return PromoRecord{fields[0], fields[1], fields[2], fields[3], *flag};
}

std::optional<VersionRecord> ParseVersion(const std::vector<std::string>& fields,
                                          std::string& why) {
    if (fields.size() < 4) {
        why = "the version record has " + std::to_string(fields.size()) + " fields, 4 are needed";
        return std::nullopt;
    }
    auto flag = ParseFlag(fields[3]);
    if (!flag) {
        why = "the force flag \"" + fields[3] + "\" is neither True nor False";
        return std::nullopt;
    }
    // Field 2 is skipped, which is why four fields are needed to fill three members.
    return VersionRecord{fields[0], fields[1], *flag};
}

}  // namespace pb::RemoteRecords
