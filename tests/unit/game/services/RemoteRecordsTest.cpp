// The remote records against a loopback server: the version check and its prompt, the poster
// and its show flag, the unfreeze rules between the two, and hostile answers, each of which
// ends in a log line with the game running on and nothing shown.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/platform/Application.h"
#include "engine/platform/HttpClient.h"
#include "engine/platform/Log.h"
#include "engine/render/ImageIO.h"
#include "engine/render/Texture.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/services/MarketingScript.h"
#include "game/services/RemoteRecords.h"
#include "support/LoopbackHttpServer.h"
#include "unit/game/services/AdsGame.h"

namespace pb {
namespace {

using test::AdsGame;
using test::LoopbackHttpServer;
using Reply = LoopbackHttpServer::Reply;

// A one-colour picture that decodes properly, returned as a string because that is how the
// server's replies carry their bytes.
std::string SmallPng(int w = 96, int h = 48) {
    RgbaImage image(w, h, Color32{40, 120, 200, 255});
    auto bytes = EncodePng(image);
    return std::string(bytes->begin(), bytes->end());
}

/// A PNG signature and IHDR chunk that declare 100000 x 100000 pixels, then noise.
std::string HugePngHeader() {
    // Starts from a real 4 x 4 PNG so that the signature and chunk layout are right. Only the two
    // size fields change; the bytes after them, the chunk's checksum included, stay those of the
    // small picture.
    std::string png = SmallPng(4, 4);
    // Writes a number with its highest byte first, as PNG requires: 100000 is 0x000186A0 and
    // becomes 00 01 86 A0.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xff);
    };
    // The signature takes 8 bytes, the chunk's length and type 4 each, so the width starts at byte
    // 16 and the height at byte 20.
    put32(16, 100000);
    put32(20, 100000);
    return png;
}

// A game wired to its own loopback server, with the log captured. Member order matters:
// destruction runs backwards, so the capture goes before the game whose log it reads, and the game
// goes before the server it talks to.
struct RecordsGame {
    LoopbackHttpServer server;
    std::unique_ptr<AdsGame> game;
    std::unique_ptr<LogCapture> log;

