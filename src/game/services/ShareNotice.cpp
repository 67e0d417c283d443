/*
 * Shows a message panel for a limited time: Show fills the countdown left_, Update drains it and
 * hides the panel at zero.
 */
#include "game/services/ShareNotice.h"

#include <memory>

#include "engine/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/services/ShareCtrl.h"

namespace pb {

void ShareNotice::OnEnable() {
    scene()->AddUpdatable(this);
    ShareCtrl::Of(*scene()).SetNotice(std::static_pointer_cast<ShareNotice>(shared_from_this()));
}

void ShareNotice::OnDisable() {
    scene()->RemoveUpdatable(this);
    // The panel goes with this object; Update hides it once the object is back.
    left_ = 0;
}

void ShareNotice::Show(std::string_view message) {
    if (Text* text = gameObject().GetComponentInChildren<Text>(true)) text->SetText(message);
    left_ = seconds > 0 ? seconds : 0;
    SetPanelActive(left_ > 0);
}

void ShareNotice::Update() {
    if (left_ > 0) left_ -= scene()->engine().time().unscaledDeltaTime();
    // This also runs when nothing was shown, so a panel left active in the content is hidden at
    // the first update.
    if (left_ <= 0) {
        left_ = 0;
        SetPanelActive(false);
    }
}

void ShareNotice::SetPanelActive(bool on) {
    Transform& t = transform();
    if (t.childCount() == 0) return;
    GameObject& panel = t.GetChild(0).gameObject();
    // Update asks for "off" on each idle frame; the comparison avoids repeated SetActive calls.
    if (panel.activeSelf() != on) panel.SetActive(on);
}

}  // namespace pb
