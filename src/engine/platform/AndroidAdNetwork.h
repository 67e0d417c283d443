#pragma once
// The Android ad network: every operation is a static call on the app's Java ads bridge class
// (kBridgeClass) through the Android bridge, which records it in this build. Answers and
// events would come back from Java; without a Java VM nothing is ever ready or available.
// The banner is the SDK's standard one, 50 dp high.

#include <functional>

#include "engine/platform/AdNetwork.h"

namespace pb {

class AndroidBridge;

class AndroidAdNetwork final : public AdNetwork {
  public:
    /// The Java class of the port that fronts the advertising SDK.
    static constexpr const char* kBridgeClass = "com.parbounce.ads.AdsBridge";

    static constexpr float kBannerDp = 50;

    /// `screenHeight` gives the screen's height in pixels (for the banner's share of it).
    AndroidAdNetwork(AndroidBridge& bridge, std::function<int()> screenHeight);

    std::string_view name() const override { return "android"; }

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
    /// While a loaded banner is displayed at the bottom: 50 dp of the screen's height.
    float BannerCover() const override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override;

  private:
    void Call(const char* method);
    void Call(const char* method, std::string_view text);

    AndroidBridge& bridge_;
    std::function<int()> screenHeight_;
    bool bannerLoaded_ = false;
    bool bannerDisplayed_ = false;
    bool bannerAtBottom_ = true;
};

}  // namespace pb
