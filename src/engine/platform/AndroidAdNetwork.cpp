/*
 * Sends ad operations to a Java class as static calls and keeps just enough banner state to tell
 * how much of the screen a banner covers. Operations go through one of the two Call helpers, and
 * the handles the bridge gives back are dropped. Banner state comes from two sides: load events
 * set whether a banner is loaded, while the load, display and hide methods record its position and
 * whether it is shown. BannerCover combines these flags with the screen height.
 */
#include "engine/platform/AndroidAdNetwork.h"

#include <algorithm>

#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"

namespace pb {

AndroidAdNetwork::AndroidAdNetwork(AndroidBridge& bridge, std::function<int()> screenHeight)
    : bridge_(bridge), screenHeight_(std::move(screenHeight)) {
    // The events are this object's own, so the listeners go with it.
    events().bannerLoaded.Add(this, [this] { bannerLoaded_ = true; });
    events().bannerLoadFailed.Add(this, [this](const AdError&) { bannerLoaded_ = false; });
}

void AndroidAdNetwork::Call(const char* method) { bridge_.CallStatic(kBridgeClass, method); }

void AndroidAdNetwork::Call(const char* method, std::string_view text) {
    bridge_.CallStatic(kBridgeClass, method, {AndroidBridge::Arg::Text(text)});
}

void AndroidAdNetwork::SetClientSideCallbacks(bool on) {
    // The helper takes only text arguments, so the flag crosses as the word "true" or "false".
    Call("setClientSideCallbacks", on ? "true" : "false");
}

std::string AndroidAdNetwork::AdvertiserId() {
    Call("getAdvertiserId");
    return {};  // the id comes back from Java; none without a VM
}

void AndroidAdNetwork::ValidateIntegration() { Call("validateIntegration"); }
void AndroidAdNetwork::SetUserId(std::string_view id) { Call("setUserId", id); }
void AndroidAdNetwork::Init(std::string_view appKey) { Call("init", appKey); }
void AndroidAdNetwork::LoadInterstitial() { Call("loadInterstitial"); }

bool AndroidAdNetwork::IsInterstitialReady() {
    Call("isInterstitialReady");
    return false;
}

void AndroidAdNetwork::ShowInterstitial() { Call("showInterstitial"); }

void AndroidAdNetwork::LoadBanner(BannerPosition position) {
    // Kept here because BannerCover counts only a banner at the bottom.
    bannerAtBottom_ = position == BannerPosition::Bottom;
    Call("loadBanner", position == BannerPosition::Bottom ? "BOTTOM" : "TOP");
}

void AndroidAdNetwork::DisplayBanner() {
    bannerDisplayed_ = true;
    Call("displayBanner");
}

void AndroidAdNetwork::HideBanner() {
    // The loaded flag stays as it is, so displaying the banner again counts at once.
    bannerDisplayed_ = false;
    Call("hideBanner");
}

// Gives the covered share of the height, from 0 to 1. At 320 dpi the banner is 50 * 320 / 160 =
// 100 pixels, which on a screen 2000 pixels high gives 0.05.
float AndroidAdNetwork::BannerCover() const {
    // An empty screenHeight_ must be caught here, since calling an empty std::function throws.
    if (!bannerLoaded_ || !bannerDisplayed_ || !bannerAtBottom_ || !screenHeight_) return 0;
    int height = screenHeight_();
    // Keeps the division below from a zero or negative height.
    if (height <= 0) return 0;
    float pixels = kBannerDp * Application::screenDpi() / 160.0f;
    return std::min(pixels / static_cast<float>(height), 1.0f);
}

bool AndroidAdNetwork::IsRewardedVideoAvailable() {
    Call("isRewardedVideoAvailable");
    return false;
}

void AndroidAdNetwork::ShowRewardedVideo() { Call("showRewardedVideo"); }

void AndroidAdNetwork::OnApplicationPause(bool paused) {
    Call("onApplicationPause", paused ? "true" : "false");
}

}  // namespace pb
