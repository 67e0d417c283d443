/*
 * Stands in for an ad network by appending an entry to calls for each override in this file and
 * answering queries from public fields. Show requests are only recorded; the caller then plays the
 * ad with an Open helper followed by a Close or Finish helper, which raise their events in a fixed
 * order. The helpers do not check that a show was requested, so keeping that order is up to the
 * caller.
 */
#include "engine/platform/ScriptedAdNetwork.h"

#include <algorithm>

namespace pb {

// Matches whole entries, arguments included: after Init("k"), Count("Init(k)") is 1 but
// Count("Init") is 0.
int ScriptedAdNetwork::Count(std::string_view call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

void ScriptedAdNetwork::OpenInterstitial() {
    events().interstitialOpened.Raise();
    events().interstitialShowSucceeded.Raise();
}

// Readiness drops before the event goes out, so a closed handler that asks finds no interstitial
// ready until the field is set again.
void ScriptedAdNetwork::CloseInterstitial() {
    interstitialReady = false;
    events().interstitialClosed.Raise();
}

void ScriptedAdNetwork::OpenRewardedVideo() {
    events().rewardedVideoOpened.Raise();
    events().rewardedVideoStarted.Raise();
}

// The reward is raised ahead of the close; rewardedAvailable stays as the caller set it.
void ScriptedAdNetwork::FinishRewardedVideo(AdReward reward) {
    events().rewardedVideoEnded.Raise();
    events().rewardedVideoRewarded.Raise(std::move(reward));
    events().rewardedVideoClosed.Raise();
}

void ScriptedAdNetwork::CloseRewardedVideoEarly() { events().rewardedVideoClosed.Raise(); }

void ScriptedAdNetwork::SetClientSideCallbacks(bool on) {
    calls.push_back(std::string("SetClientSideCallbacks(") + (on ? "true" : "false") + ")");
}

std::string ScriptedAdNetwork::AdvertiserId() {
    calls.push_back("AdvertiserId");
    return advertiserId;
}

void ScriptedAdNetwork::ValidateIntegration() { calls.push_back("ValidateIntegration"); }

void ScriptedAdNetwork::SetUserId(std::string_view id) {
    calls.push_back("SetUserId(" + std::string(id) + ")");
}

void ScriptedAdNetwork::Init(std::string_view appKey) {
    calls.push_back("Init(" + std::string(appKey) + ")");
}

void ScriptedAdNetwork::LoadInterstitial() { calls.push_back("LoadInterstitial"); }

bool ScriptedAdNetwork::IsInterstitialReady() {
    calls.push_back("IsInterstitialReady");
    return interstitialReady;
}

void ScriptedAdNetwork::ShowInterstitial() { calls.push_back("ShowInterstitial"); }

void ScriptedAdNetwork::LoadBanner(BannerPosition position) {
    calls.push_back(position == BannerPosition::Bottom ? "LoadBanner(Bottom)" : "LoadBanner(Top)");
}

// BannerCover depends on this flag, so LoadBanner alone leaves the cover at 0.
void ScriptedAdNetwork::DisplayBanner() {
    calls.push_back("DisplayBanner");
    bannerShown = true;
}

void ScriptedAdNetwork::HideBanner() {
    calls.push_back("HideBanner");
    bannerShown = false;
}

bool ScriptedAdNetwork::IsRewardedVideoAvailable() {
    calls.push_back("IsRewardedVideoAvailable");
    return rewardedAvailable;
}

void ScriptedAdNetwork::ShowRewardedVideo() { calls.push_back("ShowRewardedVideo"); }

void ScriptedAdNetwork::OnApplicationPause(bool paused) {
    calls.push_back(std::string("OnApplicationPause(") + (paused ? "true" : "false") + ")");
}

}  // namespace pb
