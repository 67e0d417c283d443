/*
 * Exercises the per-scene ads facade on a bare headless scene: its lookup, its link to a wrapper
 * and its finished event. That event is static, so listeners outlive a scene unless the scene's
 * reset list clears them, which is why the last test looks at it before, during and after a scene.
 */
#include <gtest/gtest.h>

#include "engine/events/HubResetList.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "game/services/AdWrapper.h"
#include "game/services/AdsCtrl.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

// Implements the whole wrapper interface with empty bodies and counts only the video requests.
struct CountingWrapper : AdWrapper {
    int videos = 0;
    void ShowB() override {}
    void HideBanner() override {}
    void ShowInterstitial() override {}
    void ShowRewardBasedVideo() override { ++videos; }
    float BannerCover() const override { return 0; }
};

TEST(AdsCtrl, OneFacadePerSceneWhoseRequestOnlyWritesItsLine) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    AdsCtrl& ads = AdsCtrl::GetInstance(scene);
    EXPECT_EQ(&ads, &AdsCtrl::GetInstance(scene));
    LogCapture log(eng->log());
    ads.RewardedVideo();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Myreviveee");
}

TEST(AdsCtrl, AWrapperPlugsInWeaklyAndUnplugsWhenItIsGone) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    AdsCtrl& ads = AdsCtrl::GetInstance(scene);
    EXPECT_EQ(ads.Wrapper(), nullptr);
    auto wrapper = std::make_shared<CountingWrapper>();
    ads.SetWrapper(wrapper);
    ASSERT_EQ(ads.Wrapper(), wrapper);
    ads.Wrapper()->ShowRewardBasedVideo();
    EXPECT_EQ(wrapper->videos, 1);
    // The test holds the last owning pointer, so the facade can return null afterwards only if it
    // keeps no ownership of its own.
    wrapper.reset();
    EXPECT_EQ(ads.Wrapper(), nullptr);
}

TEST(AdsCtrl, FinishedEventStartsHarmlessAndIsResetWithTheScene) {
    AdsCtrl::OnRewVideoFinished.Raise();  // only the do-nothing listener
    int raised = 0;
    {
        test::HeadlessEngine eng;
        Scene scene(*eng);
        AdsCtrl::RegisterReset(scene.Service<HubResetList>());
        // The listener captures a local by reference, so it must be gone before raised goes out of
        // scope.
        AdsCtrl::OnRewVideoFinished.Add(&raised, [&raised] { ++raised; });
        AdsCtrl::OnRewVideoFinished.Raise();
        EXPECT_EQ(raised, 1);
    }
    AdsCtrl::OnRewVideoFinished.Raise();
    EXPECT_EQ(raised, 1);
    // The one listener left is the do-nothing one; the test's own went when the scene ended.
    EXPECT_EQ(AdsCtrl::OnRewVideoFinished.ListenerCount(), 1);
}

}  // namespace
}  // namespace pb
