#pragma once
// Sharing one file with a title and a text to a chosen app, and telling whether that app is
// installed. The desktop share lives with the game (it shows a notice); Android goes through
// the bridge; tests use the scripted one.

#include <string>
#include <vector>

namespace pb {

class AndroidBridge;

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    virtual bool IsAppInstalled(const std::string& packageId) = 0;
    virtual void Share(const std::string& title, const std::string& filePath,
                       const std::string& text, const std::string& targetPackage) = 0;
};

/// An ACTION_SEND intent aimed at the target package (recorded in this build). Without a Java
/// VM no app can be found, so IsAppInstalled is false.
class AndroidShareSheet final : public ShareSheet {
  public:
    explicit AndroidShareSheet(AndroidBridge& bridge) : bridge_(bridge) {}
    bool IsAppInstalled(const std::string& packageId) override;
    void Share(const std::string& title, const std::string& filePath, const std::string& text,
               const std::string& targetPackage) override;

  private:
    AndroidBridge& bridge_;
};

class ScriptedShareSheet final : public ShareSheet {
  public:
    struct Shared {
        std::string title, filePath, text, target;
    };
    bool installed = true;
    std::vector<Shared> shared;
    bool IsAppInstalled(const std::string&) override { return installed; }
    void Share(const std::string& title, const std::string& filePath, const std::string& text,
               const std::string& targetPackage) override {
        shared.push_back({title, filePath, text, targetPackage});
    }
};

}  // namespace pb
