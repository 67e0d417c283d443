/*
 * Fills the achievements list: the base screen is presented with a title and row count, then each
 * available row object receives the texts, lock state and icon of its entry. Parts are looked up
 * by name, and the lock, icon and summary are passed over when the template lacks them.
 */
#include "engine/platform/AchievementsScreen.h"

#include "engine/Engine.h"
#include "engine/render/RenderAssets.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pb {

namespace {
// Colour of a locked row's icon; unlocked icons are set to white instead.
constexpr Color kLockedTint{0.55f, 0.6f, 0.68f, 0.55f};
}  // namespace

const std::vector<std::string_view>& AchievementsScreen::RowParts() {
    static const std::vector<std::string_view> parts{"Icon", "Name", "Description", "Status",
                                                     "Lock"};
    return parts;
}

void AchievementsScreen::SetSummary(std::string_view text) {
    if (GameObject* summary = Part("Panel/Header/Summary"))
        if (auto* label = summary->GetComponent<Text>()) label->SetText(text);
}

void AchievementsScreen::Show(std::string_view title, const std::vector<Row>& rows) {
    // Must come first: the loop below fills the row objects that rows() holds after this call.
    Present(title, static_cast<int>(rows.size()), kEmptyText);
    RenderAssets& assets = scene()->engine().renderAssets();
    int unlocked = 0;
    for (const Row& r : rows) unlocked += r.unlocked ? 1 : 0;
    // The count covers the whole list, even entries that get no row object. With 5 entries, 2 of
    // them unlocked, it reads "2 of 5 unlocked"; an empty list clears the text.
    SetSummary(rows.empty()
                   ? std::string()
                   : std::to_string(unlocked) + " of " + std::to_string(rows.size()) + " unlocked");
    // The parameter hides the rows() accessor, hence this->. Stops at the shorter of the two
    // lists.
    for (size_t i = 0; i < rows.size() && i < this->rows().size(); ++i) {
        GameObject& row = *this->rows()[i];
        const Row& r = rows[i];
        SetText(row, "Name", r.name);
        SetText(row, "Description", r.description);
        SetText(row, "Status", r.status);
        if (Transform* lock = row.transform().Find("Lock"))
            lock->gameObject().SetActive(!r.unlocked);
        if (Transform* icon = row.transform().Find("Icon")) {
            if (auto* image = icon->gameObject().GetComponent<Image>()) {
                // Sprites are shared and cached by name: asking again costs a look-up.
                if (!r.icon.empty())
                    if (auto sprite = assets.LoadSprite(r.icon))
                        image->SetSprite(std::move(sprite));
                // Set for both states, so the colour does not depend on what the row showed
                // before.
                image->SetColor(r.unlocked ? Color::White() : kLockedTint);
            }
        }
    }
}

}  // namespace pb
