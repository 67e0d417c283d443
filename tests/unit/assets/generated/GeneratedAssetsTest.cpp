// Properties the generated sounds and images must keep whatever their recipes become: the
// engine can load them, sounds are normalised and start and end on silence, images are small
// and have clean transparent edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/render/ImageIO.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = fs::path(PARBOUNCE_DEFAULT_ASSETS) / "Resources";

std::vector<fs::path> FilesIn(const fs::path& dir, const std::string& extension) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().extension() == extension) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

struct Wav {
    int channels = 0;
    int rate = 0;
    int bits = 0;
    std::vector<std::int16_t> samples;
};

std::uint32_t Le(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b.at(at + i);
    return v;
}

// Reads the chunks of a RIFF/WAVE file; a malformed file fails the calling test.
Wav ReadWav(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)), {});
    Wav wav;
    EXPECT_GE(b.size(), 44u) << path;
    if (b.size() < 44) return wav;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF") << path;
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 12), "WAVE") << path;
    EXPECT_EQ(Le(b, 4, 4), b.size() - 8) << path;
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string tag(b.begin() + at, b.begin() + at + 4);
        const std::uint32_t size = Le(b, at + 4, 4);
        const std::size_t body = at + 8;
        EXPECT_LE(body + size, b.size()) << path << " chunk " << tag;
        if (body + size > b.size()) break;
        if (tag == "fmt ") {
            EXPECT_EQ(Le(b, body, 2), 1u) << path << " is not PCM";
            wav.channels = static_cast<int>(Le(b, body + 2, 2));
            wav.rate = static_cast<int>(Le(b, body + 4, 4));
            wav.bits = static_cast<int>(Le(b, body + 14, 2));
        } else if (tag == "data") {
            for (std::size_t i = 0; i + 1 < size; i += 2) {
                wav.samples.push_back(static_cast<std::int16_t>(Le(b, body + i, 2)));
            }
        }
        at = body + size + (size & 1);
    }
    return wav;
}

TEST(GeneratedSounds, AreMono16BitNormalisedShortAndSilentAtBothEnds) {
    const auto files = FilesIn(kResources / "Sounds", ".wav");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        const Wav wav = ReadWav(path);
        EXPECT_EQ(wav.channels, 1);
        EXPECT_EQ(wav.rate, 44100);
        EXPECT_EQ(wav.bits, 16);
        ASSERT_FALSE(wav.samples.empty());
        const double seconds = static_cast<double>(wav.samples.size()) / 44100.0;
        EXPECT_GT(seconds, 0.03);
        EXPECT_LT(seconds, 2.0);
        int peak = 0;
        for (std::int16_t s : wav.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        const double peakDb = 20.0 * std::log10(peak / 32767.0);
        // Normalised: loud enough to need no gain, never touching full scale.
        EXPECT_GT(peakDb, -6.0);
        EXPECT_LT(peakDb, -0.5);
        // A clip that starts or stops away from zero clicks.
        EXPECT_LE(std::abs(wav.samples.front()), 16);
        EXPECT_LE(std::abs(wav.samples.back()), 16);
    }
}

TEST(GeneratedSounds, ClockTickIsExactlyOneSecondForItsLoop) {
    const Wav wav = ReadWav(kResources / "Sounds" / "clock_tick.wav");
    EXPECT_EQ(wav.samples.size(), 44100u);
}

TEST(GeneratedTextures, LoadSmallWithTransparentEdgesCarryingTheirNeighboursColour) {
    const auto files = FilesIn(kResources / "Textures", ".png");
    ASSERT_FALSE(files.empty());
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        EXPECT_LT(fs::file_size(path), 200u * 1024u);
        std::string error;
        const auto image = pb::LoadPng(path.string(), &error);
        ASSERT_TRUE(image) << error;
        EXPECT_LE(std::max(image->width, image->height), 512);
        // Tiles, skies, shading ramps, the cup's inside and the water cover their whole mesh:
        // they are opaque. The strata and the cup's rim lie over the ground from edge to edge
        // of their mesh: no margin, but clean edges inside.
        const std::string stem = path.stem().string();
        const bool opaque = stem.ends_with("_tile") || stem.starts_with("bg_") ||
                            stem.starts_with("shade_") || stem.starts_with("hole_under_") ||
                            stem == "water";
        const bool overlay = stem.starts_with("ground_") || stem.starts_with("hole_above_");
        if (opaque) {
            EXPECT_EQ(image->At(0, 0).a, 255) << "tiles, skies and shading ramps are opaque";
            continue;
        }
        if (!overlay) {
            EXPECT_EQ(image->At(0, 0).a, 0) << "sprites keep a transparent margin";
        }
        int visible = 0;
        int fringe = 0;
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x) {
                const pb::Color32 c = image->At(x, y);
                if (c.a >= 64) ++visible;
                if (c.a != 0) continue;
                // A transparent pixel beside a solid one must carry a colour near it, or
                // filtered sampling draws a dark rim.
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= image->width || ny >= image->height) continue;
                    const pb::Color32 n = image->At(nx, ny);
                    if (n.a < 200) continue;
                    const int diff =
                        std::max({std::abs(n.r - c.r), std::abs(n.g - c.g), std::abs(n.b - c.b)});
                    if (diff > 110) ++fringe;
                }
            }
        }
        EXPECT_GT(visible, 0) << "nothing drawn";
        EXPECT_EQ(fringe, 0);
    }
}

}  // namespace
