#pragma once
// Shares a picture of the game to the social network app (package kTargetApp) through the
// platform's share sheet and pays the share reward: 750 coins for the first share, 1000 for
// the second, nothing after ("Sharefb" 0 -> 1 -> 2). Without the app installed a native
// dialog says so and nothing is paid. The reward is paid when the share sheet is handed the
// share, whether or not the player completes it.

#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"

namespace pb {

class Texture;

class Facebookmanager : public Component {
    PB_COMPONENT(Facebookmanager)
  public:
    static constexpr const char* kTargetApp = "com.facebook.katana";
    static constexpr const char* kFileName = "shared img.png";
    static constexpr int kFirstReward = 750;
    static constexpr int kSecondReward = 1000;

    Facebookmanager() = default;
    Facebookmanager(const Facebookmanager& other);

    static std::shared_ptr<Facebookmanager> Instance(Scene& scene);

    /// The shared picture; captured from the screen by the first share when empty.
    std::shared_ptr<Texture> ss;
    /// Settings: the share sheet's title and the shared link (the game's store page).
    std::string shareTitle;
    std::string shareUrl;

    void Share();
    void ShareSuccess();
    static Routine ShareCorutains(std::shared_ptr<Facebookmanager> self);

    /// Shares started (routines begun) since the scene started.
    int sharesStarted() const { return sharesStarted_; }

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    int sharesStarted_ = 0;
    std::vector<int> handlerIds_;
};

}  // namespace pb
