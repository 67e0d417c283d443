/*
 * Renders tones, bells and noise bursts by adding samples to a clip that may already hold other
 * voices. Tones and noise share one envelope function and the same loop: find the first sample,
 * compute time from the sample index, then add level times envelope times source. A bell has no
 * loop of its own and is broken into several sine tones. Since samples are only ever added, voices
 * can be laid down in any order, apart from float rounding.
 */
#include "Voices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "Biquad.h"
#include "Rng.h"

namespace pb::gensounds {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Harmonics above this are left out of additive waves: well below Nyquist, so no aliasing.
constexpr double kBandLimit = 16000.0;

// Multiplies three curves: an exponential decay, a squared-sine attack and a cosine release. The
// decay runs from time zero and not from the end of the attack, so a slow attack lowers the peak:
// with attack equal to decay, the level is only e^-1, about 0.37, when the attack completes.
double Envelope(double t, double length, double attack, double decay, double release) {
    if (t < 0.0 || t >= length) return 0.0;
    double g = std::exp(-t / std::max(decay, 1e-4));
    if (attack > 0.0 && t < attack) {
        const double x = std::sin(0.5 * std::numbers::pi * t / attack);
        g *= x * x;
    }
    const double tail = length - t;
    if (release > 0.0 && tail < release) {
        g *= 0.5 - 0.5 * std::cos(std::numbers::pi * tail / release);
    }
    return g;
}

// One period of `wave` at phase p (radians), built from the harmonics that fit under the
// band limit at `freq`.
double WaveSample(Wave wave, double p, double freq) {
    if (wave == Wave::Sine) return std::sin(p);
    // At 1000 Hz this allows 16 harmonics. At least the fundamental is kept however high the
    // pitch, and below 400 Hz the loop's cap of 40 takes over.
    const int maxHarmonic = std::max(1, static_cast<int>(kBandLimit / std::max(freq, 1.0)));
    double sum = 0.0;
    for (int k = 1; k <= maxHarmonic && k <= 40; ++k) {
        switch (wave) {
            case Wave::Triangle:
                if (k % 2 == 1) {
                    // The sign alternates over the odd harmonics: plus for 1, minus for 3, plus
                    // for 5. Without it the sum would not form a triangle.
                    const double sign = (k / 2) % 2 == 0 ? 1.0 : -1.0;
                    sum += sign * std::sin(k * p) / (k * k) *
                           (8.0 / (std::numbers::pi * std::numbers::pi));
                }
                break;
            case Wave::Square:
                if (k % 2 == 1) sum += std::sin(k * p) / k * (4.0 / std::numbers::pi);
                break;
            case Wave::Saw:
                sum += ((k % 2 == 1) ? 1.0 : -1.0) * std::sin(k * p) / k * (2.0 / std::numbers::pi);
                break;
            case Wave::Sine:
                break;
        }
    }
    return sum;
}

}  // namespace

void AddTone(Clip& clip, const Tone& tone) {
    const std::size_t first = clip.IndexAt(tone.start);
    const auto count = static_cast<std::size_t>(tone.length * Clip::kRate);
    const double dt = 1.0 / Clip::kRate;
    // Phase is accumulated from the current frequency. Computing it as frequency times time would
    // make the wave jump whenever a glide or vibrato changes the pitch.
    double phase = 0.0;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) * dt;
        double f = tone.freq;
        if (tone.glideTo > 0.0) {
            const double x = std::min(1.0, t / std::max(tone.glideTime, 1e-4));
            // Equal times give equal pitch ratios: from 480 to 120 Hz, the halfway point is 240.
            // `freq` is a divisor here and must not be zero.
            f = tone.freq * std::pow(tone.glideTo / tone.freq, x);
        }
        if (tone.vibratoDepth != 0.0) {
            // The vibrato fades in so the note starts on pitch.
            const double depth = tone.vibratoDepth * std::min(1.0, t / 0.15);
            f *= std::pow(2.0, depth * std::sin(kTwoPi * tone.vibratoRate * t) / 12.0);
        }
        const double env = Envelope(t, tone.length, tone.attack, tone.decay, tone.release);
        clip.Add(first + n, tone.amp * env * WaveSample(tone.wave, phase, f));
        phase += kTwoPi * f * dt;
        // Dropping whole turns keeps the phase small and precise. Harmonics are whole multiples of
        // the phase, so the wave is unchanged.
        if (phase > kTwoPi * 64) phase = std::fmod(phase, kTwoPi);
    }
}

