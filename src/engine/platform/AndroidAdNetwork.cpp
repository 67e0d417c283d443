#include "engine/platform/AndroidAdNetwork.h"

#include "engine/platform/AndroidBridge.h"

namespace pb {

void AndroidAdNetwork::Call(const char* method) { bridge_.CallStatic(kBridgeClass, method); }

void AndroidAdNetwork::Call(const char* method, std::string_view text) {
    bridge_.CallStatic(kBridgeClass, method, {AndroidBridge::Arg::Text(text)});
}

void AndroidAdNetwork::SetClientSideCallbacks(bool on) {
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
    Call("loadBanner", position == BannerPosition::Bottom ? "BOTTOM" : "TOP");
}

void AndroidAdNetwork::DisplayBanner() { Call("displayBanner"); }
void AndroidAdNetwork::HideBanner() { Call("hideBanner"); }

bool AndroidAdNetwork::IsRewardedVideoAvailable() {
    Call("isRewardedVideoAvailable");
    return false;
}

void AndroidAdNetwork::ShowRewardedVideo() { Call("showRewardedVideo"); }

void AndroidAdNetwork::OnApplicationPause(bool paused) {
    Call("onApplicationPause", paused ? "true" : "false");
}

}  // namespace pb
