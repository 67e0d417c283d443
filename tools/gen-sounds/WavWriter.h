#pragma once
// Writes 16-bit PCM mono RIFF/WAVE files: the format every platform's mixer loads without a
// decoder.

#include <span>
#include <string>

namespace pb::gensounds {

/// Writes `samples` (floats in -1..1; values outside are clamped) as a 16-bit mono WAV at
/// `sampleRate`. Returns an empty string on success, else a message naming the file.
std::string WriteWav(const std::string& path, std::span<const float> samples, int sampleRate);

}  // namespace pb::gensounds
