/*
 * Logs requests for rewarded videos and passes the report of a finished one on to the listeners of
 * a static event, which outlives each scene's instance.
 */
#include "game/services/AdsCtrl.h"

#include "engine/Engine.h"
#include "engine/events/HubResetList.h"
#include "engine/platform/Log.h"

namespace pb {

Event<> AdsCtrl::OnRewVideoFinished;

AdsCtrl::AdsCtrl(Scene& scene) : log_(scene.engine().log()) {}

void AdsCtrl::RewardedVideo() { log_.Debug("Myreviveee"); }

void AdsCtrl::RewardedVideoFinished() {
    log_.Debug("Rewarded video finished");
    OnRewVideoFinished.Raise();
}

void AdsCtrl::RegisterReset(HubResetList& list) { list.Add(OnRewVideoFinished); }

}  // namespace pb
