#pragma once
// The desktop games service's leaderboard screen: one row per score with its rank, the
// player, the value and the date; the player's best highlighted; "No scores yet" while the
// board is empty. Parts as in GamesScreen; each row has the Texts Rank, Player, Value and Date
// and an object Highlight shown on the highlighted row.

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/GamesScreen.h"

namespace pb {

class LeaderboardScreen : public GamesScreen {
    PB_COMPONENT(LeaderboardScreen)
  public:
    static constexpr const char* kEmptyText = "No scores yet";
    /// The parts every row of the template needs.
    static const std::vector<std::string_view>& RowParts();

    struct Row {
        std::string rank;
        std::string player;
        std::string value;
        std::string date;
        bool highlighted = false;
    };

    LeaderboardScreen() = default;
    LeaderboardScreen(const LeaderboardScreen& other) = default;

    /// Shows the panel with these rows (in this order), scrolled so the highlighted row is
    /// in view.
    void Show(std::string_view title, const std::vector<Row>& rows);

  protected:
    std::string BackHandler() const override { return "LeaderboardScreen.BtnBack"; }
};

}  // namespace pb
