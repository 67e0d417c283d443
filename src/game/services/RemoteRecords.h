#pragma once
// The two remote text records, each one comma-separated line: the cross-promotion record
// (poster address, Android store link, iOS store link, app name, show flag) and the version
// record (prompt message, published version, unused, force flag). Fields are trimmed of white
// space at both ends; flags read "True" or "False" in any letter case.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

struct PromoRecord {
    std::string texturelinkURL;
    std::string applinkURLAndroid;
    std::string applinkURLIOS;
    std::string marketingAppName;
    bool marketingFlag = false;
};

struct VersionRecord {
    std::string versionMSG;
    std::string versionCode;
    bool isForceUpdate = false;
};

namespace RemoteRecords {

/// Splits at every comma and trims each field.
std::vector<std::string> Split(std::string_view text);
/// "True" / "False" in any case; nullopt for anything else.
std::optional<bool> ParseFlag(std::string_view field);

/// nullopt, with the reason in `why`, for fewer than five fields or an unreadable flag.
std::optional<PromoRecord> ParsePromo(const std::vector<std::string>& fields, std::string& why);
/// nullopt, with the reason in `why`, for fewer than four fields or an unreadable flag.
std::optional<VersionRecord> ParseVersion(const std::vector<std::string>& fields, std::string& why);

}  // namespace RemoteRecords

}  // namespace pb
