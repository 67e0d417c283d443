/*
 * Acts as an ad network that shows the game's own ads as a banner, an interstitial or a rewarded
 * video, on panels loaded from a prefab. ReadRecords takes the ads and times from JSON,
 * BuildPanels loads the panels and hooks up their clicks, and Init must come before a load is
 * accepted. A load only starts a timer; Update runs it down, marks the ad ready and raises the
 * event. The show methods then fill a panel and set showing_, which lets one full-screen ad run at
 * a time until ClickClose ends it.
 */
#include "engine/platform/HouseAdNetwork.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/RenderAssets.h"
#include "engine/render/RenderDevice.h"
#include "engine/resources/Resources.h"
#include "engine/scene/ContentError.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/PrefabLoader.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiHandlerRegistry.h"
#include "engine/ui/UiLayout.h"

namespace pb {

namespace {

// These codes go out in the AdError of failure events. kNotReady covers both a missing ad and
// another ad already showing, so only the message tells the two apart.
constexpr int kNotInitialised = 508;
constexpr int kNoFill = 509;
constexpr int kNotReady = 520;
constexpr int kNoPanels = 521;
/// How far (canvas units) the video's picture drifts each way, and how fast.
constexpr float kVideoDrift = 70.0f;
constexpr float kVideoDriftSpeed = 0.35f;

template <class T>
T* ComponentAt(GameObject& root, std::string_view path) {
    // Null when either the path or the component is missing; BuildPanels tests the results
    // together.
    Transform* t = root.transform().Find(path);
    return t ? t->gameObject().GetComponent<T>() : nullptr;
}

GameObject* ObjectAt(GameObject& root, std::string_view path) {
    Transform* t = root.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
}

void SetActive(GameObject* o, bool on) {
    // Does nothing when the state already matches, so Update may call it every frame.
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

// The raw pointers lead into the tree under root, to which this class holds only a weak reference.
// The tree can go before the network does, so alive() must be asked before a pointer is used.
struct HouseAdNetwork::Panels {
    std::weak_ptr<GameObject> root;
    GameObject* banner = nullptr;
    GameObject* interstitial = nullptr;
    GameObject* video = nullptr;
    GameObject* closeButton = nullptr;
    GameObject* videoClose = nullptr;
    GameObject* videoDone = nullptr;
    Text* countdown = nullptr;
    Text* videoCountdown = nullptr;
    Image* videoFill = nullptr;
    RectTransform* videoPicture = nullptr;
    std::vector<int> handlerIds;

    bool alive() const { return !root.expired(); }
};

// Faults are logged and cost only the part they touch: the rest of the records keep their defaults
// or what was already read.
HouseAdNetwork::Records HouseAdNetwork::ReadRecords(Scene& scene) {
    Log& log = scene.engine().log();
    Records records;
    auto json = scene.engine().resources().LoadJson(kRecordsName);
    if (!json || !json->is_object()) {
        log.Error(std::string("house ads: ") + kRecordsName + " is missing or not a JSON object");
        return records;
    }
    auto number = [&](const char* key, float& out) {
        auto it = json->find(key);
        if (it == json->end()) return;
        // Written as a negated >= so that NaN fails as well. Both ends are allowed: 0 and 600
        // pass, 601 keeps the default. A missing key keeps it without a message.
        if (!it->is_number() || !(it->get<double>() >= 0) || it->get<double>() > 600)
            log.Error(std::string("house ads: \"") + key + "\" must be a number of seconds " +
                      "from 0 to 600; keeping " + std::to_string(out));
        else
            out = it->get<float>();
    };
    number("loadSeconds", records.loadSeconds);
    number("closeDelaySeconds", records.closeDelaySeconds);
    number("videoSeconds", records.videoSeconds);
    // Name and amount are taken separately, so one of the wrong type leaves its default in place
    // without spoiling the other.
    if (auto r = json->find("reward"); r != json->end() && r->is_object()) {
        if (r->contains("name") && (*r)["name"].is_string())
            records.reward.name = (*r)["name"].get<std::string>();
        if (r->contains("amount") && (*r)["amount"].is_number_integer())
            records.reward.amount = (*r)["amount"].get<int>();
    }
    auto ads = json->find("ads");
    if (ads == json->end() || !ads->is_array()) {
        log.Error("house ads: \"ads\" must be a list of ad records");
        return records;
    }
    // Counts from 1 and includes the ads left out, so the number in a message is the position in
    // the JSON list.
    int index = 0;
    for (const auto& a : *ads) {
        ++index;
        // A missing key or a value that is not a string reads as empty. On an entry that is not an
        // object, find gives end(), so this may run before the is_object test below.
        auto text = [&](const char* key) -> std::string {
            auto it = a.find(key);
            return it != a.end() && it->is_string() ? it->get<std::string>() : std::string();
        };
        Ad ad{text("name"),    text("title"), text("text"),
              text("picture"), text("icon"),  text("link")};
        if (!a.is_object() || ad.name.empty() || ad.picture.empty()) {
            log.Error("house ads: ad " + std::to_string(index) +
                      " needs a \"name\" and a \"picture\"; left out");
            continue;
        }
        // Only the link is dropped; the ad still takes its turn, and OpenLink ignores an empty
        // link.
        if (!ad.link.empty() && !Application::IsSafeUrl(ad.link)) {
            log.Error("house ads: the link of \"" + ad.name + "\" is not an http(s) address; " +
                      "the ad opens nothing");
            ad.link.clear();
        }
        records.ads.push_back(std::move(ad));
    }
    return records;
}

// ReadRecords runs before the members exist, which is why it gets everything it needs from the
// scene.
HouseAdNetwork::HouseAdNetwork(Scene& scene) : HouseAdNetwork(scene, ReadRecords(scene)) {}

HouseAdNetwork::HouseAdNetwork(Scene& scene, Records records)
    : scene_(scene), log_(scene.engine().log()), records_(std::move(records)) {
    BuildPanels();
}

// The handlers capture this, so they must be unregistered, or a later click would call into a
// destroyed object. The panels are destroyed only if the scene has not already let them go.
HouseAdNetwork::~HouseAdNetwork() {
    if (!panels_) return;
    if (auto* registry = scene_.FindService<UiHandlerRegistry>())
        for (int id : panels_->handlerIds) registry->Unregister(id);
    if (auto root = panels_->root.lock()) scene_.Destroy(*root);
}

// panels_ is set on the last line only, so it is either complete or null. When null, load requests
// fail with kNoPanels and the game runs on.
void HouseAdNetwork::BuildPanels() {
    Engine& engine = scene_.engine();
    auto text = engine.resources().LoadText(kCanvasName);
    if (!text) {
        log_.Error(std::string("house ads: the panels ") + kCanvasName + " are missing");
        return;
    }
    std::shared_ptr<GameObject> root;
    try {
        root = PrefabLoader(engine, engine.registry())
                   .LoadPrefab(*text, std::string("Resources/") + kCanvasName + ".json");
    } catch (const ContentError& e) {
        log_.Error(std::string("house ads: ") + e.what());
        return;
    }
    // From here the scene holds the tree, so the failure path below has to destroy it as well as
    // return.
    GameObject& r = scene_.Adopt(root);
    auto p = std::make_unique<Panels>();
    p->root = root;
    p->banner = ObjectAt(r, "Banner");
    p->interstitial = ObjectAt(r, "Interstitial");
    p->video = ObjectAt(r, "Video");
    p->closeButton = ObjectAt(r, "Interstitial/Card/BtnClose");
    p->countdown = ComponentAt<Text>(r, "Interstitial/Card/Countdown");
    p->videoClose = ObjectAt(r, "Video/BtnClose");
    p->videoDone = ObjectAt(r, "Video/Done");
    p->videoCountdown = ComponentAt<Text>(r, "Video/Countdown");
    p->videoFill = ComponentAt<Image>(r, "Video/Progress/Fill");
    p->videoPicture = ComponentAt<RectTransform>(r, "Video/Frame/Picture");
    // The other methods use these pointers without null tests, so a new part they rely on belongs
    // in this check. The title, text, picture and icon are not in it, as FillPanel looks them up
    // each time.
    if (!p->banner || !p->interstitial || !p->video || !p->closeButton || !p->countdown ||
        !p->videoClose || !p->videoDone || !p->videoCountdown || !p->videoFill ||
        !p->videoPicture) {
        log_.Error(std::string("house ads: ") + kCanvasName +
                   " lacks one of its panels (Banner, Interstitial, Video and their parts)");
        scene_.Destroy(r);
        return;
    }
    SetActive(p->banner, false);
    SetActive(p->interstitial, false);
    SetActive(p->video, false);
    auto& registry = scene_.Service<UiHandlerRegistry>();
    // Registered after the checks, so a failed build leaves no handler behind. One close handler
    // and one click handler serve both full-screen panels, because the methods branch on showing_.
    p->handlerIds.push_back(registry.Register(
        "HouseAds.Close", [this] { ClickClose(); }, &r));
    p->handlerIds.push_back(registry.Register(
        "HouseAds.Click", [this] { ClickAd(); }, &r));
    p->handlerIds.push_back(registry.Register(
        "HouseAds.BannerClick", [this] { ClickBanner(); }, &r));
    panels_ = std::move(p);
}

void HouseAdNetwork::FillPanel(GameObject& panel, const Ad& ad) {
    // Parts are found by name at any depth and each may be absent, which lets the three panels
    // have different layouts.
    RenderAssets& assets = scene_.engine().renderAssets();
    if (Transform* t = panel.transform().FindDeep("Title"))
        if (auto* title = t->gameObject().GetComponent<Text>()) title->SetText(ad.title);
    if (Transform* t = panel.transform().FindDeep("Text"))
        if (auto* line = t->gameObject().GetComponent<Text>()) line->SetText(ad.text);
    if (Transform* t = panel.transform().FindDeep("Picture"))
        if (auto* image = t->gameObject().GetComponent<Image>())
            image->SetSprite(assets.LoadSprite(ad.picture));
    // An ad without an icon shows its picture here, so the icon of the ad before does not stay.
    if (Transform* t = panel.transform().FindDeep("Icon"))
        if (auto* image = t->gameObject().GetComponent<Image>())
            image->SetSprite(assets.LoadSprite(ad.icon.empty() ? ad.picture : ad.icon));
}

// Takes the ads in turn: with three, the indexes run 0, 1, 2, 0. Interstitials and videos share
// this counter, while banners have their own. The pointer leads into records_.ads and is good only
// while that list is unchanged.
const HouseAdNetwork::Ad* HouseAdNetwork::NextAd() {
    if (records_.ads.empty()) return nullptr;
    const Ad& ad = records_.ads[nextAd_ % records_.ads.size()];
    ++nextAd_;
    return &ad;
}

// Stops at the first fault, so a refused load raises exactly one event, on the channel the caller
// passes.
bool HouseAdNetwork::Ready(const char* what, Event<AdError>& failed) {
    if (!initialised_) {
        failed.Raise({kNotInitialised, std::string(what) + ": the network is not initialised"});
        return false;
    }
    if (!panels_ || !panels_->alive()) {
        failed.Raise({kNoPanels, std::string(what) + ": the ad panels are missing"});
        return false;
    }
    if (records_.ads.empty()) {
        failed.Raise({kNoFill, std::string(what) + ": no house ad to show"});
        return false;
    }
    return true;
}

void HouseAdNetwork::SetClientSideCallbacks(bool on) {
    log_.Debug(std::string("house ads: client-side callbacks ") + (on ? "on" : "off"));
}

std::string HouseAdNetwork::AdvertiserId() { return "house-ads"; }

void HouseAdNetwork::ValidateIntegration() {
    char line[160];
    std::snprintf(line, sizeof line, "house ads: %zu ads, panels %s, load %.1f s, video %.1f s",
                  records_.ads.size(), panels_ ? "ready" : "MISSING", records_.loadSeconds,
                  records_.videoSeconds);
    if (panels_ && !records_.ads.empty())
        log_.Debug(line);
    else
        log_.Warning(line);
}

void HouseAdNetwork::SetUserId(std::string_view id) { userId_ = std::string(id); }

void HouseAdNetwork::Init(std::string_view appKey) {
    // Must be set before StartRewardedLoad, which returns at once without it.
    initialised_ = true;
    log_.Debug("house ads: initialised for app key " + std::string(appKey));
    // Rewarded videos load by themselves, as ad networks do.
    StartRewardedLoad();
}

void HouseAdNetwork::StartRewardedLoad() {
    if (!initialised_ || !panels_ || records_.ads.empty()) return;
    // A negative timer means that no load is running. A load under way is not restarted, so a
    // second Init does not delay the video.
    if (!rewardedAvailable_ && rewardedLoad_ < 0) rewardedLoad_ = records_.loadSeconds;
}

void HouseAdNetwork::LoadInterstitial() {
    if (!Ready("interstitial", events().interstitialLoadFailed)) return;
    // A repeated request is dropped without an event; the load under way, or the ad that is ready,
    // answers for it.
    if (interstitialReady_ || interstitialLoad_ >= 0) return;
    interstitialLoad_ = records_.loadSeconds;
}

void HouseAdNetwork::ShowInterstitial() {
    if (showing_ != Showing::None) {
        events().interstitialShowFailed.Raise({kNotReady, "another ad is showing"});
        return;
    }
    // Checked before NextAd, so a refused show does not use up an ad's turn.
    if (!interstitialReady_ || !panels_ || !panels_->alive()) {
        events().interstitialShowFailed.Raise({kNotReady, "no interstitial is ready"});
        return;
    }
    const Ad* ad = NextAd();
    if (!ad) {
        events().interstitialShowFailed.Raise({kNoFill, "no house ad to show"});
        return;
    }
    // The ready ad is spent here; the caller has to load again before the next show.
    interstitialReady_ = false;
    currentAd_ = ad->name;
    FillPanel(*panels_->interstitial, *ad);
    SetActive(panels_->closeButton, records_.closeDelaySeconds <= 0);
    // -1 matches no real count, so the first ShowCountdown is sure to write its text. showing_
    // must be set before that call, as it picks the label. A delay of 2.5 s starts at "Close in
    // 3".
    countdownShown_ = -1;
    shownFor_ = 0;
    showing_ = Showing::Interstitial;
    ShowCountdown(static_cast<int>(std::ceil(records_.closeDelaySeconds)));
    SetActive(panels_->interstitial, true);
    // Raised last, so handlers find the panel visible and the state complete.
    events().interstitialOpened.Raise();
    events().interstitialShowSucceeded.Raise();
}

void HouseAdNetwork::LoadBanner(BannerPosition position) {
    // Stored even if the load is then refused or not needed. It takes effect when DisplayBanner
    // next brings up a hidden banner.
    bannerPosition_ = position;
    if (!Ready("banner", events().bannerLoadFailed)) return;
    if (bannerLoaded_ || bannerLoad_ >= 0) return;
    bannerLoad_ = records_.loadSeconds;
}

void HouseAdNetwork::DisplayBanner() {
    // Remembers the wish, so that a banner still loading is displayed by Update once it is there.
    bannerWanted_ = true;
    if (!bannerLoaded_ || !panels_ || !panels_->alive()) return;  // shown once it has loaded
    // The ad and the position change only when the banner goes from hidden to shown; calling again
    // while it is up keeps both.
    if (!panels_->banner->activeSelf()) {
        if (const Ad* ad =
                records_.ads.empty() ? nullptr : &records_.ads[bannerAd_++ % records_.ads.size()])
            FillPanel(*panels_->banner, *ad);
        if (auto* rt = panels_->banner->GetComponent<RectTransform>()) {
            // The anchors and the pivot take the same y, so the banner hangs by its own edge from
            // the screen's: 0 for the bottom, 1 for the top.
            float y = bannerPosition_ == BannerPosition::Bottom ? 0.0f : 1.0f;
            rt->SetAnchorMin({rt->anchorMin().x, y});
            rt->SetAnchorMax({rt->anchorMax().x, y});
            rt->SetPivot({rt->pivot().x, y});
        }
    }
    SetActive(panels_->banner, true);
}

void HouseAdNetwork::HideBanner() {
    // Also cancels a display that waits for the load. bannerLoaded_ stays, so the next
    // DisplayBanner needs no new load.
    bannerWanted_ = false;
    if (panels_ && panels_->alive()) SetActive(panels_->banner, false);
}

bool HouseAdNetwork::bannerVisible() const {
    return panels_ && panels_->alive() && panels_->banner->activeInHierarchy();
}

float HouseAdNetwork::BannerCover() const {
    // Only a banner at the bottom counts; one at the top gives 0.
    if (!bannerVisible() || bannerPosition_ != BannerPosition::Bottom) return 0;
    auto frame = UiLayout::Resolve(*panels_->banner);
    float screenHeight = static_cast<float>(scene_.engine().render().height());
    if (!frame || screenHeight <= 0) return 0;
    UiRect r = UiLayout::ScreenBounds(*frame);
    // r.y is the banner's upper edge, measured down from the top of the screen: at height 1000 and
    // r.y 900 the result is 0.1.
    return std::clamp((screenHeight - r.y) / screenHeight, 0.0f, 1.0f);
}

bool HouseAdNetwork::closeButtonShown() const {
    if (!panels_ || !panels_->alive()) return false;
    // With no ad showing this looks at the interstitial's button, which is hidden along with its
    // panel.
    GameObject* b = showing_ == Showing::RewardedVideo ? panels_->videoClose : panels_->closeButton;
    return b->activeInHierarchy();
}

void HouseAdNetwork::ShowRewardedVideo() {
    if (showing_ != Showing::None) {
        events().rewardedVideoShowFailed.Raise({kNotReady, "another ad is showing"});
        return;
    }
    if (!rewardedAvailable_ || !panels_ || !panels_->alive()) {
        events().rewardedVideoShowFailed.Raise({kNotReady, "no rewarded video is available"});
        return;
    }
    const Ad* ad = NextAd();
    if (!ad) {
        events().rewardedVideoShowFailed.Raise({kNoFill, "no house ad to show"});
        return;
    }
    rewardedAvailable_ = false;
    currentAd_ = ad->name;
    FillPanel(*panels_->video, *ad);
    // Cleared for each showing, so that every video can earn its reward once. Unlike the
    // interstitial, the video has its close button from the start, and closing early means no
    // reward.
    rewarded_ = false;
    shownFor_ = 0;
    countdownShown_ = -1;
    showing_ = Showing::RewardedVideo;
    SetActive(panels_->videoDone, false);
    SetActive(panels_->videoClose, true);
    panels_->videoFill->SetFillAmount(0);
    ShowCountdown(static_cast<int>(std::ceil(records_.videoSeconds)));
    SetActive(panels_->video, true);
    events().rewardedVideoAvailabilityChanged.Raise(false);
    events().rewardedVideoOpened.Raise();
    events().rewardedVideoStarted.Raise();
}

void HouseAdNetwork::OnApplicationPause(bool paused) {
    log_.Debug(std::string("house ads: app ") + (paused ? "paused" : "resumed"));
}

void HouseAdNetwork::ShowCountdown(int seconds) {
    // Called every frame, but the text is set only when the whole second changes.
    if (seconds == countdownShown_ || !panels_) return;
    countdownShown_ = seconds;
    char line[48];
    if (showing_ == Showing::Interstitial) {
        if (seconds > 0)
            std::snprintf(line, sizeof line, "Close in %d", seconds);
        else
            line[0] = '\0';
        panels_->countdown->SetText(line);
    } else if (showing_ == Showing::RewardedVideo) {
        std::snprintf(line, sizeof line, "Reward in %d s", seconds);
        panels_->videoCountdown->SetText(seconds > 0 ? line : "");
    }
}

void HouseAdNetwork::Update(float realSeconds) {
    auto tick = [&](float& timer) {
        // Returns true once, on the frame the time runs out, and then sets the timer back to idle.
        // With 1.0 s and frames of 0.4 s it fires on the third. A load time of 0 fires on the next
        // Update.
        if (timer < 0) return false;
        timer -= realSeconds;
        if (timer > 0) return false;
        timer = -1;
        return true;
    };
    if (tick(interstitialLoad_)) {
        // Set before the event, so a handler may show the ad straight away.
        interstitialReady_ = true;
        events().interstitialReady.Raise();
    }
    if (tick(rewardedLoad_)) {
        rewardedAvailable_ = true;
        events().rewardedVideoAvailabilityChanged.Raise(true);
    }
    if (tick(bannerLoad_)) {
        bannerLoaded_ = true;
        events().bannerLoaded.Raise();
        if (bannerWanted_) DisplayBanner();
    }
    // Loads run on without panels; what follows touches them and cannot.
    if (!panels_ || !panels_->alive()) return;
    if (showing_ == Showing::Interstitial) {
        shownFor_ += realSeconds;
        // The same rounding up as in ShowInterstitial, so the count reaches 0 just as the button
        // appears.
        float left = records_.closeDelaySeconds - shownFor_;
        ShowCountdown(left > 0 ? static_cast<int>(std::ceil(left)) : 0);
        if (left <= 0) SetActive(panels_->closeButton, true);
    } else if (showing_ == Showing::RewardedVideo) {
        shownFor_ += realSeconds;
        float length = records_.videoSeconds;
        float left = length - shownFor_;
        // Once the reward is given, the bar, the count and the picture stay as they are until the
        // video is closed.
        if (!rewarded_) {
            // A video of length 0 counts as full at once, which avoids a division by zero.
            panels_->videoFill->SetFillAmount(length > 0 ? std::min(1.0f, shownFor_ / length) : 1);
            ShowCountdown(left > 0 ? static_cast<int>(std::ceil(left)) : 0);
            // 6.2832 is about two pi, so the speed is in swings per second: 0.35 gives one swing
            // in about 2.9 s, starting from the middle and reaching 70 units after about 0.7 s.
            Vec2 drift{kVideoDrift * std::sin(shownFor_ * kVideoDriftSpeed * 6.2832f), 0};
            panels_->videoPicture->SetAnchoredPosition(drift);
        }
        if (!rewarded_ && left <= 0) {
            // Set before the events, so the reward goes out once per showing. The panel stays open
            // until ClickClose.
            rewarded_ = true;
            SetActive(panels_->videoDone, true);
            events().rewardedVideoEnded.Raise();
            events().rewardedVideoRewarded.Raise(records_.reward);
        }
    }
}

void HouseAdNetwork::ClickClose() {
    if (showing_ == Showing::Interstitial) {
        // Until the delay is over the close handler has no effect, however it is called.
        if (!closeButtonShown()) return;
        showing_ = Showing::None;
        SetActive(panels_->interstitial, false);
        events().interstitialClosed.Raise();
    } else if (showing_ == Showing::RewardedVideo) {
        // showing_ is reset before the closed event, so a handler can already show another ad. The
        // next video then loads by itself, whereas an interstitial must be asked for.
        showing_ = Showing::None;
        SetActive(panels_->video, false);
        events().rewardedVideoClosed.Raise();
        StartRewardedLoad();
    }
}

void HouseAdNetwork::ClickAd() {
    const Ad* shown = nullptr;
    // currentAd_ holds a name, so the ad is looked up again. If two ads share a name, the later
    // one's link opens.
    for (const Ad& ad : records_.ads)
        if (ad.name == currentAd_) shown = &ad;
    if (showing_ == Showing::Interstitial) {
        events().interstitialClicked.Raise();
    } else if (showing_ == Showing::RewardedVideo) {
        events().rewardedVideoClicked.Raise(records_.reward);
    } else {
        return;
    }
    if (shown) OpenLink(shown->link);
}

void HouseAdNetwork::ClickBanner() {
    if (!bannerVisible() || records_.ads.empty()) return;
    events().bannerClicked.Raise();
    // DisplayBanner has already moved bannerAd_ on, so the ad on screen is one back. Adding the
    // size first keeps the unsigned sum from going below zero: with three ads, 1 gives 0 and 3
    // gives 2.
    const Ad& ad = records_.ads[(bannerAd_ + records_.ads.size() - 1) % records_.ads.size()];
    if (!ad.link.empty()) {
        // These events come only with a link, in this order around the opening; the click itself
        // is reported either way.
        events().bannerScreenPresented.Raise();
        OpenLink(ad.link);
        events().bannerLeftApplication.Raise();
        events().bannerScreenDismissed.Raise();
    }
}

void HouseAdNetwork::OpenLink(const std::string& link) {
    if (link.empty()) return;
    scene_.engine().app().OpenURL(link);
}

}  // namespace pb
