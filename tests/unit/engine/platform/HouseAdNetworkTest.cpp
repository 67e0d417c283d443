// The house-ad network over the shipped records and panels: loads that take their time, the
// interstitial's delayed close, the rewarded video's countdown and reward, the banner, and
// broken records.

#include <gtest/gtest.h>

#include "engine/platform/AndroidAdNetwork.h"
#include "engine/platform/AndroidBridge.h"
#include "engine/platform/Application.h"
#include "engine/platform/HouseAdNetwork.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace pb {
namespace {

/// Counts every event of a network by name.
struct EventLog {
    // Names in the order the events were raised. The tests use only the counts.
    std::vector<std::string> names;
    AdReward lastReward;
    // The handlers capture this object's address, so a log must stay where it was built while the
    // network can still raise events; a copy would not be registered.
    explicit EventLog(AdEvents& e) {
        auto add = [this](Event<>& ev, const char* name) {
            ev.Add(this, [this, name] { names.push_back(name); });
        };
        auto addError = [this](Event<AdError>& ev, const char* name) {
            // The error itself is dropped; a test sees that a load or show failed, not why.
            ev.Add(this, [this, name](AdError) { names.push_back(name); });
        };
        add(e.interstitialReady, "interstitialReady");
        addError(e.interstitialLoadFailed, "interstitialLoadFailed");
        add(e.interstitialOpened, "interstitialOpened");
        add(e.interstitialShowSucceeded, "interstitialShowSucceeded");
        addError(e.interstitialShowFailed, "interstitialShowFailed");
        add(e.interstitialClosed, "interstitialClosed");
        add(e.interstitialClicked, "interstitialClicked");
        add(e.bannerLoaded, "bannerLoaded");
        addError(e.bannerLoadFailed, "bannerLoadFailed");
        add(e.rewardedVideoOpened, "rewardedVideoOpened");
        add(e.rewardedVideoStarted, "rewardedVideoStarted");
        add(e.rewardedVideoEnded, "rewardedVideoEnded");
        add(e.rewardedVideoClosed, "rewardedVideoClosed");
        addError(e.rewardedVideoShowFailed, "rewardedVideoShowFailed");
        // One event with a flag becomes two names, so that gaining and losing a video can be
        // counted apart.
        e.rewardedVideoAvailabilityChanged.Add(
            this, [this](bool on) { names.push_back(on ? "available" : "unavailable"); });
        e.rewardedVideoRewarded.Add(this, [this](AdReward r) {
            names.push_back("rewarded");
            lastReward = r;
        });
    }
    // Names are matched exactly, so a misspelt one counts 0 and a check that expects 0 would pass
    // without testing anything.
    int Count(std::string_view n) const {
        return static_cast<int>(std::count(names.begin(), names.end(), n));
    }
};

struct HouseFixture : ::testing::Test {
    test::HeadlessEngine eng;
    std::unique_ptr<Scene> scene = std::make_unique<Scene>(*eng);
    std::unique_ptr<HouseAdNetwork> net = std::make_unique<HouseAdNetwork>(*scene);
    EventLog events{net->events()};
    // Left to themselves the members would go in reverse order, the event log before the network
    // whose handlers point to it. The network is therefore dropped first, then the scene it was
    // built on.
    ~HouseFixture() override {
        net.reset();
        scene.reset();
    }
    // Time passes in whole steps and is rounded up: Run(0.25f) makes three steps of 0.1, so 0.3
    // seconds. The small margin keeps a rounding error in the summed float from adding one step
    // too many.
    void Run(float seconds, float step = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += step) net->Update(step);
    }
};

// These checks ask only for lower bounds, so the shipped records can be tuned without touching the
// test, but delays of zero would make the timing tests below meaningless.
TEST_F(HouseFixture, ShippedRecordsAndPanelsLoad) {
    EXPECT_GE(net->records().ads.size(), 5u);
    EXPECT_GT(net->records().loadSeconds, 0);
    EXPECT_GT(net->records().closeDelaySeconds, 0);
    EXPECT_GT(net->records().videoSeconds, 0);
    EXPECT_TRUE(scene->Find("HouseAdCanvas"));
    EXPECT_FALSE(net->bannerVisible());
}

TEST_F(HouseFixture, NothingLoadsBeforeInit) {
    net->LoadInterstitial();
    net->LoadBanner(BannerPosition::Bottom);
    // Long enough for a wrongly started load to finish. One failure per request also shows that
    // nothing is retried.
    Run(5);
    EXPECT_EQ(events.Count("interstitialLoadFailed"), 1);
    EXPECT_EQ(events.Count("bannerLoadFailed"), 1);
    EXPECT_FALSE(net->IsInterstitialReady());
    EXPECT_FALSE(net->IsRewardedVideoAvailable());
}

