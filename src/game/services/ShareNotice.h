#pragma once
// The on-screen notice of a desktop share: shows its first child (a panel with a Text) for a
// few seconds with what the share did.

#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

/// Put it on an object that stays active; its first child is shown and hidden. Plugs itself
/// into the scene's ShareCtrl while live.
class ShareNotice : public Component, public Updatable {
    PB_COMPONENT(ShareNotice)
  public:
    ShareNotice() = default;
    ShareNotice(const ShareNotice& other)
        : Component(other), Updatable(other), seconds(other.seconds) {}

    /// How long the notice stays, in real seconds (it also counts while the game is frozen).
    float seconds = 4;

    /// Shows the panel with `message` in its first Text, for `seconds` from now.
    void Show(std::string_view message);
    bool isShown() const { return left_ > 0; }

    void Update() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetPanelActive(bool on);
    float left_ = 0;
};

}  // namespace pb
