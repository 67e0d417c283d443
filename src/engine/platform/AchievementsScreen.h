#pragma once
// The desktop games service's achievements screen: one row per achievement with its icon, its
// name, what unlocks it and whether it is unlocked (with the date). Parts as in GamesScreen;
// each row has an Image Icon, the Texts Name, Description and Status, and an object Lock shown
// on locked rows. Locked icons are drawn faded. An optional Text Panel/Header/Summary tells how
// many are unlocked ("2 of 5 unlocked").

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/GamesScreen.h"

namespace pb {

class AchievementsScreen : public GamesScreen {
    PB_COMPONENT(AchievementsScreen)
  public:
    static constexpr const char* kEmptyText = "No achievements yet";
    static const std::vector<std::string_view>& RowParts();

    struct Row {
        /// Sprite resource name; empty or unknown keeps the template's icon.
        std::string icon;
        std::string name;
        std::string description;
        /// "Locked", "Unlocked 2026-12-25", "40 %".
        std::string status;
        bool unlocked = false;
    };

    AchievementsScreen() = default;
    AchievementsScreen(const AchievementsScreen& other) = default;

    void Show(std::string_view title, const std::vector<Row>& rows);

  protected:
    std::string BackHandler() const override { return "AchievementsScreen.BtnBack"; }
    void ClearExtras() override { SetSummary(""); }

  private:
    /// The header's "2 of 5 unlocked".
    void SetSummary(std::string_view text);
};

}  // namespace pb
