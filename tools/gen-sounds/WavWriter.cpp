/*
 * Builds the complete WAV image in memory, header first and samples after, then writes it to disk
 * in one go. The Put helpers append to one byte vector, so the order of the calls in WriteWav is
 * the file's layout. Numbers go out low byte first whatever the machine's own byte order, as RIFF
 * requires.
 */
#include "WavWriter.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <vector>

namespace pb::gensounds {
namespace {

void PutU16(std::vector<unsigned char>& out, std::uint16_t v) {
    out.push_back(static_cast<unsigned char>(v & 0xff));
    out.push_back(static_cast<unsigned char>(v >> 8));
}

void PutU32(std::vector<unsigned char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}

// Taking an array of five fits a four-character literal; its terminating zero is left out.
void PutTag(std::vector<unsigned char>& out, const char (&tag)[5]) {
    out.insert(out.end(), tag, tag + 4);
}

std::int16_t ToPcm(float s) {
    if (!(s > -1.0f)) s = -1.0f;  // also catches NaN
    if (s > 1.0f) s = 1.0f;
    // 0.5 gives 16383.5, which rounds to 16384; -1 gives -32767, so -32768 never occurs.
    return static_cast<std::int16_t>(std::lround(s * 32767.0f));
}

}  // namespace

std::string WriteWav(const std::string& path, std::span<const float> samples, int sampleRate) {
    constexpr std::uint16_t kChannels = 1;
    constexpr std::uint16_t kBits = 16;
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));

    std::vector<unsigned char> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size excludes its own tag and size field: 44 + dataBytes - 8.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1);  // PCM
    PutU16(out, kChannels);
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * kChannels * kBits / 8);
    PutU16(out, kChannels * kBits / 8);
    PutU16(out, kBits);
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : samples) PutU16(out, static_cast<std::uint16_t>(ToPcm(s)));

    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return "cannot open " + path + " for writing";
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // Closing flushes buffered bytes, so the check below also catches a late write error.
    file.close();
    if (!file) return "cannot write " + path;
    return {};
}

}  // namespace pb::gensounds
