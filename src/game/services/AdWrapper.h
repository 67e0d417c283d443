#pragma once
// What the game asks of the ad wrapper (the scene component that talks to an advertising
// SDK). The wrapper plugs itself into AdsCtrl when it starts; callers ask AdsCtrl for it and
// skip the call while there is none.

namespace pb {

class AdWrapper {
  public:
    virtual ~AdWrapper() = default;

    /// Displays the banner (game over).
    virtual void ShowB() = 0;
    /// Hides the banner (play starts, restart button).
    virtual void HideBanner() = 0;
    /// Shows an interstitial when one is ready, otherwise asks for one to load.
    virtual void ShowInterstitial() = 0;
    /// Shows a rewarded video when one is available, otherwise does nothing.
    virtual void ShowRewardBasedVideo() = 0;
    /// The share of the screen's height the banner covers at the bottom (0 while none shows).
    virtual float BannerCover() const = 0;
};

}  // namespace pb
