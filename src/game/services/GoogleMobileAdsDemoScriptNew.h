#pragma once
// The ad wrapper: the scene component that starts the ad network, loads the first interstitial
// and the banner, fetches the two remote records (cross-promotion poster, update prompt), shows
// and hides each kind of ad on the game's request, and reacts to the network's events: while a
// full-screen ad is open the game is frozen (time scale 0) and silent.
//
// One per scene: a second wrapper destroys its object when it wakes. It plugs itself into
// AdsCtrl, through which the game's callers reach it (they skip the call while there is none).

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/time/Routine.h"
#include "game/services/AdWrapper.h"

namespace pb {

class GameObject;
class Log;
class RoutineHost;
class Texture;

class GoogleMobileAdsDemoScriptNew : public Component, public Updatable, public AdWrapper {
    PB_COMPONENT(GoogleMobileAdsDemoScriptNew)
  public:
    /// Designer values (the scene's component record).
    struct Settings {
        /// The network's key for this app: 8 hexadecimal characters.
        std::string appKey;
        /// Where the published records live: base address, then one document id per record;
        /// each address is base + id + "/pub?output=tsv". Empty base or id: that record is not
        /// fetched (the shipped default: nothing is fetched).
        std::string recordsBaseUrl;
        std::string promoDocument;
        std::string versionDocument;
        /// The maker's store listing (MoreGames).
        std::string moreGamesUrl;
        /// The version compared with the published one; empty: the build's version.
        std::string appVersion;
        /// Byte caps of the answers and the poster's largest side in pixels.
        std::size_t recordMaxBytes = 8 * 1024;
        std::size_t posterMaxBytes = 4 * 1024 * 1024;
        int posterMaxSide = 4096;
        /// Total time allowed to each request, in seconds.
        float requestSeconds = 15;
    };

    GoogleMobileAdsDemoScriptNew() = default;
    GoogleMobileAdsDemoScriptNew(const GoogleMobileAdsDemoScriptNew& other);

    /// The scene's live wrapper, or null.
    static std::shared_ptr<GoogleMobileAdsDemoScriptNew> Instance(Scene& scene);

    Settings settings;
    /// Scene reference: the update prompt panel (VersionInfo).
    std::weak_ptr<GameObject> updateVersionInfo;

    // What the remote records said (see getAllData).
    int count = 0;
    std::string base_urlget;
    std::string versionLink;
    std::string MainString;
    std::vector<std::string> splitedString;
    std::string texturelinkURL;
    std::string applinkURLAndroid;
    std::string applinkURLIOS;
    std::string marketingAppName;
    bool marketingFlag = false;
    std::shared_ptr<Texture> marketingTexture;
    std::string versionString;
    std::vector<std::string> splitedVersion;
    std::string versionMSG;
    std::string versionCode;
    bool isForceUpdate = false;

    void LoadBannerBottom();
    void ShowB() override;
    void HideBanner() override;
    void ShowInterstitial() override;
    void ShowRewardBasedVideo() override;
    float BannerCover() const override { return network_ ? network_->BannerCover() : 0; }
    /// Opens the maker's store listing (also the handler "GoogleMobileAdsDemoScriptNew.MoreGames").
    void MoreGames();
    /// The app was paused (true) or resumed by the platform.
    void OnApplicationPause(bool isPaused);

    /// Timed routines: the two records, then the poster (started by getAllData).
    static Routine getAllData(std::shared_ptr<GoogleMobileAdsDemoScriptNew> self);
    static Routine getTexture(std::shared_ptr<GoogleMobileAdsDemoScriptNew> self);

    // The network's events.
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(AdError error);
    void BannerAdClickedEvent();
    void BannerAdScreenPresentedEvent();
    void BannerAdScreenDismissedEvent();
    void BannerAdLeftApplicationEvent();
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(AdError error);
    void InterstitialAdShowSucceededEvent();
    void InterstitialAdShowFailedEvent(AdError error);
    void InterstitialAdClickedEvent();
    void InterstitialAdOpenedEvent();
    void InterstitialAdClosedEvent();
    void InterstitialAdRewardedEvent();
    void RewardedVideoAdOpenedEvent();
    void RewardedVideoAdClosedEvent();
    void RewardedVideoAvailabilityChangedEvent(bool available);
    void RewardedVideoAdStartedEvent();
    void RewardedVideoAdEndedEvent();
    void RewardedVideoAdRewardedEvent(AdReward reward);
    void RewardedVideoAdShowFailedEvent(AdError error);
    void RewardedVideoAdClickedEvent(AdReward reward);

    /// The network in use (from its first frame on); null before.
    const std::shared_ptr<AdNetwork>& network() const { return network_; }
    /// Ran its start steps (on its first frame).
    bool started() const { return started_; }
    /// The version this app compares with the published one.
    std::string AppVersion() const;

    void Update() override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Start();
    void Freeze();
    void Unfreeze();
    Log& log() const;

    std::shared_ptr<AdNetwork> network_;
    RoutineHost* routines_ = nullptr;
    bool duplicate_ = false;
    bool started_ = false;
    bool videoOpen_ = false;
    bool rewardEarned_ = false;
    int moreGamesHandler_ = 0;
};

}  // namespace pb
