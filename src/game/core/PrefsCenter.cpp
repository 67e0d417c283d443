/*
 * Maps each persisted value to a fixed key in the store and converts it to and from the store's
 * integers and strings. Counters pass straight through, flags go through GetBool and SetBool, and
 * theme names are lowercased on the way. Theme unlock keys are built from the theme name, while
 * achievement flags use the caller's id as the key.
 */
#include "game/core/PrefsCenter.h"

#include <algorithm>

#include "engine/store/Store.h"

namespace pb {

namespace {
// These strings identify data already saved on players' devices. Changing one makes the old value
// unreachable, and it then reads as 0, false or empty. Some differ from their constant's name, so
// search by the string as well.
constexpr std::string_view kCoinsCount = "CoinsCount";
constexpr std::string_view kLvlBestScore = "BestLevelScore";
constexpr std::string_view kGameOversCount = "GameOverCountSum";
constexpr std::string_view kGameOversCountReported = "GameOversCountReported";
constexpr std::string_view kIsSoundOn = "IsSoundOn";
constexpr std::string_view kIsRateUs = "IsRateUsShowed";
constexpr std::string_view kIsTutorialPassed = "IsTutorialPassed";
constexpr std::string_view kSessions = "Sessions";
constexpr std::string_view kGiftCount = "GiftCount";
constexpr std::string_view kTotalPoints = "TotalPoints";
constexpr std::string_view kTotalPointsReported = "TotalPointsReported";
constexpr std::string_view kRewVideoCount = "RewVideoCount";
constexpr std::string_view kThemeUnlock = "IsThemeUnlock";
constexpr std::string_view kCurrentTheme = "CurrentTheme";

// Theme names are ASCII; the C locale keeps the fold independent of the user's settings.
std::string ToLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](char c) {
        // Only A to Z change; other bytes, digits and spaces pass through unchanged.
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}
}  // namespace

int PrefsCenter::CoinsCount() const { return store_->GetInt(kCoinsCount); }
void PrefsCenter::SetCoinsCount(int value) { store_->SetInt(kCoinsCount, value); }
int PrefsCenter::LvlBestScore() const { return store_->GetInt(kLvlBestScore); }
void PrefsCenter::SetLvlBestScore(int value) { store_->SetInt(kLvlBestScore, value); }
int PrefsCenter::GameOversCount() const { return store_->GetInt(kGameOversCount); }
void PrefsCenter::SetGameOversCount(int value) { store_->SetInt(kGameOversCount, value); }
int PrefsCenter::GameOversCountReported() const { return store_->GetInt(kGameOversCountReported); }
void PrefsCenter::SetGameOversCountReported(int value) {
    store_->SetInt(kGameOversCountReported, value);
}
int PrefsCenter::Sessions() const { return store_->GetInt(kSessions); }
void PrefsCenter::SetSessions(int value) { store_->SetInt(kSessions, value); }
int PrefsCenter::GiftCount() const { return store_->GetInt(kGiftCount); }
void PrefsCenter::SetGiftCount(int value) { store_->SetInt(kGiftCount, value); }
int PrefsCenter::TotalPoints() const { return store_->GetInt(kTotalPoints); }
void PrefsCenter::SetTotalPoints(int value) { store_->SetInt(kTotalPoints, value); }
int PrefsCenter::TotalPointsReported() const { return store_->GetInt(kTotalPointsReported); }
void PrefsCenter::SetTotalPointsReported(int value) { store_->SetInt(kTotalPointsReported, value); }
int PrefsCenter::RewVideoCount() const { return store_->GetInt(kRewVideoCount); }
void PrefsCenter::SetRewVideoCount(int value) { store_->SetInt(kRewVideoCount, value); }

// An absent key reads as false, so sound counts as off until something stores true.
bool PrefsCenter::IsSoundOn() const { return GetBool(kIsSoundOn); }
void PrefsCenter::SetIsSoundOn(bool value) { SetBool(kIsSoundOn, value); }
bool PrefsCenter::IsRateUs() const { return GetBool(kIsRateUs); }
void PrefsCenter::SetIsRateUs(bool value) { SetBool(kIsRateUs, value); }
bool PrefsCenter::IsTutorialPassed() const { return GetBool(kIsTutorialPassed); }
void PrefsCenter::SetIsTutorialPassed(bool value) { SetBool(kIsTutorialPassed, value); }

// Lowercased on reading as well as on writing, so a value stored with capitals still compares
// equal to a lowercased name.
std::string PrefsCenter::CurrentTheme() const { return ToLower(store_->GetString(kCurrentTheme)); }
void PrefsCenter::SetCurrentTheme(std::string_view value) {
    store_->SetString(kCurrentTheme, ToLower(value));
}

std::string PrefsCenter::ThemeUnlockKey(std::string_view themeName) {
    // No separator is added: "Forest" and "FOREST" both give "IsThemeUnlockforest".
    std::string key(kThemeUnlock);
    key += ToLower(themeName);
    return key;
}

bool PrefsCenter::GetIsThemeUnlock(std::string_view themeName) const {
    return GetBool(ThemeUnlockKey(themeName));
}
void PrefsCenter::SetIsThemeUnlock(std::string_view themeName, bool isUnlocked) {
    SetBool(ThemeUnlockKey(themeName), isUnlocked);
}
// Two separate writes, each going to the store by itself. Neither result is examined, and
// selecting a theme that is already unlocked just stores the same flag again.
void PrefsCenter::SelectTheme(std::string_view themeName) {
    SetCurrentTheme(themeName);
    SetIsThemeUnlock(themeName, true);
}

// The id is used exactly as given, with no prefix and no case folding, so "First" and "first" are
// different flags. An id must not equal one of the keys above, or both would share one entry.
bool PrefsCenter::GetIsAchievUnlocked(std::string_view id) const { return GetBool(id); }
bool PrefsCenter::SetIsAchievUnlocked(std::string_view id) { return SetBool(id, true); }

// Compares with exactly 1, so a stored 2 or -1 reads as false.
bool PrefsCenter::GetBool(std::string_view key) const { return store_->GetInt(key, 0) == 1; }

// Passes on the store's result; the named flag setters drop it, and SetIsAchievUnlocked hands it
// to its caller.
bool PrefsCenter::SetBool(std::string_view key, bool value) {
    return store_->SetInt(key, value ? 1 : 0);
}

}  // namespace pb