void AddBell(Clip& clip, const Bell& bell) {
    struct Partial {
        double ratio;
        double amp;
        double decayScale;
    };
    // Free-free bar modes for the metal; a softened harmonic series for chimes.
    static constexpr std::array<Partial, 5> kMetal{{{1.0, 1.0, 1.0},
                                                    {2.756, 0.55, 0.55},
                                                    {5.404, 0.35, 0.32},
                                                    {8.933, 0.22, 0.2},
                                                    {13.34, 0.12, 0.12}}};
    static constexpr std::array<Partial, 5> kChime{{{1.0, 1.0, 1.0},
                                                    {2.0, 0.45, 0.6},
                                                    {3.01, 0.22, 0.4},
                                                    {4.16, 0.12, 0.25},
                                                    {5.43, 0.06, 0.15}}};
    const auto& partials = bell.inharmonic ? kMetal : kChime;
    for (const Partial& p : partials) {
        const double f = bell.freq * p.ratio;
        if (f > kBandLimit) continue;
        // The fundamental keeps its full level whatever `bright` is. The upper partials are scaled
        // by 0.4 at 0, by 1.0 at 0.5 and by 1.6 at 1.
        const double weight = p.ratio == 1.0 ? 1.0 : p.amp * (0.4 + 1.2 * bell.bright);
        const double decay = bell.decay * p.decayScale;
        Tone t;
        t.start = bell.start;
        t.freq = f;
        t.amp = bell.amp * weight;
        t.attack = 0.0015;
        t.decay = decay;
        // After seven decay constants a partial is down to about 0.1%, so upper partials, which
        // decay faster, also get shorter tones and cost less to render.
        t.length = std::min(decay * 7.0, bell.decay * 7.0);
        t.release = std::min(0.03, t.length * 0.3);
        AddTone(clip, t);
    }
}

void AddNoise(Clip& clip, const Noise& noise) {
    Rng rng(noise.seed);
    const std::size_t first = clip.IndexAt(noise.start);
    const auto count = static_cast<std::size_t>(noise.length * Clip::kRate);
    const double dt = 1.0 / Clip::kRate;
    const bool sweeps = noise.freqEnd > 0.0 && noise.freqEnd != noise.freq;
    // Builds the filter chosen by the noise at a given frequency; an empty result means the noise
    // stays unfiltered.
    auto make = [&](double freq) -> std::optional<Biquad> {
        switch (noise.filter) {
            case Filter::LowPass:
                return Biquad::LowPass(Clip::kRate, freq, noise.q);
            case Filter::HighPass:
                return Biquad::HighPass(Clip::kRate, freq, noise.q);
            case Filter::BandPass:
                return Biquad::BandPass(Clip::kRate, freq, noise.q);
            case Filter::None:
                break;
        }
        return std::nullopt;
    };
    std::optional<Biquad> filter = make(noise.freq);
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) * dt;
        if (sweeps && filter && n % 32 == 0) {
            // New coefficients every 32 samples: cheap, and fine enough to be inaudible.
            const double f = noise.freq * std::pow(noise.freqEnd / noise.freq, t / noise.length);
            // Dereferencing is valid because `filter` is set only when a filter type was chosen,
            // and then `make` returns one too.
            filter->Retune(*make(f));
        }
        // One draw per sample, whatever the filter or envelope, so the raw noise depends on the
        // seed alone.
        double x = rng.Signed();
        if (filter) x = filter->Process(x);
        const double env = Envelope(t, noise.length, noise.attack, noise.decay, noise.release);
        clip.Add(first + n, noise.amp * env * x);
    }
}

}  // namespace pb::gensounds
