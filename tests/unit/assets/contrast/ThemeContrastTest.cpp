// Every theme's ball and aim-cursor dots must stand out from what lies behind them: the sky
// picture in the band where the ball and the dots can stand, and the grass under the ball.
//
// Measure: the contrast ratio (L1 + 0.05) / (L2 + 0.05) of relative luminances, the measure
// of WCAG 2.1 for graphical objects, whose threshold we hold: 3 : 1. A ball or dot has two
// colours a player sees: its body and its edge (a dark outline reads on a pale sky, a pale
// body on a dark one); it stands out from a background colour when either of them reaches
// the threshold. Dots are drawn translucent, so their colours are first blended over the
// background at their opacity (the aim dots while the cursor swings, the lit power dots).
// At least 97 % of the sky's pixels in the band must pass, and the grass must.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/math/Vector.h"
#include "engine/render/ImageIO.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kResources = fs::path(PARBOUNCE_DEFAULT_ASSETS) / "Resources";
const fs::path kScenes = fs::path(PARBOUNCE_DEFAULT_ASSETS) / "Scenes";

constexpr float kThreshold = 3.0f;
constexpr float kSkyShare = 0.97f;

// The band of the sky pictures (120 x 100 drawing units) where the ball and its dots can
// stand: across the view, from the highest dot over the highest ball spot down to the
// lowest ground (see BackdropArt.h).
constexpr float kBandLeft = 11, kBandRight = 109, kBandTop = 38, kBandBottom = 72;

json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

float Linear(float c) { return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f); }

float Luminance(pb::Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float Contrast(pb::Color a, pb::Color b) {
    float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

pb::Color ColorOf(const json& c) {
    return {c.at("r").get<float>(), c.at("g").get<float>(), c.at("b").get<float>(),
            c.at("a").get<float>()};
}

pb::Color Over(pb::Color top, float alpha, pb::Color back) {
    return {top.r * alpha + back.r * (1 - alpha), top.g * alpha + back.g * (1 - alpha),
            top.b * alpha + back.b * (1 - alpha), 1};
}

pb::Color Tinted(pb::Color c, pb::Color tint) {
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a};
}

/// "Assets/Parbounce/Resources/Textures/ball.png" -> the file under assets/Resources.
fs::path AssetFile(const std::string& assetPath) {
    const std::string marker = "/Parbounce/Resources/";
    return kResources / assetPath.substr(assetPath.find(marker) + marker.size());
}

pb::RgbaImage Load(const fs::path& path) {
    std::string error;
    auto image = pb::LoadPng(path.string(), &error);
    EXPECT_TRUE(image) << path << ": " << error;
    return image ? *image : pb::RgbaImage{};
}

/// The alpha-weighted mean colour of a round picture's pixels between two radii (fractions
/// of `radius`, itself a fraction of the picture's width), with their mean opacity.
pb::Color MeanInRing(const pb::RgbaImage& image, float radius, float from, float to) {
    const float cx = image.width / 2.0f, cy = image.height / 2.0f, r = radius * image.width;
    double sr = 0, sg = 0, sb = 0, sa = 0;
    int n = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            if (d < from || d > to) continue;
            const pb::Color32 p = image.At(x, y);
            const double a = p.a / 255.0;
            sr += p.r / 255.0 * a;
            sg += p.g / 255.0 * a;
            sb += p.b / 255.0 * a;
            sa += a;
            ++n;
        }
    }
    if (sa <= 0) return {0, 0, 0, 0};
    return {static_cast<float>(sr / sa), static_cast<float>(sg / sa), static_cast<float>(sb / sa),
            static_cast<float>(sa / n)};
}

std::vector<pb::Color> SkyBand(const pb::RgbaImage& sky) {
    std::vector<pb::Color> out;
    const float k = sky.width / 120.0f;
    for (int y = static_cast<int>(kBandTop * k); y < static_cast<int>(kBandBottom * k); ++y) {
        for (int x = static_cast<int>(kBandLeft * k); x < static_cast<int>(kBandRight * k); ++x) {
            const pb::Color32 p = sky.At(x, y);
            out.push_back({p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, 1});
        }
    }
    return out;
}

/// A thing with a body and an edge colour, drawn at `opacity`.
struct Look {
    const char* what;
    pb::Color body, edge;
    float opacity;
};