TEST_F(HouseFixture, AnInterstitialLoadsShowsAndClosesOnlyAfterItsDelay) {
    net->Init("8f3a1c2d");
    net->ShowInterstitial();
    EXPECT_EQ(events.Count("interstitialShowFailed"), 1) << "none loaded yet";
    net->LoadInterstitial();
    net->LoadInterstitial();  // a second ask while loading changes nothing
    // Half the load time and then 0.6 of it make 1.1 load times in all. As Run rounds up to steps
    // of 0.1, a very short shipped load time could already be over after the first half.
    Run(net->records().loadSeconds * 0.5f);
    EXPECT_FALSE(net->IsInterstitialReady());
    Run(net->records().loadSeconds * 0.6f);
    EXPECT_TRUE(net->IsInterstitialReady());
    EXPECT_EQ(events.Count("interstitialReady"), 1);

    net->ShowInterstitial();
    EXPECT_EQ(net->showing(), HouseAdNetwork::Showing::Interstitial);
    EXPECT_EQ(events.Count("interstitialOpened"), 1);
    EXPECT_EQ(events.Count("interstitialShowSucceeded"), 1);
    EXPECT_FALSE(net->IsInterstitialReady()) << "an interstitial is shown once";
    EXPECT_TRUE(scene->Find("HouseAdCanvas/Interstitial")->activeSelf());
    EXPECT_FALSE(net->closeButtonShown());
    // A click that comes too early is ignored and not remembered: the ad is still open once the
    // delay has passed, and a second click is needed.
    net->ClickClose();
    EXPECT_EQ(net->showing(), HouseAdNetwork::Showing::Interstitial) << "no close before the delay";
    Run(net->records().closeDelaySeconds + 0.1f);
    EXPECT_TRUE(net->closeButtonShown());
    net->ClickClose();
    EXPECT_EQ(net->showing(), HouseAdNetwork::Showing::None);
    EXPECT_EQ(events.Count("interstitialClosed"), 1);
    EXPECT_FALSE(scene->Find("HouseAdCanvas/Interstitial")->activeSelf());
}

TEST_F(HouseFixture, ARewardedVideoPaysAtTheEndOfItsCountdownOnly) {
    net->Init("8f3a1c2d");
    Run(net->records().loadSeconds + 0.1f);
    ASSERT_TRUE(net->IsRewardedVideoAvailable()) << "videos load by themselves";
    net->ShowRewardedVideo();
    EXPECT_EQ(events.Count("rewardedVideoOpened"), 1);
    // The video on screen is used up, so its availability is withdrawn when it opens and not when
    // it closes.
    EXPECT_EQ(events.Count("unavailable"), 1);
    // Stops half a second short of the end; the next second of time then carries the countdown
    // about half a second past it.
    Run(net->records().videoSeconds - 0.5f);
    EXPECT_EQ(events.Count("rewarded"), 0);
    Run(1.0f);
    EXPECT_EQ(events.Count("rewardedVideoEnded"), 1);
    EXPECT_EQ(events.Count("rewarded"), 1);
    EXPECT_EQ(events.lastReward.amount, net->records().reward.amount);
    // The finished video gets more updates before it is closed, which must not pay the reward
    // again.
    Run(2.0f);
    EXPECT_EQ(events.Count("rewarded"), 1) << "paid once";
    net->ClickClose();
    EXPECT_EQ(events.Count("rewardedVideoClosed"), 1);
    Run(net->records().loadSeconds + 0.1f);
    EXPECT_TRUE(net->IsRewardedVideoAvailable()) << "the next one loads after a close";

    // Closed early: closed, never rewarded.
    net->ShowRewardedVideo();
    // This needs a shipped video longer than one second. The run after the close lasts longer than
    // the whole countdown, so a countdown that went on unseen would show up as a second reward.
    Run(1.0f);
    net->ClickClose();
    Run(net->records().videoSeconds + 1);
    EXPECT_EQ(events.Count("rewarded"), 1);
    EXPECT_EQ(events.Count("rewardedVideoClosed"), 2);
}

TEST_F(HouseFixture, ABannerAskedForBeforeItLoadedShowsOnceLoadedAndHides) {
    net->Init("8f3a1c2d");
    net->LoadBanner(BannerPosition::Bottom);
    // The request to display is kept while the banner loads, so no second call is needed when it
    // arrives.
    net->DisplayBanner();
    EXPECT_FALSE(net->bannerVisible());
    EXPECT_EQ(net->BannerCover(), 0);
    Run(net->records().loadSeconds + 0.1f);
    EXPECT_EQ(events.Count("bannerLoaded"), 1);
    EXPECT_TRUE(net->bannerVisible());
    // The shipped banner: 120 of the canvas's 1080 units of height.
    EXPECT_NEAR(net->BannerCover(), 120.0f / 1080, 0.005f);
    net->HideBanner();
    EXPECT_FALSE(net->bannerVisible());
    EXPECT_EQ(net->BannerCover(), 0);
    // A hidden banner stays loaded: it is back at once, with no new load and no update in between.
    net->DisplayBanner();
    EXPECT_TRUE(net->bannerVisible());
}

