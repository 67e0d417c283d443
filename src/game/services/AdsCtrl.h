#pragma once
// The game's side of advertising: the rewarded-video-finished event the revive offer listens
// to, the rewarded-video request the menus make, and the place where an ad wrapper plugs in.

#include <memory>

#include "engine/events/Event.h"
#include "engine/scene/Scene.h"

namespace pb {

class AdWrapper;
class HubResetList;
class Log;

/// One per scene, made on first use (GetInstance). Main thread only.
class AdsCtrl : public SceneService {
  public:
    /// A rewarded video counts as finished. Raised by the ad wrapper; starts with one
    /// do-nothing listener and is reset when the scene ends (RegisterReset).
    static Event<> OnRewVideoFinished;

    explicit AdsCtrl(Scene& scene);
    AdsCtrl(const AdsCtrl&) = delete;
    AdsCtrl& operator=(const AdsCtrl&) = delete;

    /// The facade of `scene`, made on the first call.
    static AdsCtrl& GetInstance(Scene& scene) { return scene.Service<AdsCtrl>(); }

    /// The player asked for a rewarded video. Writes "Myreviveee"; the video itself is shown
    /// by the ad wrapper, which the button's hub asks directly.
    void RewardedVideo();
    /// The network paid the reward of a rewarded video watched to the end: logs and raises
    /// OnRewVideoFinished. A video closed early never gets here.
    void RewardedVideoFinished();

    /// The ad wrapper, or null while none is plugged in (or after it was destroyed).
    std::shared_ptr<AdWrapper> Wrapper() const { return wrapper_.lock(); }
    /// Plugs a wrapper in; it is held weakly, so a destroyed wrapper unplugs itself.
    void SetWrapper(std::weak_ptr<AdWrapper> wrapper) { wrapper_ = std::move(wrapper); }

    /// Has OnRewVideoFinished reset when the scene owning `list` ends.
    static void RegisterReset(HubResetList& list);

  private:
    Log& log_;
    std::weak_ptr<AdWrapper> wrapper_;
};

}  // namespace pb
