#pragma once
// Every persisted value of the game, with its key and encoding, over the key-value store.
// Nothing is cached: each read goes to the store and each write reaches it at once.

#include <string>
#include <string_view>

namespace pb {

class Store;

/// Holds only the store reference; copy it freely. Booleans are stored as the integers 1
/// and 0 and read as true only for exactly 1; absent keys read as 0, false or empty text.
/// No write throws: one the store's file cannot take now is kept by the store, reported once
/// (log and screen) and written when the file takes writes again, so play goes on.
class PrefsCenter {
  public:
    explicit PrefsCenter(Store& store) : store_(&store) {}

    Store& store() const { return *store_; }

    int CoinsCount() const;
    void SetCoinsCount(int value);
    /// Key "BestLevelScore".
    int LvlBestScore() const;
    void SetLvlBestScore(int value);
    /// Key "GameOverCountSum".
    int GameOversCount() const;
    void SetGameOversCount(int value);
    int GameOversCountReported() const;
    void SetGameOversCountReported(int value);
    int Sessions() const;
    void SetSessions(int value);
    int GiftCount() const;
    void SetGiftCount(int value);
    int TotalPoints() const;
    void SetTotalPoints(int value);
    int TotalPointsReported() const;
    void SetTotalPointsReported(int value);
    int RewVideoCount() const;
    void SetRewVideoCount(int value);

    bool IsSoundOn() const;
    void SetIsSoundOn(bool value);
    /// Key "IsRateUsShowed".
    bool IsRateUs() const;
    void SetIsRateUs(bool value);
    bool IsTutorialPassed() const;
    void SetIsTutorialPassed(bool value);

    /// The stored theme name, lowercased; empty when none was stored.
    std::string CurrentTheme() const;
    /// Stores `value` lowercased.
    void SetCurrentTheme(std::string_view value);

    /// The flag under "IsThemeUnlock" + the lowercased name, so every spelling shares one.
    bool GetIsThemeUnlock(std::string_view themeName) const;
    void SetIsThemeUnlock(std::string_view themeName, bool isUnlocked);
    /// Makes the theme current, then unlocks it: a selected theme is always unlocked.
    void SelectTheme(std::string_view themeName);

    /// The flag under the achievement id itself.
    bool GetIsAchievUnlocked(std::string_view id) const;
    /// Stores true under `id`; false when the write did not reach the file yet.
    bool SetIsAchievUnlocked(std::string_view id);

    static std::string ThemeUnlockKey(std::string_view themeName);

  private:
    bool GetBool(std::string_view key) const;
    /// Whether the write reached the file.
    bool SetBool(std::string_view key, bool value);

    Store* store_;
};

}  // namespace pb