TEST(HouseAdRecords, WithoutAnyAdEveryLoadFailsAndNoVideoLoads) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    LogCapture log(eng->log());
    // Records passed to the constructor take the place of the shipped ones; these hold no ad at
    // all.
    HouseAdNetwork::Records records;
    records.loadSeconds = 0.1f;
    HouseAdNetwork net(scene, records);
    EventLog events(net.events());
    net.Init("8f3a1c2d");
    net.LoadInterstitial();
    // One step of a second is well past the load time of 0.1, so the failure has been raised by
    // now.
    net.Update(1);
    EXPECT_EQ(events.Count("interstitialLoadFailed"), 1);
    EXPECT_FALSE(net.IsRewardedVideoAvailable());
}

TEST(HouseAdRecords, AClickOnAnAdWithALinkOpensIt) {
    test::HeadlessEngine eng;
    Scene scene(*eng);
    HouseAdNetwork::Records records;
    // With no load time the single update below is enough to make the interstitial ready.
    records.loadSeconds = 0;
    // The last text is the link that a click on the ad must open.
    records.ads.push_back({"x", "X", "text", "HouseAds/ad_desert", "", "https://example.com/x"});
    HouseAdNetwork net(scene, records);
    net.Init("8f3a1c2d");
    net.LoadInterstitial();
    net.Update(0.1f);
    net.ShowInterstitial();
    ASSERT_EQ(net.showing(), HouseAdNetwork::Showing::Interstitial);
    net.ClickAd();
    // The size is asserted first because the next line reads element 0.
    ASSERT_EQ(eng->app().openedUrls().size(), 1u);
    EXPECT_EQ(eng->app().openedUrls()[0], "https://example.com/x");
}

TEST(AndroidAdNetwork, EveryOperationIsAStaticCallOnTheBridgeClass) {
    AndroidBridge bridge;
    // The callback supplies the screen height in pixels, here a fixed 1080.
    AndroidAdNetwork net(bridge, [] { return 1080; });
    net.Init("8f3a1c2d");
    net.LoadBanner(BannerPosition::Bottom);
    EXPECT_FALSE(net.IsInterstitialReady()) << "nothing is ever ready without a Java VM";
    net.ShowRewardedVideo();
    // The question whether an interstitial is ready crosses the bridge as well, so it is recorded
    // as a call and takes index 2 between the banner and the video.
    ASSERT_EQ(bridge.calls().size(), 4u);
    for (const auto& c : bridge.calls()) {
        EXPECT_EQ(c.kind, AndroidBridge::CallKind::CallStatic);
        EXPECT_EQ(c.className, AndroidAdNetwork::kBridgeClass);
    }
    EXPECT_EQ(bridge.calls()[0].member, "init");
    EXPECT_EQ(bridge.calls()[0].args, std::vector{AndroidBridge::Arg::Text("8f3a1c2d")});
    // The banner position is passed to Java as text, not as the number of the enum.
    EXPECT_EQ(bridge.calls()[1].args, std::vector{AndroidBridge::Arg::Text("BOTTOM")});
    EXPECT_EQ(bridge.calls()[2].member, "isInterstitialReady");
    EXPECT_EQ(bridge.calls()[3].member, "showRewardedVideo");
}

/// The banner covers the screen's bottom only once Java said it loaded and while it is
/// displayed: 50 dp of the screen's height.
TEST(AndroidAdNetwork, TheBannerCoversFiftyDpWhileALoadedOneIsDisplayed) {
    AndroidBridge bridge;
    AndroidAdNetwork net(bridge, [] { return 1080; });
    net.LoadBanner(BannerPosition::Bottom);
    net.DisplayBanner();
    EXPECT_EQ(net.BannerCover(), 0) << "not loaded yet";
    // No Java side runs here, so the test raises the event that would report the loaded banner.
    net.events().bannerLoaded.Raise();
    // Android's dp are pixels at 160 dpi. At 320 dpi, for example, 50 dp are 100 pixels, and 100 /
    // 1080 covers about 0.093 of the height.
    EXPECT_FLOAT_EQ(net.BannerCover(), 50 * Application::screenDpi() / 160 / 1080);
    net.HideBanner();
    EXPECT_EQ(net.BannerCover(), 0);
    net.LoadBanner(BannerPosition::Top);
    net.DisplayBanner();
    EXPECT_EQ(net.BannerCover(), 0) << "a banner at the top leaves the bottom free";
}

}  // namespace
}  // namespace pb
