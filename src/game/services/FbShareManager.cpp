/*
 * Drives the share popup through three UI handlers that open it, close it and start a share.
 * Opening reads the stored share count to choose the message and refreshes the coin text before
 * the popup is shown. The share button only starts the routine in Facebookmanager, which calls
 * back into CoinUpdate and FbPopUpClose once a reward is paid. The scene references are weak, so a
 * missing text or popup object is skipped.
 */
#include "game/services/FbShareManager.h"

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Store.h"
#include "engine/time/RoutineHost.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/core/PrefsCenter.h"
#include "game/core/mysound.h"
#include "game/services/Facebookmanager.h"
#include "game/services/SceneInstance.h"

namespace pb {

// The scene references are copied, but not the handler ids: a copy registers its own handlers when
// it is enabled.
FbShareManager::FbShareManager(const FbShareManager& other)
    : Component(other),
      FBpopUpImage(other.FBpopUpImage),
      fbShareTxt(other.fbShareTxt),
      coinTxt(other.coinTxt) {}

std::shared_ptr<FbShareManager> FbShareManager::Instance(Scene& scene) {
    auto* holder = scene.FindService<SceneInstance<FbShareManager>>();
    return holder ? holder->Get() : nullptr;
}

void FbShareManager::Awake() {
    scene()->Service<SceneInstance<FbShareManager>>().Set(
        std::static_pointer_cast<FbShareManager>(shared_from_this()));
}

void FbShareManager::OnEnable() {
    auto& registry = scene()->Service<UiHandlerRegistry>();
    struct Entry {
        const char* name;
        void (FbShareManager::*method)();
    };
    static constexpr Entry kHandlers[] = {
        {"FbShareManager.FbPopUpOpen", &FbShareManager::FbPopUpOpen},
        {"FbShareManager.FbPopUpClose", &FbShareManager::FbPopUpClose},
        {"FbShareManager.FbShareBt", &FbShareManager::FbShareBt},
    };
    // Each lambda keeps its own copy of the method pointer, since h refers to a different entry on
    // each pass.
    for (const Entry& h : kHandlers)
        handlerIds_.push_back(registry.Register(
            h.name, [this, m = h.method] { (this->*m)(); }, nullptr));
}

void FbShareManager::OnDisable() {
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    handlerIds_.clear();
}

// A popup object that no longer exists counts as closed.
bool FbShareManager::isOpen() const {
    auto popup = FBpopUpImage.lock();
    return popup && popup->activeSelf();
}

void FbShareManager::FbPopUpOpen() {
    int shared = scene()->engine().store().GetInt(kShareKey);
    const char* message =
        shared == 0   ? "Share on facebook to get 750 coin! to unlock first 4 location"
        : shared == 1 ? "Share on facebook to get 1000 coin to unlock last location!"
                      : "Share on facebook";
    if (auto text = fbShareTxt.lock()) text->SetText(message);
    CoinUpdate();
    if (auto popup = FBpopUpImage.lock()) popup->SetActive(true);
}

// Facebookmanager::ShareSuccess also closes the popup through this method, so the click sounds
// then too, without a button press.
void FbShareManager::FbPopUpClose() {
    ClickSound();
    if (auto popup = FBpopUpImage.lock()) popup->SetActive(false);
}

void FbShareManager::FbShareBt() {
    ClickSound();
    if (auto fb = Facebookmanager::Instance(*scene()))
        fb->Share();
    else
        scene()->engine().log().Error("FbShareManager: no Facebookmanager in the scene");
}

// Reads the balance from the store on each call, so callers must store new coins before calling
// it.
void FbShareManager::CoinUpdate() {
    if (auto text = coinTxt.lock())
        text->SetText(std::to_string(PrefsCenter(scene()->engine().store()).CoinsCount()));
}

// Tries the plain lookup first and the deep one only if that finds nothing. Without the object or
// its mysound component the click is silently left out.
void FbShareManager::ClickSound() {
    GameObject* holder = scene()->Find("MySound");
    if (!holder) holder = scene()->FindDeep("MySound");
    if (!holder) return;
    if (auto* click = holder->GetComponent<mysound>()) click->PlaySoundClick();
}

}  // namespace pb
