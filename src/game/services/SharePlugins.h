#pragma once
// The share sheet and the native dialog of this platform, for the scene: Android through the
// bridge; on desktop the game's own share (picture kept, message on the clipboard, a notice on
// screen; every target app counts as present) and a message box. Tests put scripted ones in
// before they are first asked for.

#include <memory>

#include "engine/platform/NativeDialog.h"
#include "engine/platform/ShareSheet.h"
#include "engine/scene/Scene.h"

namespace pb {

class SharePlugins : public SceneService {
  public:
    explicit SharePlugins(Scene& scene) : scene_(scene) {}

    ShareSheet& shareSheet();
    NativeDialog& dialog();
    void SetShareSheet(std::shared_ptr<ShareSheet> s) { share_ = std::move(s); }
    void SetDialog(std::shared_ptr<NativeDialog> d) { dialog_ = std::move(d); }

  private:
    Scene& scene_;
    std::shared_ptr<ShareSheet> share_;
    std::shared_ptr<NativeDialog> dialog_;
};

/// The desktop share sheet: ShareCtrl's desktop share of the file with the title as message
/// and the text as link.
class DesktopShareSheet final : public ShareSheet {
  public:
    explicit DesktopShareSheet(Scene& scene) : scene_(scene) {}
    bool IsAppInstalled(const std::string&) override { return true; }
    void Share(const std::string& title, const std::string& filePath, const std::string& text,
               const std::string& targetPackage) override;

  private:
    Scene& scene_;
};

}  // namespace pb
