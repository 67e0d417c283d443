/*
 * Checks how PrefsCenter maps the game's settings onto keys in a SQLite-backed Store. Tests write
 * through one side and read through the other, which pins down the key names and stored forms that
 * existing save files depend on. The last tests open the file a second time to see what was really
 * written, including after a spell in which the disk was full.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "engine/platform/Log.h"
#include "engine/store/Store.h"
#include "game/core/PrefsCenter.h"
#include "support/FaultyVfs.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// Members are built in the order they are declared: the store needs log and the directory, and
// prefs needs the store. Destruction runs backwards, so the store closes before its directory
// goes.
class PrefsCenterTest : public ::testing::Test {
  protected:
    PrefsCenterTest() : store(log, (dir.path() / "prefs.sqlite3").string()), prefs(store) {
        log.SetStderr(false);
    }
    test::TempDir dir;
    Log log;
    Store store;
    PrefsCenter prefs;
};

// An absent key reads as 0, false or empty text. Sound is therefore off in a fresh store until
// something turns it on.
TEST_F(PrefsCenterTest, FreshStoreReadsDefaults) {
    EXPECT_EQ(prefs.CoinsCount(), 0);
    EXPECT_EQ(prefs.LvlBestScore(), 0);
    EXPECT_EQ(prefs.GameOversCount(), 0);
    EXPECT_EQ(prefs.Sessions(), 0);
    EXPECT_FALSE(prefs.IsSoundOn());
    EXPECT_FALSE(prefs.IsTutorialPassed());
    EXPECT_FALSE(prefs.IsRateUs());
    EXPECT_EQ(prefs.CurrentTheme(), "");
    EXPECT_FALSE(prefs.GetIsThemeUnlock("desert"));
    EXPECT_FALSE(prefs.GetIsAchievUnlocked("ach_first"));
}

// Ties a key to its getter and setter. std::function accepts the member function pointers and
// takes the PrefsCenter as first argument; a setter's return value, if it has one, is dropped.
struct IntKey {
    const char* key;
    std::function<int(const PrefsCenter&)> get;
    std::function<void(PrefsCenter&, int)> set;
};

TEST_F(PrefsCenterTest, IntegersLiveUnderTheirKeys) {
    const IntKey table[] = {
        {"CoinsCount", &PrefsCenter::CoinsCount, &PrefsCenter::SetCoinsCount},
        {"BestLevelScore", &PrefsCenter::LvlBestScore, &PrefsCenter::SetLvlBestScore},
        {"GameOverCountSum", &PrefsCenter::GameOversCount, &PrefsCenter::SetGameOversCount},
        {"GameOversCountReported", &PrefsCenter::GameOversCountReported,
         &PrefsCenter::SetGameOversCountReported},
        {"Sessions", &PrefsCenter::Sessions, &PrefsCenter::SetSessions},
        {"GiftCount", &PrefsCenter::GiftCount, &PrefsCenter::SetGiftCount},
        {"TotalPoints", &PrefsCenter::TotalPoints, &PrefsCenter::SetTotalPoints},
        {"TotalPointsReported", &PrefsCenter::TotalPointsReported,
         &PrefsCenter::SetTotalPointsReported},
        {"RewVideoCount", &PrefsCenter::RewVideoCount, &PrefsCenter::SetRewVideoCount},
    };
    // Each key gets its own number, 11, 18, 25 and so on up to 67, so a setter or getter wired to
    // another key shows up.
    int value = 11;
    for (const IntKey& k : table) {
        k.set(prefs, value);
        // The fallback of -1 is never one of the written values, so an absent key cannot pass for
        // a match.
        EXPECT_EQ(store.GetInt(k.key, -1), value) << k.key;
        // Nothing is cached: a change made behind the holder's back is what it reads.
        store.SetInt(k.key, value + 1000);
        EXPECT_EQ(k.get(prefs), value + 1000) << k.key;
        value += 7;
    }
}

struct BoolKey {
    const char* key;
    std::function<bool(const PrefsCenter&)> get;
    std::function<void(PrefsCenter&, bool)> set;
};

TEST_F(PrefsCenterTest, BooleansAreOneAndZeroAndOnlyOneReadsTrue) {
    const BoolKey table[] = {
        {"IsSoundOn", &PrefsCenter::IsSoundOn, &PrefsCenter::SetIsSoundOn},
        {"IsRateUsShowed", &PrefsCenter::IsRateUs, &PrefsCenter::SetIsRateUs},
        {"IsTutorialPassed", &PrefsCenter::IsTutorialPassed, &PrefsCenter::SetIsTutorialPassed},
    };
    for (const BoolKey& k : table) {
        k.set(prefs, true);
        EXPECT_EQ(store.GetInt(k.key, -1), 1) << k.key;
        EXPECT_TRUE(k.get(prefs)) << k.key;
        k.set(prefs, false);
        EXPECT_EQ(store.GetInt(k.key, -1), 0) << k.key;
        EXPECT_FALSE(k.get(prefs)) << k.key;
        // Only the integer 1 counts as true; other non-zero numbers do not.
        for (int other : {2, -1}) {
            store.SetInt(k.key, other);
            EXPECT_FALSE(k.get(prefs)) << k.key << " holding " << other;
        }
        // Text is not converted, so "1" as a string reads false. The next write replaces it with
        // the integer 1.
        store.SetString(k.key, "1");
        EXPECT_FALSE(k.get(prefs)) << k.key << " holding text";
        k.set(prefs, true);
        EXPECT_EQ(store.GetInt(k.key, -1), 1) << k.key;
    }
}

TEST_F(PrefsCenterTest, ThemeFlagsShareOneKeyForEverySpelling) {
    prefs.SetIsThemeUnlock("Desert", true);
    // The key is "IsThemeUnlock" followed by the lowercased name, so "Desert" and "DESERT" both
    // end up at IsThemeUnlockdesert.
    EXPECT_EQ(store.GetInt("IsThemeUnlockdesert", -1), 1);
    EXPECT_TRUE(prefs.GetIsThemeUnlock("DESERT"));
    EXPECT_TRUE(prefs.GetIsThemeUnlock("desert"));
    EXPECT_FALSE(prefs.GetIsThemeUnlock("Winter"));
    prefs.SetIsThemeUnlock("dEsErT", false);
    EXPECT_FALSE(prefs.GetIsThemeUnlock("Desert"));
}

TEST_F(PrefsCenterTest, CurrentThemeIsLowercasedBothWays) {
    prefs.SetCurrentTheme("Winter");
    EXPECT_EQ(store.GetString("CurrentTheme"), "winter");
    EXPECT_EQ(prefs.CurrentTheme(), "winter");
    // Reading lowercases as well, so a value stored in capitals by other means still compares
    // equal to a theme's lowercase name.
    store.SetString("CurrentTheme", "SPRING");
    EXPECT_EQ(prefs.CurrentTheme(), "spring");
}

TEST_F(PrefsCenterTest, SelectThemeMakesItCurrentAndUnlocked) {
    ASSERT_FALSE(prefs.GetIsThemeUnlock("Neon"));
    prefs.SelectTheme("Neon");
    EXPECT_EQ(prefs.CurrentTheme(), "neon");
    EXPECT_TRUE(prefs.GetIsThemeUnlock("neon"));
}

TEST_F(PrefsCenterTest, AchievementFlagUsesTheIdAsItsKey) {
    EXPECT_TRUE(prefs.SetIsAchievUnlocked("CgkIach_Level10"));
    EXPECT_EQ(store.GetInt("CgkIach_Level10", -1), 1);
    EXPECT_TRUE(prefs.GetIsAchievUnlocked("CgkIach_Level10"));
    // Achievement ids keep their case, unlike theme names, so another spelling is another key.
    EXPECT_FALSE(prefs.GetIsAchievUnlocked("cgkiach_level10"));
}

TEST_F(PrefsCenterTest, AFailedWriteReportsFalseThrowsNothingAndReachesTheFileLater) {
    using test::FaultyVfs;
    Store::Options o;
    o.vfs = FaultyVfs::kName;
    // With no delay before the first retry, the write after the fault can try the disk again at
    // once and the test needs no waiting.
    o.firstRetry = std::chrono::milliseconds(0);
    std::string path = (dir.path() / "faulty.sqlite3").string();
    {
        Store faulty(log, path, o);
        PrefsCenter p(faulty);
        // Written while the disk still works, so the file holds true. Reading false after
        // reopening then proves that the later write arrived, since the old value would read true.
        p.SetIsSoundOn(true);
        // The fault stays in force until it is set back to None, so the writes below cannot reach
        // the file yet.
        FaultyVfs::Get().SetFault(FaultyVfs::Fault::Full);
        // The value is kept for reading even though the call returns false, which tells the caller
        // only that it is not in the file yet.
        EXPECT_FALSE(p.SetIsAchievUnlocked("ach"));
        EXPECT_NO_THROW(p.SetIsSoundOn(false));
        EXPECT_NO_THROW(p.SetIsThemeUnlock("Desert", true));
        EXPECT_NO_THROW(p.SetCoinsCount(5));
        EXPECT_NO_THROW(p.SetCurrentTheme("Winter"));
        // Play reads what it set while the disk is full.
        EXPECT_FALSE(p.IsSoundOn());
        EXPECT_TRUE(p.GetIsAchievUnlocked("ach"));
        EXPECT_TRUE(p.GetIsThemeUnlock("desert"));
        EXPECT_EQ(p.CoinsCount(), 5);
        EXPECT_EQ(p.CurrentTheme(), "winter");
        FaultyVfs::Get().SetFault(FaultyVfs::Fault::None);
        // The next write finds the disk back and takes the waiting ones with it.
        EXPECT_TRUE(p.SetIsAchievUnlocked("ach2"));
    }
    // The faulty store was closed at the end of the block. This one uses the default options, so
    // its values can come only from the file.
    Store reopened(log, path);
    PrefsCenter again(reopened);
    EXPECT_FALSE(again.IsSoundOn());
    EXPECT_TRUE(again.GetIsAchievUnlocked("ach"));
    EXPECT_TRUE(again.GetIsAchievUnlocked("ach2"));
    EXPECT_TRUE(again.GetIsThemeUnlock("Desert"));
    EXPECT_EQ(again.CoinsCount(), 5);
    EXPECT_EQ(again.CurrentTheme(), "winter");
}

TEST_F(PrefsCenterTest, ValuesSurviveReopeningTheStore) {
    prefs.SetCoinsCount(250);
    prefs.SelectTheme("Desert");
    // The first store is still open here, so the values must have reached the file when they were
    // set and not on closing.
    Store reopened(log, store.path());
    PrefsCenter again(reopened);
    EXPECT_EQ(again.CoinsCount(), 250);
    EXPECT_EQ(again.CurrentTheme(), "desert");
    EXPECT_TRUE(again.GetIsThemeUnlock("desert"));
}

}  // namespace
}  // namespace pb
