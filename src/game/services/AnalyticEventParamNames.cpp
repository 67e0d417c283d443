/*
 * Gives analytics records their text form and gathers pointers to the table's static records, so
 * that ResetValues can treat integer and text records alike.
 */
#include "game/services/AnalyticEventParamNames.h"

#include "engine/platform/NumberText.h"

namespace pb {

using Names = AnalyticEventParamNames;

// ValueText is virtual, so the record's kind decides how its value reads: SessionCount at 3 gives
// "Event session_count, Param count, Value 3".
std::string Names::EventParams::ToString() const {
    return "Event " + EventName + ", Param " + ParameterName + ", Value " + ValueText();
}

std::string Names::EventParamsInt::ValueText() const { return std::to_string(Value); }

std::string Names::EventParamsFloat::ValueText() const { return ShortestDecimal(Value); }

std::array<Names::EventParams*, 24> Names::All() {
    // A new record needs an entry here and a larger array size; one left out would keep its value
    // after ResetValues.
    return {&Internet,
            &SessionCount,
            &InstallDays,
            &GameplayCount,
            &ScreenButtonTapPlayArea,
            &ScreenButtonTapWelcomeBack,
            &ActivateBoost,
            &ScreenButtonTapDailyRewards,
            &ScreenButtonTapHireManager,
            &ScreenButtonTapUnlockProduct,
            &ScreenButtonTapIncreaseRevenue,
            &IncreaseProducingRevenue,
            &UpgradeRevenue,
            &ScreenButtonTapUpgradeLevel,
            &ScreenButtonTapCoins,
            &ScreenButtonTapSound,
            &ScreenButtonTapMusic,
            &SpinRewards,
            &SpinRewardButtonTap,
            &ScreenButtonTapSetting,
            &ScreenButtonTapRateUS,
            &ScreenButtonTapBoosts,
            &InappPurchased,
            &WelcomeBackCoins};
}

void Names::ResetValues() {
    for (EventParams* record : All()) record->ResetValue();
}

}  // namespace pb
