#pragma once
// The network of runs that must not be interrupted by ads (the shot lab, the built-in player):
// nothing ever loads, each load reports that ads are off.

#include "engine/platform/AdNetwork.h"

namespace pb {

class NoAdNetwork final : public AdNetwork {
  public:
    static constexpr int kAdsOff = 600;

    std::string_view name() const override { return "off"; }
    void SetClientSideCallbacks(bool) override {}
    std::string AdvertiserId() override { return {}; }
    void ValidateIntegration() override {}
    void SetUserId(std::string_view) override {}
    void Init(std::string_view) override {}
    void LoadInterstitial() override { events().interstitialLoadFailed.Raise(Off()); }
    bool IsInterstitialReady() override { return false; }
    void ShowInterstitial() override { events().interstitialShowFailed.Raise(Off()); }
    void LoadBanner(BannerPosition) override { events().bannerLoadFailed.Raise(Off()); }
    void DisplayBanner() override {}
    void HideBanner() override {}
    float BannerCover() const override { return 0; }
    bool IsRewardedVideoAvailable() override { return false; }
    void ShowRewardedVideo() override { events().rewardedVideoShowFailed.Raise(Off()); }
    void OnApplicationPause(bool) override {}

  private:
    static AdError Off() { return {kAdsOff, "ads are off in this run"}; }
};

}  // namespace pb
