/*
 * Runs one share from the button to the reward. The UI handler registered while the component is
 * enabled calls Share, which starts the coroutine ShareCorutains on the object's RoutineHost. The
 * coroutine gets the picture, writes it as a PNG to the temporary cache, hands it to the share
 * sheet and then calls ShareSuccess. ShareSuccess keeps its progress in the store under the key
 * FbShareManager reads for its message, and refreshes and closes that popup after paying.
 */
#include "game/services/Facebookmanager.h"

#include <fstream>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Store.h"
#include "engine/time/RoutineHost.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/core/PrefsCenter.h"
#include "game/services/FbShareManager.h"
#include "game/services/SceneInstance.h"
#include "game/services/SharePlugins.h"

namespace pb {

// Copies the picture and the settings only. The handler ids stay with the original, so disabling a
// copy cannot unregister the original's button.
Facebookmanager::Facebookmanager(const Facebookmanager& other)
    : Component(other), ss(other.ss), shareTitle(other.shareTitle), shareUrl(other.shareUrl) {}

std::shared_ptr<Facebookmanager> Facebookmanager::Instance(Scene& scene) {
    auto* holder = scene.FindService<SceneInstance<Facebookmanager>>();
    return holder ? holder->Get() : nullptr;
}

void Facebookmanager::Awake() {
    scene()->Service<SceneInstance<Facebookmanager>>().Set(
        std::static_pointer_cast<Facebookmanager>(shared_from_this()));
    // Share returns without doing anything when the object has no RoutineHost, so one is added
    // here if needed.
    if (!gameObject().GetComponent<RoutineHost>()) gameObject().AddComponent<RoutineHost>();
}

void Facebookmanager::OnEnable() {
    handlerIds_.push_back(scene()->Service<UiHandlerRegistry>().Register(
        "Facebookmanager.Share", [this] { Share(); }, &gameObject()));
}

void Facebookmanager::OnDisable() {
    // The registry is looked up, not created, on the way out; if it is already gone the ids are
    // simply dropped.
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        for (int id : handlerIds_) registry->Unregister(id);
    handlerIds_.clear();
}

void Facebookmanager::Share() {
    auto* host = gameObject().GetComponent<RoutineHost>();
    if (!host) return;
    ++sharesStarted_;
    // The routine holds a shared pointer to the component, which keeps it alive across the wait
    // for the end of the frame.
    host->StartRoutine(
        ShareCorutains(std::static_pointer_cast<Facebookmanager>(shared_from_this())));
}

Routine Facebookmanager::ShareCorutains(std::shared_ptr<Facebookmanager> self) {
    co_await EndOfFrame{};
    Scene& scene = *self->scene();
    Engine& engine = scene.engine();
    Log& log = engine.log();
    // Only an empty picture is captured. The capture is kept in ss, so later shares send that same
    // picture again.
    if (!self->ss) self->ss = engine.screenCapture().ReadScreenToTexture();
    const std::string path = engine.app().temporaryCachePath() + "/" + kFileName;
    auto png = self->ss ? self->ss->EncodeToPNG() : std::nullopt;
    bool written = false;
    if (png) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png->data()),
                  static_cast<std::streamsize>(png->size()));
        // The stream's state covers a failed open as well as a failed write.
        written = static_cast<bool>(out);
    }
    if (!written) log.Error("Facebookmanager: cannot write the picture to " + path);

    SharePlugins& plugins = scene.Service<SharePlugins>();
    if (plugins.shareSheet().IsAppInstalled(kTargetApp)) {
        plugins.shareSheet().Share(self->shareTitle, path, self->shareUrl, kTargetApp);
        log.Debug("Facebookmanager: shared to " + std::string(kTargetApp));
        self->ShareSuccess();
    } else {
        Log* logRef = &log;
        plugins.dialog().Show("Facebook",
                              "You don't have installed facebook,Install facebook and share!", "Ok",
                              [logRef] { logRef->Debug("OK Button pressed"); });
        log.Debug("Facebookmanager: the app " + std::string(kTargetApp) + " is not installed");
    }
}

void Facebookmanager::ShareSuccess() {
    Engine& engine = scene()->engine();
    engine.log().Debug("Share success");
    Store& store = engine.store();
    PrefsCenter prefs(store);
    int shared = store.GetInt(FbShareManager::kShareKey);
    // Example: 40 coins and a stored count of 1 become 1040 coins and a count of 2. At 2 the
    // reward is 0 and the method returns, leaving the popup as it is.
    int reward = shared == 0 ? kFirstReward : shared == 1 ? kSecondReward : 0;
    if (reward == 0) return;
    // The store keeps writes its file cannot take now and writes them later.
    prefs.SetCoinsCount(prefs.CoinsCount() + reward);
    store.SetInt(FbShareManager::kShareKey, shared + 1);
    // This comes after the coins are stored because CoinUpdate reads the balance back from the
    // store.
    if (auto popup = FbShareManager::Instance(*scene())) {
        popup->CoinUpdate();
        popup->FbPopUpClose();
    }
}

}  // namespace pb
