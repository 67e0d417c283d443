/*
 * Chooses the share sheet and dialog by platform, creating each on first request and reusing it
 * afterwards. One set beforehand is returned as it is, without a platform test.
 */
#include "game/services/SharePlugins.h"

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "game/services/ShareCtrl.h"

namespace pb {

ShareSheet& SharePlugins::shareSheet() {
    if (!share_) {
        if (Application::platform() == "Android")
            share_ = std::make_shared<AndroidShareSheet>(scene_.engine().androidBridge());
        else
            share_ = std::make_shared<DesktopShareSheet>(scene_);
    }
    // The reference is to the object held in share_; a later SetShareSheet can destroy it, so
    // callers shouldn't store it.
    return *share_;
}

NativeDialog& SharePlugins::dialog() {
    if (!dialog_) {
        Engine& engine = scene_.engine();
        if (Application::platform() == "Android")
            dialog_ = std::make_shared<AndroidNativeDialog>(engine.androidBridge());
        else
            dialog_ =
                std::make_shared<DesktopNativeDialog>(engine.log(), engine.options().headless);
    }
    return *dialog_;
}

void DesktopShareSheet::Share(const std::string& title, const std::string& filePath,
                              const std::string& text, const std::string&) {
    ShareCtrl::Of(scene_).ShareOnDesktop(title, filePath, text);
}

}  // namespace pb
