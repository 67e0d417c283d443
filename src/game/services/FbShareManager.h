#pragma once
// The share-for-coins popup: offered by the theme shop when a theme cannot be afforded. Its
// message follows the stored count "Sharefb" of rewarded shares (0: 750 coins, 1: 1000 coins,
// then none); its share button starts the scene's Facebookmanager share.

#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace pb {

class GameObject;
class Text;

class FbShareManager : public Component {
    PB_COMPONENT(FbShareManager)
  public:
    static constexpr const char* kShareKey = "Sharefb";

    FbShareManager() = default;
    FbShareManager(const FbShareManager& other);

    /// The scene's popup manager, or null.
    static std::shared_ptr<FbShareManager> Instance(Scene& scene);

    // Scene references.
    std::weak_ptr<GameObject> FBpopUpImage;
    std::weak_ptr<Text> fbShareTxt;
    std::weak_ptr<Text> coinTxt;

    void FbPopUpOpen();
    void FbPopUpClose();
    void FbShareBt();
    void CoinUpdate();
    void ClickSound();

    bool isOpen() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    std::vector<int> handlerIds_;
};

}  // namespace pb
