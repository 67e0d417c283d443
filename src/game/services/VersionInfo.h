#pragma once
// The update prompt: shown at start when the published version differs from the app's (the ad
// wrapper's version check). Update opens the game's store page; both buttons hide the prompt
// unless the update is mandatory, and unfreeze the game unless the poster is still showing.
// The version record's message, when it has one, replaces the prompt's own text.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class GameObject;
class Text;

class VersionInfo : public Component {
    PB_COMPONENT(VersionInfo)
  public:
    VersionInfo() = default;
    VersionInfo(const VersionInfo& other);

    // Scene references.
    std::weak_ptr<GameObject> updateButton;
    std::weak_ptr<GameObject> cancleButton;
    /// Where the version record's message is shown (optional).
    std::weak_ptr<Text> messageText;
    /// The game's own store page (a setting).
    std::string storeUrl;

    void OnUpdateClick();
    void OnCancleClick();

    /// The store page OnUpdateClick opens.
    std::string StoreUrl() const;

  protected:
    /// The prompt became active: the record's message goes on it; a mandatory update hides
    /// the cancel button and moves the update button into its place.
    void OnEnable() override;
    void OnDisable() override;

  private:
    void HideAndUnfreeze();
    std::vector<int> handlerIds_;
    /// The prompt's own text, shown when the record has no message.
    std::string ownMessage_;
    bool ownMessageKept_ = false;
};

}  // namespace pb
