#pragma once
// The desktop ad network: our own ads, drawn by our UI on a canvas above everything else.
// Records and pictures live under HouseAds/ in the resources (HouseAds/HouseAds.json, the
// pictures made by the texture generator, the panels in HouseAds/HouseAdCanvas.json):
//   - a banner at the bottom of the screen (icon, title, line of text);
//   - an interstitial over the whole screen whose close button appears after closeDelaySeconds;
//   - a rewarded "video": a slowly moving picture with a countdown and a progress bar; the
//     reward is granted when the countdown ends; its close button is there from the start
//     (closing early pays nothing).
// Loads take loadSeconds of real time, then raise the ready / availability events. Everything
// counts in real seconds, since the game's clock is frozen while a full-screen ad shows.

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"

namespace pb {

class Scene;
class GameObject;
class Log;
class Text;
class Image;
class RectTransform;

class HouseAdNetwork final : public AdNetwork {
  public:
    struct Ad {
        std::string name;
        std::string title;
        std::string text;
        /// Sprite resource of the full-screen picture and of the banner's icon.
        std::string picture;
        std::string icon;
        /// Opened on a click when not empty (http or https only).
        std::string link;
    };
    struct Records {
        float loadSeconds = 1.0f;
        float closeDelaySeconds = 3.0f;
        float videoSeconds = 10.0f;
        AdReward reward{"reward", 1};
        std::vector<Ad> ads;
    };

    static constexpr const char* kRecordsName = "HouseAds/HouseAds";
    static constexpr const char* kCanvasName = "HouseAds/HouseAdCanvas";

    /// Reads the records and builds the (hidden) panels in `scene`. Broken records are logged
    /// and skipped; without any ad, or without the panels, every load fails with an error event.
    explicit HouseAdNetwork(Scene& scene);
    /// As above with records given by the caller (tests, tools).
    HouseAdNetwork(Scene& scene, Records records);
    ~HouseAdNetwork() override;
    HouseAdNetwork(const HouseAdNetwork&) = delete;
    HouseAdNetwork& operator=(const HouseAdNetwork&) = delete;

    /// Parses the records file; problems are logged, bad ads left out.
    static Records ReadRecords(Scene& scene);

    std::string_view name() const override { return "house"; }
    void SetClientSideCallbacks(bool on) override;
    std::string AdvertiserId() override;
    void ValidateIntegration() override;
    void SetUserId(std::string_view id) override;
    void Init(std::string_view appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override { return interstitialReady_; }
    void ShowInterstitial() override;
    void LoadBanner(BannerPosition position) override;
    void DisplayBanner() override;
    void HideBanner() override;
    float BannerCover() const override;
    bool IsRewardedVideoAvailable() override { return rewardedAvailable_; }
    void ShowRewardedVideo() override;
    void OnApplicationPause(bool paused) override;
    void Update(float realSeconds) override;

    enum class Showing { None, Interstitial, RewardedVideo };
    Showing showing() const { return showing_; }
    bool bannerVisible() const;
    /// The interstitial's close button is there (after the delay).
    bool closeButtonShown() const;
    const Records& records() const { return records_; }
    /// Name of the ad on screen (or last shown).
    const std::string& currentAd() const { return currentAd_; }

    /// What the panels' buttons do (also reachable as the handlers "HouseAds.Close",
    /// "HouseAds.Click" and "HouseAds.BannerClick").
    void ClickClose();
    void ClickAd();
    void ClickBanner();

  private:
    struct Panels;

    void BuildPanels();
    void FillPanel(GameObject& panel, const Ad& ad);
    const Ad* NextAd();
    bool Ready(const char* what, Event<AdError>& failed);
    void StartRewardedLoad();
    void ShowCountdown(int seconds);
    void OpenLink(const std::string& link);

    Scene& scene_;
    Log& log_;
    Records records_;
    std::unique_ptr<Panels> panels_;

    bool initialised_ = false;
    std::string userId_;
    // Load timers count down in real seconds; negative: not loading.
    float interstitialLoad_ = -1;
    float rewardedLoad_ = -1;
    float bannerLoad_ = -1;
    bool interstitialReady_ = false;
    bool rewardedAvailable_ = false;
    bool bannerLoaded_ = false;
    bool bannerWanted_ = false;
    BannerPosition bannerPosition_ = BannerPosition::Bottom;

    Showing showing_ = Showing::None;
    float shownFor_ = 0;
    int countdownShown_ = -1;
    bool rewarded_ = false;
    std::size_t nextAd_ = 0;
    std::size_t bannerAd_ = 0;
    std::string currentAd_;
};

}  // namespace pb