    /// The game with its records at the loopback server, extra wrapper values in `wrapper`.
    explicit RecordsGame(nlohmann::json wrapper = nlohmann::json::object()) {
        AdsGame::Options o;
        o.wrapper = {{"recordsBaseUrl", server.Url("/")},
                     {"promoDocument", "promo"},
                     {"versionDocument", "version"}};
        // The patch adds keys or overrides the three above, so {"requestSeconds": 0.5} leaves the
        // addresses in place. A null value would remove a key.
        o.wrapper.merge_patch(wrapper);
        game = std::make_unique<AdsGame>(o);
        log = std::make_unique<LogCapture>(game->engine().log());
    }
    // Sets the answers for both records. Tests call it before they run frames, so that the routes
    // are there when the requests arrive; an empty string stands in for the record a test is not
    // about.
    void Serve(std::string promo, std::string version) {
        server.Route("/promo/pub", Reply::Text(std::move(promo)));
        server.Route("/version/pub", Reply::Text(std::move(version)));
    }
    // Builds a promo record of five comma-separated fields: picture address, Android link, iOS
    // link, app name and show flag. The flag is a parameter because the tests vary it.
    std::string Promo(const char* flag) const {
        return server.Url("/poster.png") +
               ", https://play.google.com/store/apps/details?id=com.other, "
               "https://apps.apple.com/app/other/id1, Other Game, " +
               flag;
    }
    /// Frames (with a short real pause each) until `done` or 10 s of real time.
    bool RunUntil(const std::function<bool()>& done) {
        // The limit counts real time because the server's answers arrive in real time, however far
        // game time has moved. The condition is tested before the first frame, so one that already
        // holds costs no frame, and it is tested again at the end, so a timeout gives false.
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            game->Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    bool LogHas(std::string_view text) { return log->Contains(text); }
    /// Waits for the version record's answer to be handled (its data or its error line).
    bool VersionHandled() {
        // Looks for a log line that starts with the row of slashes; find() == 0 rejects lines that
        // have the row further in.
        return RunUntil([&] {
            for (const LogLine& l : log->Lines())
                if (l.text.find("/////////////////////////////////////////////////") == 0)
                    return true;
            return false;
        });
    }
    GameObject& Prompt() { return *game->scene().Find("Promo/UpdatePrompt"); }
    GameObject& Poster() { return *game->scene().Find("Promo/Poster"); }
    bool PromptShown() { return Prompt().activeSelf(); }
    bool PosterShown() { return Poster().activeSelf(); }
};

struct VersionCase {
    const char* published;
    const char* appVersion;
    bool prompt;
};

// Versions are compared as plain text, with no notion of newer or older: 0.0.9 prompts an app at
// 0.1.0 just as 0.2.0 does, and beta differs from Beta.
TEST(RemoteRecords, AnyDifferenceFromTheAppsVersionShowsThePromptAndFreezesTheGame) {
    const VersionCase cases[] = {
        {"0.1.0", "0.1.0", false},
        {"0.2.0", "0.1.0", true},
        {"0.0.9", "0.1.0", true},
        {"1.0.0-beta", "1.0.0-Beta", true},
        {"1.0.0-Beta", "1.0.0-Beta", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.published) + " published, app " + c.appVersion);
        RecordsGame g(nlohmann::json{{"appVersion", c.appVersion}});
        // The fields are the message, the published version, one that is not checked here, and the
        // mandatory flag.
        g.Serve("", std::string("Time to update!, ") + c.published + ", unused, False");
        ASSERT_TRUE(g.VersionHandled());
        g.game->Frames(2);
        EXPECT_EQ(g.PromptShown(), c.prompt);
        EXPECT_EQ(g.game->timeScale(), c.prompt ? 0 : 1);
        // Code and message are stored whether or not the prompt appears, so both are checked in
        // every case.
        EXPECT_EQ(g.game->wrapper()->versionCode, c.published);
        EXPECT_EQ(g.game->wrapper()->versionMSG, "Time to update!");
    }
}

TEST(RemoteRecords, TheShowFlagDecidesWhetherTheDownloadedPosterIsShown) {
    const char* flags[] = {"False", "false", "TRUE", "True"};
    for (const char* flag : flags) {
        SCOPED_TRACE(flag);
        bool show = std::string_view(flag) == "TRUE" || std::string_view(flag) == "True";
        RecordsGame g;
        g.server.Route("/poster.png", Reply::Bytes(SmallPng(), "image/png"));
        g.Serve(g.Promo(flag), "");
        // Waits for the texture and not for the poster, because with a false flag the poster stays
        // hidden and the wait would run out.
        ASSERT_TRUE(g.RunUntil([&] { return g.game->wrapper()->marketingTexture != nullptr; }));
        g.game->Frames(2);
        EXPECT_EQ(g.server.CountRequests("/poster.png"), 1) << "downloaded in every case";
        EXPECT_EQ(g.game->wrapper()->marketingTexture->width(), 96);
        EXPECT_EQ(g.PosterShown(), show);
        EXPECT_EQ(g.game->timeScale(), show ? 0 : 1);
        EXPECT_EQ(g.game->wrapper()->applinkURLAndroid,
                  "https://play.google.com/store/apps/details?id=com.other");
        EXPECT_EQ(g.game->wrapper()->marketingAppName, "Other Game");
        if (show) {
            auto image = MarketingScript::Instance(g.game->scene())->posterImage.lock();
            ASSERT_TRUE(image);
            // The poster must show the very texture that was downloaded, not a copy of it.
            EXPECT_EQ(image->texture(), g.game->wrapper()->marketingTexture);
        }
    }
}

// Poster and prompt share one time scale. Closing either must look at the other before setting it
// back to 1, so both orders are played through.
TEST(RemoteRecords, ClosingOneOfPosterAndPromptKeepsTheGameFrozenUntilTheOtherCloses) {
    for (bool posterFirst : {true, false}) {
        SCOPED_TRACE(posterFirst ? "poster closed first" : "prompt closed first");
        RecordsGame g;
        g.server.Route("/poster.png", Reply::Bytes(SmallPng(), "image/png"));
        g.Serve(g.Promo("True"), "Update!, 9.9.9, x, False");
        // Both must be up before the first tap, otherwise the order of closing would not be
        // tested.
        ASSERT_TRUE(g.RunUntil([&] { return g.PosterShown() && g.PromptShown(); }));
        EXPECT_EQ(g.game->timeScale(), 0);
        if (posterFirst) {
            ASSERT_TRUE(g.game->Tap("MarketingScript.OnBackClick"));
            EXPECT_FALSE(g.PosterShown());
            EXPECT_EQ(g.game->timeScale(), 0) << "the prompt still shows";
            ASSERT_TRUE(g.game->Tap("VersionInfo.OnCancleClick"));
        } else {
            ASSERT_TRUE(g.game->Tap("VersionInfo.OnCancleClick"));
            EXPECT_FALSE(g.PromptShown());
            EXPECT_EQ(g.game->timeScale(), 0) << "the poster still shows";
            // Tapping the picture both opens the advertised app's page and closes the poster,
            // whereas OnBackClick in the other branch just closes it.
            ASSERT_TRUE(g.game->Tap("MarketingScript.OnImageClick"));
            auto& urls = g.game->engine().app().openedUrls();
            ASSERT_EQ(urls.size(), 1u);
            EXPECT_EQ(urls[0], "https://play.google.com/store/apps/details?id=com.other");
        }
        EXPECT_FALSE(g.PosterShown());
        EXPECT_FALSE(g.PromptShown());
        EXPECT_EQ(g.game->timeScale(), 1);
    }
}

TEST(RemoteRecords, AMandatoryUpdateHasNoCancelAndKeepsThePrompt) {
    RecordsGame g;
    // TRUE in the fourth field makes the update mandatory.
    g.Serve("", "Update!, 9.9.9, x, TRUE");
    ASSERT_TRUE(g.RunUntil([&] { return g.PromptShown(); }));
    GameObject* cancel = g.game->scene().Find("Promo/UpdatePrompt/Card/BtnCancel");
    GameObject* update = g.game->scene().Find("Promo/UpdatePrompt/Card/BtnUpdate");
    EXPECT_FALSE(cancel->activeSelf());
    // With the cancel button hidden, the update button's pivot has x = 0.5, its horizontal middle.
    EXPECT_EQ(update->GetComponent<RectTransform>()->pivot(), (Vec2{0.5f, 1.1f}));
    // The tap must fail because the button is inactive; the handler cannot be reached through the
    // screen.
    EXPECT_FALSE(g.game->Tap("VersionInfo.OnCancleClick"));
    // Tapping twice shows that the prompt outlives a visit to the store: each tap opens the page
    // again and the game stays blocked.
    ASSERT_TRUE(g.game->Tap("VersionInfo.OnUpdateClick"));
    ASSERT_TRUE(g.game->Tap("VersionInfo.OnUpdateClick"));
    EXPECT_TRUE(g.PromptShown());
    auto& urls = g.game->engine().app().openedUrls();
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(urls[0], "https://play.google.com/store/apps/details?id=com.parbounce.golf");
}

// One bad server behaviour: serve sets it up on a new game, and logLine is a piece of the log text
// that must follow.
struct Hostile {
    const char* name;
    /// Routes to set on the server (the promo record points at /poster.png).
    std::function<void(RecordsGame&)> serve;
    const char* logLine;
};

TEST(RemoteRecords, HostileAnswersEndInALogLineWithTheGameRunningAndNothingShown) {
    Reply never;
    never.neverAnswer = true;
    const Hostile cases[] = {
        {"a redirect to file://",
         [](RecordsGame& g) {
             // Both records get the bad answer, so neither can put something on screen while the
             // other is being refused.
             g.server.Route("/promo/pub", Reply::Redirect("file:///etc/passwd"));
             g.server.Route("/version/pub", Reply::Redirect("file:///etc/hostname"));
         },
         "Error : bad redirect"},
        {"a body far over the cap",
         [](RecordsGame& g) {
             // 1 << 20 is 1048576 bytes.
             g.server.Route("/promo/pub", Reply::Text(std::string(1 << 20, 'a')));
             g.server.Route("/version/pub", Reply::Text(std::string(1 << 20, 'b')));
         },
         "Error : too large"},
        {"a server that never answers",
         [never](RecordsGame& g) {
             g.server.Route("/promo/pub", never);
             g.server.Route("/version/pub", never);
         },
         "Error : timeout"},
        {"a 404",
         [](RecordsGame& g) {
             g.server.Route("/promo/pub", Reply::Text("gone", 404));
             g.server.Route("/version/pub", Reply::Text("gone", 404));
         },
         "Error : http error 404"},
        {"a PNG that declares 100000 x 100000 pixels",
         [](RecordsGame& g) {
             // Here the record itself is good and the picture is at fault. Decoded at four bytes a
             // pixel it would need 40 GB, so it must be refused on its declared size.
             g.server.Route("/poster.png", Reply::Bytes(HugePngHeader(), "image/png"));
             g.Serve(g.Promo("True"), "");
         },
         "error:the image is 100000 x 100000 pixels"},
        {"garbage bytes for a poster",
         [](RecordsGame& g) {
             // The reply claims to be image/png, so the refusal has to come from the bytes and not
             // from the content type.
             g.server.Route("/poster.png", Reply::Bytes(std::string(5000, '\x07'), "image/png"));
             g.Serve(g.Promo("True"), "");
         },
         "error:not a PNG or JPEG image"},
        {"garbage bytes for the records",
         [](RecordsGame& g) {
             // The lengths are given because the second text begins with a zero byte, which would
             // otherwise end it at once and leave an empty string.
             g.Serve(std::string("\x01\x02\xff\xfe", 4), std::string("\x00\x9c,\x10", 4));
         },
         "the record is ignored"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Half a second keeps the case of the silent server short and well inside the 10 s that
        // RunUntil allows.
        RecordsGame g(nlohmann::json{{"requestSeconds", 0.5}});
        c.serve(g);
        ASSERT_TRUE(g.RunUntil([&] { return g.LogHas(c.logLine); })) << "no line " << c.logLine;
        // Waits until the version record is settled too, so that a late answer cannot change the
        // state during the checks below. VersionHandled() is tried first and may use its full 10 s
        // before the log is searched for the other line.
        ASSERT_TRUE(g.VersionHandled() || g.LogHas("the record is ignored"));
        long long before = g.game->engine().time().frameCount();
        g.game->Frames(30);
        // The count must rise by exactly the 30 frames asked for, which shows that the loop goes
        // on after the bad answer.
        EXPECT_EQ(g.game->engine().time().frameCount(), before + 30);
        EXPECT_FALSE(g.PosterShown());
        EXPECT_FALSE(g.PromptShown());
        EXPECT_EQ(g.game->timeScale(), 1);
        EXPECT_TRUE(g.game->engine().app().openedUrls().empty());
    }
}

// Uses AdsGame directly, because RecordsGame would set the addresses.
TEST(RemoteRecords, NoAddressesMeansNoRequests) {
    AdsGame g;
    LogCapture log(g.engine().log());
    g.Frames(10);
    EXPECT_TRUE(log.Contains("Remote records: no addresses are set; nothing is fetched"));
    EXPECT_EQ(g.engine().http().inFlight(), 0u);
}

// A text given to both parsers, with the verdict expected from each.
struct ParseCase {
    const char* text;
    bool promoOk;
    bool versionOk;
};

// The promo flag is the fifth field and the version flag the fourth. So "u, a, i, n, True" fails
// as a version, since n is no flag, and "m, 1, x, True, 1" fails as a promo, since 1 is none.
// Extra fields at the end are ignored.
TEST(RemoteRecords, FieldsAreTrimmedAndShortRecordsOrUnreadableFlagsAreRefused) {
    EXPECT_EQ(RemoteRecords::Split(" a ,b,\tc\r\n"), (std::vector<std::string>{"a", "b", "c"}));
    // Empty text gives one empty field, not an empty list.
    EXPECT_EQ(RemoteRecords::Split(""), (std::vector<std::string>{""}));
    EXPECT_EQ(RemoteRecords::ParseFlag("tRuE"), true);
    // ParseFlag ignores case but not spaces, so it relies on fields that have been through Split.
    // No value means unreadable, which is kept apart from false.
    EXPECT_EQ(RemoteRecords::ParseFlag(" false"), std::nullopt) << "trimming is the split's job";
    EXPECT_EQ(RemoteRecords::ParseFlag("yes"), std::nullopt);
    const ParseCase cases[] = {
        {"u, a, i, n, True", true, false},
        {"msg, 1.0, x, false", false, true},
        {"u, a, i, n", false, false},
        {"u, a, i, n, maybe", false, false},
        {"u, a, i, n, FALSE, extra", true, false},
        {"m, 1, x, True, 1", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string why;
        auto fields = RemoteRecords::Split(c.text);
        EXPECT_EQ(RemoteRecords::ParsePromo(fields, why).has_value(), c.promoOk);
        EXPECT_EQ(RemoteRecords::ParseVersion(fields, why).has_value(), c.versionOk);
    }
}

}  // namespace
}  // namespace pb
