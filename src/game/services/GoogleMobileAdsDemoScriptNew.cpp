/*
 * Connects the game to the ad network and fetches two remote records, one for a promotion and one
 * for the published version. Awake makes one instance the wrapper held by AdsCtrl, and the first
 * Update runs Start, which obtains the network, subscribes to its events, initialises it and
 * starts getAllData. Until then network_ is null, so the public ad methods test it first. Ad
 * events freeze and unfreeze sound and game time, and a finished rewarded video is passed on to
 * AdsCtrl. The fetched records may put a poster on the marketing screen or open the update prompt,
 * which stops game time.
 */
#include "game/services/GoogleMobileAdsDemoScriptNew.h"

#include <cctype>
#include <chrono>

#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/platform/AdNetworkProvider.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageProbe.h"
#include "engine/render/Texture.h"
#include "engine/scene/GameObject.h"
#include "engine/store/Store.h"
#include "engine/time/RoutineHost.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "game/services/AdsCtrl.h"
#include "game/services/MarketingScript.h"
#include "game/services/RemoteRecords.h"

namespace pb {

namespace {

constexpr const char* kRecordSuffix = "/pub?output=tsv";
constexpr const char* kVersionTag = "/////////////////////////////////////////////////";
/// The longest piece of a remote answer written to the log.
constexpr std::size_t kLogExcerpt = 300;

/// A remote text as it may go into the log: printable ASCII only, cut to a few hundred bytes.
std::string ForLog(std::string_view text) {
    // Works byte by byte: a line break becomes one question mark and a two-byte UTF-8 character
    // becomes two, while tabs stay so that the columns of a record remain readable.
    std::string out;
    for (char c : text.substr(0, kLogExcerpt)) {
        auto u = static_cast<unsigned char>(c);
        out += (u >= 0x20 && u < 0x7f) || c == '\t' ? c : '?';
    }
    // Tests the original length: a text of 300 bytes is logged whole, one of 301 as its first 300
    // characters followed by the dots.
    if (text.size() > kLogExcerpt) out += "...";
    return out;
}

HttpRequest RecordRequest(const std::string& url, const GoogleMobileAdsDemoScriptNew::Settings& s,
                          std::size_t maxBytes) {
    HttpRequest r = HttpRequest::Get(url, maxBytes);
    // The multiplication comes before the cast, so a fraction of a second is kept: 2.5 seconds
    // gives 2500 milliseconds.
    r.totalTimeout = std::chrono::milliseconds(static_cast<long long>(s.requestSeconds * 1000));
    return r;
}

std::string ErrorText(const HttpResponse& r) { return r.Describe(); }

}  // namespace

// Only the settings and the prompt reference are carried over here. The network, the fetched
// records and the running state are left out, so a copy goes through Awake and Start by itself.
GoogleMobileAdsDemoScriptNew::GoogleMobileAdsDemoScriptNew(const GoogleMobileAdsDemoScriptNew& o)
    : Component(o),
      Updatable(o),
      AdWrapper(o),
      settings(o.settings),
      updateVersionInfo(o.updateVersionInfo) {}

// Gives null when AdsCtrl has no wrapper, and also when its wrapper is of another type.
std::shared_ptr<GoogleMobileAdsDemoScriptNew> GoogleMobileAdsDemoScriptNew::Instance(Scene& scene) {
    return std::dynamic_pointer_cast<GoogleMobileAdsDemoScriptNew>(
        AdsCtrl::GetInstance(scene).Wrapper());
}

Log& GoogleMobileAdsDemoScriptNew::log() const { return scene()->engine().log(); }

// A version given in the settings wins over the platform's; getAllData compares the result with
// the published version.
std::string GoogleMobileAdsDemoScriptNew::AppVersion() const {
    return settings.appVersion.empty() ? std::string(Application::version()) : settings.appVersion;
}

void GoogleMobileAdsDemoScriptNew::Awake() {
    AdsCtrl& ads = AdsCtrl::GetInstance(*scene());
    auto existing = ads.Wrapper();
    if (existing && existing.get() != this) {
        // The flag is set before the object is destroyed because OnEnable, OnDisable and Update
        // test it. A duplicate therefore never subscribes, starts the network or unregisters
        // anything.
        duplicate_ = true;
        log().Debug("GoogleMobileAdsDemoScriptNew: a wrapper exists already; this copy goes");
        scene()->Destroy(gameObject());
        return;
    }
    auto self = std::static_pointer_cast<GoogleMobileAdsDemoScriptNew>(shared_from_this());
    ads.SetWrapper(self);
    routines_ = gameObject().GetComponent<RoutineHost>();
    if (!routines_) routines_ = &gameObject().AddComponent<RoutineHost>();
    // An address needs both of its parts; if either is missing it stays empty, and getAllData
    // skips that record. A base "B" and a document "D" give "BD/pub?output=tsv".
    base_urlget = settings.recordsBaseUrl.empty() || settings.promoDocument.empty()
                      ? std::string()
                      : settings.recordsBaseUrl + settings.promoDocument + kRecordSuffix;
    versionLink = settings.recordsBaseUrl.empty() || settings.versionDocument.empty()
                      ? std::string()
                      : settings.recordsBaseUrl + settings.versionDocument + kRecordSuffix;
}

void GoogleMobileAdsDemoScriptNew::OnEnable() {
    if (duplicate_) return;
    scene()->AddUpdatable(this);
    // The subscription is keyed by this pointer, and OnDisable uses the same key to remove it.
    scene()->engine().appPauseChanged().Add(this,
                                            [this](bool paused) { OnApplicationPause(paused); });
    moreGamesHandler_ = scene()->Service<UiHandlerRegistry>().Register(
        "GoogleMobileAdsDemoScriptNew.MoreGames", [this] { MoreGames(); }, &gameObject());
}

void GoogleMobileAdsDemoScriptNew::OnDisable() {
    if (duplicate_) return;
    scene()->RemoveUpdatable(this);
    scene()->engine().appPauseChanged().Remove(this);
    if (auto* registry = scene()->FindService<UiHandlerRegistry>())
        registry->Unregister(moreGamesHandler_);
    moreGamesHandler_ = 0;
}

void GoogleMobileAdsDemoScriptNew::Update() {
    if (duplicate_) return;
    // Start sets started_ itself, so disabling and enabling the component again does not
    // initialise the network a second time.
    if (!started_) Start();
    // Unscaled time keeps the network moving while Freeze or the update prompt holds the time
    // scale at 0.
    network_->Update(scene()->engine().time().unscaledDeltaTime());
}

// The order matters: the user id and the event handlers are in place before Init and the first
// loads, so an event raised during those calls already finds its handler.
void GoogleMobileAdsDemoScriptNew::Start() {
    started_ = true;
    // Taken now rather than at waking, so a test can put its network in after loading.
    network_ = scene()->Service<AdNetworkProvider>().Get();
    AdNetwork& n = *network_;
    n.SetClientSideCallbacks(true);
    std::string id = n.AdvertiserId();
    log().Debug("AdvertiserId: " + id);
    n.ValidateIntegration();
    n.SetUserId(id);

    auto self = std::static_pointer_cast<GoogleMobileAdsDemoScriptNew>(shared_from_this());
    using W = GoogleMobileAdsDemoScriptNew;
    AdEvents& e = n.events();
    e.bannerLoaded.Add(self, &W::BannerAdLoadedEvent);
    e.bannerLoadFailed.Add(self, &W::BannerAdLoadFailedEvent);
    e.bannerClicked.Add(self, &W::BannerAdClickedEvent);
    e.bannerScreenPresented.Add(self, &W::BannerAdScreenPresentedEvent);
    e.bannerScreenDismissed.Add(self, &W::BannerAdScreenDismissedEvent);
    e.bannerLeftApplication.Add(self, &W::BannerAdLeftApplicationEvent);
    e.interstitialReady.Add(self, &W::InterstitialAdReadyEvent);
    e.interstitialLoadFailed.Add(self, &W::InterstitialAdLoadFailedEvent);
    e.interstitialShowSucceeded.Add(self, &W::InterstitialAdShowSucceededEvent);
    e.interstitialShowFailed.Add(self, &W::InterstitialAdShowFailedEvent);
    e.interstitialClicked.Add(self, &W::InterstitialAdClickedEvent);
    e.interstitialOpened.Add(self, &W::InterstitialAdOpenedEvent);
    e.interstitialClosed.Add(self, &W::InterstitialAdClosedEvent);
    e.interstitialRewarded.Add(self, &W::InterstitialAdRewardedEvent);
    e.rewardedVideoOpened.Add(self, &W::RewardedVideoAdOpenedEvent);
    e.rewardedVideoClosed.Add(self, &W::RewardedVideoAdClosedEvent);
    e.rewardedVideoAvailabilityChanged.Add(self, &W::RewardedVideoAvailabilityChangedEvent);
    e.rewardedVideoStarted.Add(self, &W::RewardedVideoAdStartedEvent);
    e.rewardedVideoEnded.Add(self, &W::RewardedVideoAdEndedEvent);
    e.rewardedVideoRewarded.Add(self, &W::RewardedVideoAdRewardedEvent);
    e.rewardedVideoShowFailed.Add(self, &W::RewardedVideoAdShowFailedEvent);
    e.rewardedVideoClicked.Add(self, &W::RewardedVideoAdClickedEvent);

    // The key must have exactly 8 characters, all hexadecimal digits: "12ab34cd" passes, while
    // "12ab34" fails on length and "12ab34xy" on its last two characters. A failure is only
    // logged, and Init still receives the key as it is.
    bool keyOk = settings.appKey.size() == 8;
    for (char c : settings.appKey) keyOk = keyOk && std::isxdigit(static_cast<unsigned char>(c));
    if (!keyOk)
        log().Error("GoogleMobileAdsDemoScriptNew: the app key \"" + ForLog(settings.appKey) +
                    "\" is not 8 hexadecimal characters");
    n.Init(settings.appKey);
    n.LoadInterstitial();
    LoadBannerBottom();
    // The records are fetched in a routine, so the ad requests above do not wait for them.
    routines_->StartRoutine(getAllData(self));
}

void GoogleMobileAdsDemoScriptNew::LoadBannerBottom() {
    if (network_) network_->LoadBanner(BannerPosition::Bottom);
}

void GoogleMobileAdsDemoScriptNew::ShowB() {
    if (network_) network_->DisplayBanner();
}

void GoogleMobileAdsDemoScriptNew::HideBanner() {
    if (network_) network_->HideBanner();
}

// When no interstitial is ready this call shows nothing and only asks for one to be loaded, so a
// later call can show it.
void GoogleMobileAdsDemoScriptNew::ShowInterstitial() {
    if (!network_) return;
    if (network_->IsInterstitialReady())
        network_->ShowInterstitial();
    else
        network_->LoadInterstitial();
}

// The counter and the stored "adstype" change only when a video is available; a call without one
// leaves no trace.
void GoogleMobileAdsDemoScriptNew::ShowRewardBasedVideo() {
    if (!network_ || !network_->IsRewardedVideoAvailable()) return;
    ++count;
    scene()->engine().store().SetInt("adstype", 1);
    network_->ShowRewardedVideo();
}

// An empty address is reported and nothing is opened.
void GoogleMobileAdsDemoScriptNew::MoreGames() {
    if (settings.moreGamesUrl.empty()) {
        log().Warning("MoreGames: no store listing address is set");
        return;
    }
    scene()->engine().app().OpenURL(settings.moreGamesUrl);
}

void GoogleMobileAdsDemoScriptNew::OnApplicationPause(bool isPaused) {
    log().Debug(std::string("OnApplicationPause: ") + (isPaused ? "true" : "false"));
    // A pause can arrive after OnEnable but before the first Update, when there is no network yet.
    if (network_) network_->OnApplicationPause(isPaused);
}

// Pairs with Unfreeze. The interstitial and rewarded video handlers call it when an ad appears,
// and the matching close event has to arrive for sound and time to resume.
void GoogleMobileAdsDemoScriptNew::Freeze() {
    Engine& engine = scene()->engine();
    engine.audio().SetPaused(true);
    engine.time().SetTimeScale(0);
}

void GoogleMobileAdsDemoScriptNew::Unfreeze() {
    Engine& engine = scene()->engine();
    engine.time().SetTimeScale(1);
    engine.audio().SetPaused(false);
}

// ---- The network's events ----

namespace {
std::string WithError(const char* name, const AdError& e) {
    return std::string(name) + ", code: " + std::to_string(e.code) +
           ", description: " + e.description;
}
std::string WithReward(const char* name, const AdReward& r) {
    return std::string(name) + ", amount: " + std::to_string(r.amount) + ", name: " + r.name;
}
}  // namespace

void GoogleMobileAdsDemoScriptNew::BannerAdLoadedEvent() { log().Debug("BannerAdLoadedEvent"); }
void GoogleMobileAdsDemoScriptNew::BannerAdLoadFailedEvent(AdError error) {
    log().Debug(WithError("BannerAdLoadFailedEvent", error));
}
void GoogleMobileAdsDemoScriptNew::BannerAdClickedEvent() { log().Debug("BannerAdClickedEvent"); }
void GoogleMobileAdsDemoScriptNew::BannerAdScreenPresentedEvent() {
    log().Debug("BannerAdScreenPresentedEvent");
}
void GoogleMobileAdsDemoScriptNew::BannerAdScreenDismissedEvent() {
    log().Debug("BannerAdScreenDismissedEvent");
}
void GoogleMobileAdsDemoScriptNew::BannerAdLeftApplicationEvent() {
    log().Debug("BannerAdLeftApplicationEvent");
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdReadyEvent() {
    log().Debug("InterstitialAdReadyEvent");
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdLoadFailedEvent(AdError error) {
    log().Debug(WithError("InterstitialAdLoadFailedEvent", error));
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdShowSucceededEvent() {
    log().Debug("InterstitialAdShowSucceededEvent");
    // The game freezes on this event and not on InterstitialAdOpenedEvent, which only logs.
    Freeze();
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdShowFailedEvent(AdError error) {
    log().Debug(WithError("InterstitialAdShowFailedEvent", error));
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdClickedEvent() {
    log().Debug("InterstitialAdClickedEvent");
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdOpenedEvent() {
    log().Debug("InterstitialAdOpenedEvent");
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdClosedEvent() {
    log().Debug("InterstitialAdClosedEvent");
    Unfreeze();
    // Loads the next interstitial at once, so that ShowInterstitial can find one ready.
    if (network_) network_->LoadInterstitial();
}
void GoogleMobileAdsDemoScriptNew::InterstitialAdRewardedEvent() {
    log().Debug("InterstitialAdRewardedEvent");
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdOpenedEvent() {
    log().Debug("RewardedVideoAdOpenedEvent");
    // From here to the close event a reward is only noted, not paid. Clearing rewardEarned_ keeps
    // a note from an earlier video from being paid for this one.
    videoOpen_ = true;
    rewardEarned_ = false;
    Freeze();
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdClosedEvent() {
    log().Debug("RewardedVideoAdClosedEvent");
    Engine& engine = scene()->engine();
    engine.audio().SetPaused(false);
    engine.time().SetTimeScale(1);
    // Cleared before the reward is looked at, so a reward event that arrives after this point
    // takes the immediate path in RewardedVideoAdRewardedEvent.
    videoOpen_ = false;
    // The reward of a video watched to the end is paid once the player is back in the game.
    if (rewardEarned_) {
        // Cleared before the call, so a second close event finds nothing left to pay.
        rewardEarned_ = false;
        AdsCtrl::GetInstance(*scene()).RewardedVideoFinished();
    }
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAvailabilityChangedEvent(bool available) {
    // Literal lines: an ad loading during play costs no allocation.
    log().Debug(available ? "RewardedVideoAvailabilityChangedEvent, available: true"
                          : "RewardedVideoAvailabilityChangedEvent, available: false");
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdStartedEvent() {
    log().Debug("RewardedVideoAdStartedEvent");
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdEndedEvent() {
    log().Debug("RewardedVideoAdEndedEvent");
}
// Handles both orders of events. With opened, rewarded, closed, the flag is set here and the close
// handler pays. With opened, closed, rewarded, videoOpen_ is already false and the payment happens
// here. Either way one reward event leads to one call of RewardedVideoFinished.
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdRewardedEvent(AdReward reward) {
    log().Debug(WithReward("RewardedVideoAdRewardedEvent", reward));
    // Some networks report the reward after the close: then it is paid at once.
    if (videoOpen_)
        rewardEarned_ = true;
    else
        AdsCtrl::GetInstance(*scene()).RewardedVideoFinished();
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdShowFailedEvent(AdError error) {
    log().Debug(WithError("RewardedVideoAdShowFailedEvent", error));
}
void GoogleMobileAdsDemoScriptNew::RewardedVideoAdClickedEvent(AdReward reward) {
    log().Debug(WithReward("RewardedVideoAdClickedEvent", reward));
}

// ---- Remote records ----

Routine GoogleMobileAdsDemoScriptNew::getAllData(
    std::shared_ptr<GoogleMobileAdsDemoScriptNew> self) {
    // Fetches the promotion first and the version after it, checking once a frame whether the
    // answer has come so that the game keeps running. The self pointer keeps the component, and
    // with it the settings referred to below, alive across these waits.
    Scene& scene = *self->scene();
    Log& log = scene.engine().log();
    HttpClient& http = scene.engine().http();
    if (self->base_urlget.empty() && self->versionLink.empty()) {
        log.Debug("Remote records: no addresses are set; nothing is fetched");
        co_return;
    }
    const Settings& s = self->settings;

    if (!self->base_urlget.empty()) {
        auto promo = http.Send(RecordRequest(self->base_urlget, s, s.recordMaxBytes));
        while (!promo->done()) co_await NextFrame{};
        const HttpResponse& r = promo->response();
        // A failed promotion request is only logged; the routine goes on to the version record.
        if (!r.ok()) {
            log.Warning("Error : " + ErrorText(r));
            log.Warning("Not Connected");
        } else {
            log.Debug("Data : " + ForLog(r.body));
            self->MainString = r.body;
            if (!self->MainString.empty()) {
                self->splitedString = RemoteRecords::Split(self->MainString);
                std::string why;
                // The fields are assigned only after the whole record has parsed, so a malformed
                // answer leaves their earlier values alone and no poster is requested. The reason
                // arrives in why.
                if (auto rec = RemoteRecords::ParsePromo(self->splitedString, why)) {
                    self->texturelinkURL = rec->texturelinkURL;
                    self->applinkURLAndroid = rec->applinkURLAndroid;
                    self->applinkURLIOS = rec->applinkURLIOS;
                    self->marketingAppName = rec->marketingAppName;
                    self->marketingFlag = rec->marketingFlag;
                    // The poster loads in a routine of its own, so the version check does not wait
                    // for the picture.
                    self->routines_->StartRoutine(getTexture(self));
                } else {
                    log.Error("Remote records: " + why + "; the record is ignored");
                }
            }
        }
    }

    // With no version address the work ends here, after the promotion part has run.
    if (self->versionLink.empty()) co_return;
    auto version = http.Send(RecordRequest(self->versionLink, s, s.recordMaxBytes));
    while (!version->done()) co_await NextFrame{};
    const HttpResponse& v = version->response();
    // Nothing follows the version record, so a failure from here on ends the routine.
    if (!v.ok()) {
        log.Warning("Error : " + ErrorText(v));
        log.Warning(std::string(kVersionTag) + "Not Connected");
        co_return;
    }
    log.Debug(std::string(kVersionTag) + "Data : " + ForLog(v.body));
    self->versionString = v.body;
    if (self->versionString.empty()) co_return;
    self->splitedVersion = RemoteRecords::Split(self->versionString);
    std::string why;
    auto rec = RemoteRecords::ParseVersion(self->splitedVersion, why);
    if (!rec) {
        log.Error("Remote records: " + why + "; the record is ignored");
        co_return;
    }
    self->versionMSG = rec->versionMSG;
    self->versionCode = rec->versionCode;
    self->isForceUpdate = rec->isForceUpdate;
    // The versions are compared as text for equality, with no ordering of their parts: published
    // "1.10" against an app at "1.9" opens the prompt, while identical strings end the routine
    // quietly.
    if (self->AppVersion() != self->versionCode) {
        // The prompt is a weak scene reference. Without it the routine stops before touching the
        // time scale, so the game is not frozen with nothing on screen to explain it.
        auto prompt = self->updateVersionInfo.lock();
        if (!prompt) {
            log.Error("Remote records: a new version is out but there is no update prompt");
            co_return;
        }
        log.Debug("Update prompt: published version " + ForLog(self->versionCode) + ", this app " +
                  self->AppVersion());
        prompt->SetActive(true);
        // Game time stands still behind the prompt until other code sets the scale again; this
        // routine does not restore it.
        scene.engine().time().SetTimeScale(0);
    }
}

Routine GoogleMobileAdsDemoScriptNew::getTexture(
    std::shared_ptr<GoogleMobileAdsDemoScriptNew> self) {
    // Downloads the poster named by the promotion record, which getAllData must have stored first.
    // Its byte limit is separate from the one for the text records.
    Scene& scene = *self->scene();
    Log& log = scene.engine().log();
    const Settings& s = self->settings;
    auto download =
        scene.engine().http().Send(RecordRequest(self->texturelinkURL, s, s.posterMaxBytes));
    while (!download->done()) co_await NextFrame{};
    const HttpResponse& r = download->response();
    if (!r.ok()) {
        log.Warning("error:" + ErrorText(r));
        co_return;
    }
    std::string why;
    // This is a view of the response body, not a copy, so the download has to outlive the
    // decoding; it does, as a local of this routine.
    auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(r.body.data()), r.body.size());
    // The side limit is a second bound beside the byte limit, because a small compressed file can
    // unpack to a very large image.
    auto image = DecodeImageWithin(bytes, s.posterMaxSide, &why);
    if (!image) {
        log.Warning("error:" + why);
        co_return;
    }
    // The texture is kept even if it is not shown now, either because the scene has no marketing
    // screen or because the record's flag is off.
    self->marketingTexture = std::make_shared<Texture>(std::move(*image), "poster");
    auto screen = MarketingScript::Instance(scene);
    if (screen && self->marketingFlag) screen->ShowPoster(self->marketingTexture);
}

}  // namespace pb
