#pragma once
// What the game needs of an advertising network: a banner, interstitials and rewarded videos,
// their readiness, and the events the network reports. Implementations: the house-ad network
// drawn by our own UI (desktop), the Android network through the bridge, and a scripted one for
// tests. Events are raised on the main thread only (a network that hears from another thread
// queues them for its Update).

#include <string>
#include <string_view>

#include "engine/events/Event.h"

namespace pb {

struct AdError {
    int code = 0;
    std::string description;
};

struct AdReward {
    std::string name;
    int amount = 0;
};

enum class BannerPosition { Top, Bottom };

/// The 22 events of the network, one per thing it reports.
struct AdEvents {
    Event<> bannerLoaded;
    Event<AdError> bannerLoadFailed;
    Event<> bannerClicked;
    Event<> bannerScreenPresented;
    Event<> bannerScreenDismissed;
    Event<> bannerLeftApplication;

    Event<> interstitialReady;
    Event<AdError> interstitialLoadFailed;
    Event<> interstitialShowSucceeded;
    Event<AdError> interstitialShowFailed;
    Event<> interstitialClicked;
    Event<> interstitialOpened;
    Event<> interstitialClosed;
    Event<> interstitialRewarded;

    Event<> rewardedVideoOpened;
    Event<> rewardedVideoClosed;
    Event<bool> rewardedVideoAvailabilityChanged;
    Event<> rewardedVideoStarted;
    Event<> rewardedVideoEnded;
    Event<AdReward> rewardedVideoRewarded;
    Event<AdError> rewardedVideoShowFailed;
    Event<AdReward> rewardedVideoClicked;
};

/// Main thread only.
class AdNetwork {
  public:
    virtual ~AdNetwork() = default;

    /// "house", "android", "scripted": which network this is, for the log.
    virtual std::string_view name() const = 0;

    virtual void SetClientSideCallbacks(bool on) = 0;
    /// The device's advertising id ("" when there is none).
    virtual std::string AdvertiserId() = 0;
    /// Checks the integration and logs what is wrong.
    virtual void ValidateIntegration() = 0;
    virtual void SetUserId(std::string_view id) = 0;
    virtual void Init(std::string_view appKey) = 0;

    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;

    /// A banner of the network's standard size.
    virtual void LoadBanner(BannerPosition position) = 0;
    virtual void DisplayBanner() = 0;
    virtual void HideBanner() = 0;
    /// The share of the screen's height a banner at the bottom covers while it shows (0 when
    /// none shows, or when it shows at the top): menus keep their buttons above it.
    virtual float BannerCover() const = 0;

    virtual bool IsRewardedVideoAvailable() = 0;
    virtual void ShowRewardedVideo() = 0;

    /// The app went to the background (true) or came back.
    virtual void OnApplicationPause(bool paused) = 0;

    /// Moves the network on by one frame: loads finishing, countdowns, queued events.
    /// `realSeconds` is unscaled time, since full-screen ads freeze the game's clock.
    virtual void Update(float realSeconds) {}

    AdEvents& events() { return events_; }

  private:
    AdEvents events_;
};

}  // namespace pb
