/*
 * Fills the pooled rows of the panel from a list of scores, lets the base class present it and
 * then scrolls to the highlighted row.
 */
#include "engine/platform/LeaderboardScreen.h"

#include "engine/scene/GameObject.h"

namespace pb {

const std::vector<std::string_view>& LeaderboardScreen::RowParts() {
    static const std::vector<std::string_view> parts{"Rank", "Player", "Value", "Date",
                                                     "Highlight"};
    return parts;
}

void LeaderboardScreen::Show(std::string_view title, const std::vector<Row>& rows) {
    Present(title, static_cast<int>(rows.size()), kEmptyText);
    int highlighted = -1;
    // Stops at the shorter of the two lists, so a score without a row object is left out.
    for (size_t i = 0; i < rows.size() && i < this->rows().size(); ++i) {
        GameObject& row = *this->rows()[i];
        const Row& r = rows[i];
        SetText(row, "Rank", r.rank);
        SetText(row, "Player", r.player);
        SetText(row, "Value", r.value);
        SetText(row, "Date", r.date);
        if (Transform* mark = row.transform().Find("Highlight"))
            mark->gameObject().SetActive(r.highlighted);
        // The first highlighted row wins; with none, ScrollTo gets -1.
        if (r.highlighted && highlighted < 0) highlighted = static_cast<int>(i);
    }
    ScrollTo(highlighted);
}

}  // namespace pb