float Best(const Look& look, pb::Color back) {
    const float a = look.opacity;
    return std::max(Contrast(Over(look.body, a * look.body.a, back), back),
                    Contrast(Over(look.edge, a * look.edge.a, back), back));
}

struct Shares {
    float share;  // of the sky's pixels at or above the threshold
    float median;
};

Shares Measure(const Look& look, const std::vector<pb::Color>& sky) {
    std::vector<float> ratios;
    ratios.reserve(sky.size());
    for (pb::Color c : sky) ratios.push_back(Best(look, c));
    const auto passing =
        std::count_if(ratios.begin(), ratios.end(), [](float r) { return r >= kThreshold; });
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    return {static_cast<float>(passing) / static_cast<float>(ratios.size()),
            ratios[ratios.size() / 2]};
}

TEST(ThemeContrast, TheMeasureIsTheContrastRatioOfRelativeLuminances) {
    struct Case {
        pb::Color a, b;
        float ratio;
    } cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0f},
        {{1, 1, 1, 1}, {1, 1, 1, 1}, 1.0f},
        {{0.5f, 0.5f, 0.5f, 1}, {1, 1, 1, 1}, 3.98f},  // mid grey on white
        {{0, 0, 1, 1}, {1, 1, 1, 1}, 8.59f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Contrast(c.a, c.b), c.ratio, 0.01f);
        EXPECT_NEAR(Contrast(c.b, c.a), c.ratio, 0.01f);
    }
    // A dot at half opacity over a background sits halfway to it.
    pb::Color half = Over({1, 1, 1, 1}, 0.5f, {0, 0, 0, 1});
    EXPECT_FLOAT_EQ(half.r, 0.5f);
}

TEST(ThemeContrast, BallAndDotsStandOutFromSkyAndGrassInEveryTheme) {
    const json settings = ReadJson(kScenes / "ParbounceSettingsInstaller.json");
    const float aimOpacity = settings.at("punchCursor").at("dotOpacity").get<float>();
    const float powerOpacity = settings.at("punchStatePower").at("alphaSelectedDot").get<float>();
    // Every dot of the cursor shows one picture.
    const pb::RgbaImage dot = Load(kResources / "Textures" / "cursor_dot.png");
    // Radius of the dot picture: 25 of 64; of the balls: 46 of 100.
    const pb::Color dotBody = MeanInRing(dot, 25.0f / 64, 0, 0.7f);
    const pb::Color dotEdge = MeanInRing(dot, 25.0f / 64, 0.88f, 0.98f);

    int themes = 0;
    for (const auto& entry : fs::directory_iterator(kResources / "Settings" / "Themes")) {
        if (entry.path().extension() != ".json") continue;
        ++themes;
        const json theme = ReadJson(entry.path());
        const std::string name = theme.at("name");
        SCOPED_TRACE(name);
        const std::vector<pb::Color> sky =
            SkyBand(Load(AssetFile(theme.at("textures").at("backG").at("pathTexture"))));
        ASSERT_FALSE(sky.empty());
        const pb::RgbaImage ball =
            Load(AssetFile(theme.at("ballSettings").at("ballPic").at("pathTexture")));
        const pb::Color tint = ColorOf(theme.at("ballSettings").at("colDotsPunchCursor"));
        const pb::Color grass = ColorOf(theme.at("fieldsColors").at("colUp"));

        const Look looks[] = {
            {"ball", MeanInRing(ball, 0.46f, 0, 0.75f), MeanInRing(ball, 0.46f, 0.86f, 0.98f), 1},
            {"aim dots", Tinted(dotBody, tint), Tinted(dotEdge, tint), aimOpacity},
            {"power dots", Tinted(dotBody, tint), Tinted(dotEdge, tint), powerOpacity},
        };
        for (const Look& look : looks) {
            const Shares s = Measure(look, sky);
            EXPECT_GE(s.share, kSkyShare)
                << look.what << ": " << s.share * 100 << " % of the sky behind reaches "
                << kThreshold << " : 1 (median " << s.median << " : 1)";
        }
        EXPECT_GE(Best(looks[0], grass), kThreshold) << "ball on the grass";
    }
    EXPECT_EQ(themes, 6);
}

}  // namespace
