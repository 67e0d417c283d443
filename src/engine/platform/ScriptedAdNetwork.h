#pragma once
// An ad network driven by its caller (tests): readiness is set by hand, every call is recorded
// by name, and the helpers raise the events a real network would send, in its order.

#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AdNetwork.h"

namespace pb {

class ScriptedAdNetwork final : public AdNetwork {
  public:
    std::string_view name() const override { return "scripted"; }

    /// What the network answers.
    bool interstitialReady = false;
    bool rewardedAvailable = false;
    std::string advertiserId = "scripted-advertiser-id";

    /// Every call, in order: "Init(key)", "LoadInterstitial", "ShowInterstitial",
    /// "LoadBanner(Bottom)", "DisplayBanner", "HideBanner", "ShowRewardedVideo",
    /// "OnApplicationPause(true)", "SetUserId(id)", "SetClientSideCallbacks(true)",
    /// "ValidateIntegration", "AdvertiserId", "IsInterstitialReady", "IsRewardedVideoAvailable".
    std::vector<std::string> calls;
    int Count(std::string_view call) const;
    bool bannerShown = false;
    /// What BannerCover answers while the banner shows.
    float bannerCover = 0.11f;

    /// The interstitial that was shown opens (opened, show succeeded) ... and closes.
    void OpenInterstitial();
    void CloseInterstitial();
    /// A rewarded video: opened and started; then either watched to the end (ended, rewarded,
    /// closed) or closed early (closed only).
    void OpenRewardedVideo();
    void FinishRewardedVideo(AdReward reward = {"coins", 1});
    void CloseRewardedVideoEarly();

    void SetClientSideCallbacks(bool on) override;
    std::string AdvertiserId() override;
    void ValidateIntegration() override;
    void SetUserId(std::string_view id) override;
    void Init(std::string_view appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    float BannerCover() const override { return bannerShown ? bannerCover : 0; }
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override;
};

}  // namespace pb
