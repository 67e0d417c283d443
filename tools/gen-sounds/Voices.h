#pragma once
// The instruments the clips are built from: enveloped tones (band-limited, additive, so
// nothing aliases), bells with inharmonic partials, and filtered noise bursts.

#include <cstdint>

#include "Clip.h"

namespace pb::gensounds {

enum class Wave { Sine, Triangle, Square, Saw };

/// One note. The envelope rises over `attack` (a smooth curve, so no step), decays
/// exponentially with time constant `decay`, and is tapered to zero over `release` at the
/// end of `length`.
struct Tone {
    double start = 0.0;
    double length = 0.3;
    double freq = 440.0;
    double amp = 1.0;
    double attack = 0.003;
    double decay = 0.15;
    double release = 0.02;
    Wave wave = Wave::Sine;
    /// When non-zero, the pitch glides exponentially from `freq` to `glideTo` over
    /// `glideTime` seconds.
    double glideTo = 0.0;
    double glideTime = 0.05;
    /// Vibrato depth in semitones and rate in Hz.
    double vibratoDepth = 0.0;
    double vibratoRate = 5.5;
};

void AddTone(Clip& clip, const Tone& tone);

/// A struck metal or glass body: partials at fixed ratios of `freq`, the upper ones quieter
/// and shorter. `bright` (0..1) shifts weight to the upper partials.
struct Bell {
    double start = 0.0;
    double freq = 1000.0;
    double amp = 1.0;
    double decay = 0.4;
    double bright = 0.5;
    /// Metal rods ring inharmonically; chimes used for cheerful jingles are near-harmonic.
    bool inharmonic = false;
};

void AddBell(Clip& clip, const Bell& bell);

enum class Filter { None, LowPass, HighPass, BandPass };

/// White noise through one filter, with the same envelope shape as a tone. With
/// `freqEnd` set the filter sweeps exponentially from `freq` to `freqEnd` over the burst.
struct Noise {
    double start = 0.0;
    double length = 0.05;
    double amp = 1.0;
    double attack = 0.001;
    double decay = 0.02;
    double release = 0.005;
    Filter filter = Filter::None;
    double freq = 2000.0;
    double freqEnd = 0.0;
    double q = 0.7;
    std::uint64_t seed = 1;
};

void AddNoise(Clip& clip, const Noise& noise);

}  // namespace pb::gensounds
