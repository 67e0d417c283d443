/*
 * Puts a version message and two buttons on an update prompt. Enabling the component registers
 * both click handlers and fills in the text; disabling it unregisters them. Each click ends in
 * HideAndUnfreeze, which asks the ad wrapper for the force flag again instead of relying on what
 * OnEnable saw.
 */
#include "game/services/VersionInfo.h"

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/services/GoogleMobileAdsDemoScriptNew.h"
#include "game/services/MarketingScript.h"

namespace pb {

// Leaves out the handler ids and the kept text. A copy holding the source's ids would unregister
// the source's handlers in its own OnDisable.
VersionInfo::VersionInfo(const VersionInfo& other)
    : Component(other),
      updateButton(other.updateButton),
      cancleButton(other.cancleButton),
      messageText(other.messageText),
      storeUrl(other.storeUrl) {}

std::string VersionInfo::StoreUrl() const { return storeUrl; }

void VersionInfo::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    handlerIds_.push_back(registry.Register(
        "VersionInfo.OnUpdateClick", [this] { OnUpdateClick(); }, &gameObject()));
    handlerIds_.push_back(registry.Register(
        "VersionInfo.OnCancleClick", [this] { OnCancleClick(); }, &gameObject()));
    auto ads = GoogleMobileAdsDemoScriptNew::Instance(*scene());
    if (auto text = messageText.lock()) {
        // Taken on the first enable only: by a later one the text may already show a record's
        // message, which would then be mistaken for the prompt's own.
        if (!ownMessageKept_) {
            ownMessage_ = text->text();
            ownMessageKept_ = true;
        }
        // The record's fields come trimmed; its size is capped by the download.
        std::string message = ads ? ads->versionMSG : std::string();
        text->SetText(message.empty() ? ownMessage_ : message);
    }
    if (ads && ads->isForceUpdate) {
        if (auto cancel = cancleButton.lock()) cancel->SetActive(false);
        if (auto update = updateButton.lock())
            if (auto* rt = update->GetComponent<RectTransform>()) rt->SetPivot({0.5f, 1.1f});
    }
}

void VersionInfo::OnDisable() {
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    // Emptied even when no registry was found, so the next OnEnable starts a fresh list and no old
    // id is unregistered twice.
    handlerIds_.clear();
}

void VersionInfo::HideAndUnfreeze() {
    auto ads = GoogleMobileAdsDemoScriptNew::Instance(*scene());
    bool mandatory = ads && ads->isForceUpdate;
    if (!mandatory) gameObject().SetActive(false);
    auto poster = MarketingScript::Instance(*scene());
    if (poster && !poster->isShowing()) scene()->engine().time().SetTimeScale(1);
}

void VersionInfo::OnUpdateClick() {
    // Without an address the click only logs a warning, and the prompt is still handled as after a
    // normal click.
    if (storeUrl.empty())
        scene()->engine().log().Warning("VersionInfo: no store page address is set");
    else
        scene()->engine().app().OpenURL(storeUrl);
    HideAndUnfreeze();
}

void VersionInfo::OnCancleClick() { HideAndUnfreeze(); }

}  // namespace pb
