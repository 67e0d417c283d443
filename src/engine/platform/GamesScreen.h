#pragma once
// What the games service's two screens share: a panel shown over everything else, a title,
// a scrolling list filled with copies of a row template, a text shown while the list is
// empty, and a back button that hides the panel.
//
// Put the component on an object that stays active; the parts are found by name below it:
//   Panel                          shown and hidden (starts hidden)
//   Panel/Title                    Text
//   Panel/Scroll                   a ScrollRect whose content is Panel/Scroll/Content
//   Panel/Scroll/Content/Row       the row template (kept hidden; copies are shown)
//   Panel/Empty                    shown instead of the list when it has no rows
//   Panel/BtnBack                  a Button bound to "<Type>.BtnBack"
// Missing parts are reported by the loader with the file and the part.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"

namespace pb {

class GameObject;
class RectTransform;
class Text;

class GamesScreen : public Component {
  public:
    /// The parts every screen needs, as paths below the component's object.
    static const std::vector<std::string_view>& RequiredParts();

    /// Canvas units between two rows.
    float rowGap = 8;

    /// Whether the panel is shown.
    bool isShown() const;
    /// Hides the panel (the back button).
    void Hide();
    /// Shows the panel titled `title` with an empty list and no empty text, while its rows are
    /// on their way; the next Show fills it.
    void ShowWaiting(std::string_view title);
    /// Between ShowWaiting and the Show that fills the panel.
    bool waiting() const { return waiting_; }
    /// The row copies in use, in list order (tests read them).
    const std::vector<GameObject*>& rows() const { return used_; }
    /// The text shown in the empty list.
    Text* EmptyText() const;

  protected:
    GamesScreen() = default;
    GamesScreen(const GamesScreen& other) : Component(other), rowGap(other.rowGap) {}

    /// The handler name of the back button ("LeaderboardScreen.BtnBack").
    virtual std::string BackHandler() const = 0;

    /// Shows the panel titled `title` with `count` rows (copies of the template, set up by the
    /// caller through rows()), or the empty text `empty` when there are none. The list starts
    /// scrolled to the top.
    void Present(std::string_view title, int count, std::string_view empty);
    /// Clears what a screen shows beside its list while it waits (ShowWaiting).
    virtual void ClearExtras() {}
    /// Scrolls so that row `index` is in view.
    void ScrollTo(int index);

    static void SetText(GameObject& row, std::string_view part, std::string_view text);
    /// The object at `path` below the component's object, or null.
    GameObject* Part(std::string_view path) const;

    void OnEnable() override;
    void OnDisable() override;

  private:
    RectTransform* Content() const;

    std::vector<GameObject*> pool_;
    std::vector<GameObject*> used_;
    int handlerId_ = 0;
    bool waiting_ = false;
};

}  // namespace pb
