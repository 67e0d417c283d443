/*
 * Synthesises short game sounds in code by mixing tones, bells and noise bursts into a sample
 * buffer, with one builder function per sound. A constant table pairs each builder with a name and
 * a target peak, and Render runs the chosen builder before applying the shared finishing steps.
 * Since the last step scales to the loudest sample, amplitudes inside a builder set the balance
 * between its layers and not the final volume. Builders share no mutable state, as each makes its
 * own clip and seeds its own noise, so recipes can be rendered in any order.
 */
#include "SoundBook.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "Rng.h"
#include "Voices.h"

namespace pb::gensounds {
namespace {

// Equal-tempered pitch in Hz: note 69 is 440 and twelve steps double the frequency, so Note(81)
// gives 880 and Note(57) gives 220.
double Note(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// A short plastic or wooden knock: a band of noise for the contact and a damped tone for the
// body that rings.
void Knock(Clip& c, double at, double band, double body, double amp, std::uint64_t seed) {
    // The length is 7.5 decay constants, so the burst has faded below 0.1% of its level by the end
    // and can be cut there unheard.
    AddNoise(c, {.start = at,
                 .length = 0.03,
                 .amp = amp,
                 .decay = 0.004,
                 .release = 0.004,
                 .filter = Filter::BandPass,
                 .freq = band,
                 .q = 2.5,
                 .seed = seed});
    // Starts together with the contact noise but decays three times as slowly (12 ms against 4
    // ms), so the tone is what remains once the noise is gone.
    AddTone(c, {.start = at,
                .length = 0.06,
                .freq = body,
                .amp = amp * 0.45,
                .attack = 0.0008,
                .decay = 0.012,
                .release = 0.01});
}

// A high glint of a few milliseconds; scattered, they make glitter.
void Sparkle(Clip& c, double at, double freq, double amp, double decay) {
    // Six decay constants long with the last one spent on the release: the taper begins at e^-5,
    // under 1% of the level, so the glint ends without a click.
    AddTone(c, {.start = at,
                .length = decay * 6,
                .freq = freq,
                .amp = amp,
                .attack = 0.002,
                .decay = decay,
                .release = decay});
}

// Splits the time from `from` to `to` into `count` equal slots and puts one glint at a random
// place in each. That keeps the scatter irregular without large clumps or long holes, which fully
// random times could produce. A count of zero adds nothing.
void Glitter(Clip& c, double from, double to, int count, double lo, double hi, double amp,
             std::uint64_t seed) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        // Position as a fraction of the whole stretch. With count 10, i = 3 and a draw of 0.5, x
        // is 0.35, which between 0.44 s and 1.2 s lands at 0.706 s.
        const double x = (i + rng.Unit()) / count;
        const double at = from + (to - from) * x;
        // Later glints are quieter, so the glitter dies away instead of stopping.
        Sparkle(c, at, rng.Range(lo, hi), amp * (1.0 - 0.7 * x) * rng.Range(0.6, 1.0),
                rng.Range(0.025, 0.06));
    }
}

// The layers all start at time zero and are told apart by pitch and decay, from 7 ms for the crack
// to 40 ms for the low body, so the hit darkens as it dies away.
Clip BallHit() {
    Clip c(0.32);
    // The crack of the club face, then the ball's own short "tock" and a little body.
    AddNoise(c, {.length = 0.035,
                 .amp = 1.0,
                 .attack = 0.0004,
                 .decay = 0.007,
                 .release = 0.006,
                 .filter = Filter::HighPass,
                 .freq = 3200,
                 .q = 0.8,
                 .seed = 11});
    // Each noise layer needs its own seed. Two bursts with the same seed and start would filter
    // the same random samples and so would not be independent layers.
    AddNoise(c, {.length = 0.06,
                 .amp = 0.7,
                 .attack = 0.0005,
                 .decay = 0.014,
                 .release = 0.01,
                 .filter = Filter::BandPass,
                 .freq = 1900,
                 .q = 1.6,
                 .seed = 12});
    // The pitch falls from 1350 to 980 Hz in the first 60 ms and then stays at 980 for the rest of
    // the note.
    AddTone(c, {.length = 0.12,
                .freq = 1350,
                .amp = 0.55,
                .attack = 0.0005,
                .decay = 0.028,
                .glideTo = 980,
                .glideTime = 0.06});
    // No release is given, so the default of 20 ms applies: the taper starts at 30 ms, where three
    // decay constants have already brought the tone to about 5%.
    AddTone(c, {.length = 0.05, .freq = 3100, .amp = 0.2, .attack = 0.0005, .decay = 0.01});
    AddTone(c, {.length = 0.2,
                .freq = 210,
                .amp = 0.22,
                .attack = 0.001,
                .decay = 0.04,
                .glideTo = 130,
                .glideTime = 0.08});
    // The crack peaks far above the tock; rounding it off lets the whole hit sound louder.
    c.Saturate(2.5f);
    // Saturation has to come after the layers are summed and before Render normalises. Unlike
    // scaling, tanh depends on the absolute level, so raising all the amplitudes above by the same
    // factor would change the character of this sound.
    return c;
}

// Shared body of the landing variants: `freq` tunes the thud, `noiseCut` sets how dull the impact
// noise is, and `grit` is the level of the brushing layer. The function uses both `seed` and `seed
// + 1`.
Clip Bounce(double freq, double noiseCut, double grit, std::uint64_t seed) {
    Clip c(0.26);
    // The thud sinks to 58% of its starting pitch within 90 ms, so 128 Hz ends near 74 Hz.
    AddTone(c, {.length = 0.22,
                .freq = freq,
                .amp = 1.0,
                .attack = 0.002,
                .decay = 0.055,
                .release = 0.05,
                .glideTo = freq * 0.58,
                .glideTime = 0.09});
    AddNoise(c, {.length = 0.1,
                 .amp = 0.6,
                 .attack = 0.001,
                 .decay = 0.022,
                 .release = 0.03,
                 .filter = Filter::LowPass,
                 .freq = noiseCut,
                 .q = 0.7,
                 .seed = seed});
    // Grass and grit brushing the ball.
    AddNoise(c, {.start = 0.004,
                 .length = 0.07,
                 .amp = grit,
                 .attack = 0.002,
                 .decay = 0.02,
                 .release = 0.02,
                 .filter = Filter::BandPass,
                 .freq = 2600,
                 .q = 0.9,
                 .seed = seed + 1});
    return c;
}

// Seeds are two apart because each bounce consumes two. With 21 and 22, the grit of one variant
// would be made from the same random samples as the impact of the next.
Clip Bounce1() { return Bounce(128, 650, 0.12, 21); }
Clip Bounce2() { return Bounce(146, 800, 0.16, 23); }
Clip Bounce3() { return Bounce(112, 520, 0.09, 25); }

// A very short high click marks the contact, two bells carry the ring, and a low tone adds the
// thump underneath.
Clip FlagHit() {
    Clip c(1.1);
    AddNoise(c, {.length = 0.02,
                 .amp = 0.5,
                 .attack = 0.0004,
                 .decay = 0.003,
                 .release = 0.004,
                 .filter = Filter::HighPass,
                 .freq = 4500,
                 .q = 0.7,
                 .seed = 31});
    // The fifth metal partial would lie at 1480 * 13.34, about 19.7 kHz, which is over the band
    // limit, so AddBell leaves it out and four partials sound. The 9 Hz between this fundamental
    // and that of the next bell makes the pair beat nine times a second.
    AddBell(c, {.freq = 1480, .amp = 0.8, .decay = 0.32, .bright = 0.65, .inharmonic = true});
    // A second, slightly detuned mode makes the pole shimmer as real metal does.
    AddBell(c, {.freq = 1489, .amp = 0.35, .decay = 0.26, .bright = 0.3, .inharmonic = true});
    // Its decay of 60 ms is far shorter than the bells' own, so it weighs on the impact only and
    // leaves the ring clear.
    AddTone(c, {.length = 0.3, .freq = 520, .amp = 0.18, .decay = 0.06});
    return c;
}

Clip ChipIn() {
    Clip c(1.3);
    // A C major chord climbing through two octaves. The six notes start 60 ms apart, the last at
    // 0.30 s, so the separate top note at 0.36 s falls on the next step of the same grid; change
    // the spacing and that start time together.
    static constexpr std::array<int, 6> kArp{84, 88, 91, 96, 100, 103};
    for (std::size_t i = 0; i < kArp.size(); ++i) {
        const double at = 0.06 * static_cast<double>(i);
        // The level climbs with the pitch, from 0.55 for the first note to 0.80 for the sixth, so
        // the run builds towards its top.
        AddBell(c, {.start = at,
                    .freq = Note(kArp[i]),
                    .amp = 0.55 + 0.05 * i,
                    .decay = 0.22,
                    .bright = 0.45});
    }
    // The top note rings on, with glitter around it.
    AddBell(c, {.start = 0.36, .freq = Note(108), .amp = 0.35, .decay = 0.35, .bright = 0.2});
    // Glints start before 0.95 s and last at most 0.36 s (six times the longest decay of 0.06).
    // The latest may just pass the 1.3 s end, where Add drops the excess, well inside Render's
    // fade-out.
    Glitter(c, 0.08, 0.95, 18, 3200, 7200, 0.18, 33);
    return c;
}

Clip HoleIn() {
    Clip c(1.6);
    // The ball rattles round the cup: knocks closing up and fading.
    static constexpr std::array<double, 5> kRattle{0.0, 0.075, 0.13, 0.17, 0.195};
    // The gaps between knocks shrink from 75 to 55, 40 and 25 ms, as with a ball settling into a
    // smaller and smaller space.
    for (std::size_t i = 0; i < kRattle.size(); ++i) {
        // Each knock has 72% of the level of the one before: 0.9, 0.65, 0.47, 0.34 and 0.24.
        const double amp = 0.9 * std::pow(0.72, static_cast<double>(i));
        // The contact noise rises from 2300 to 2940 Hz while the body falls from 820 to 720 Hz.
        // `i` is unsigned, so `820 - 25 * i` must not go below zero; it would wrap to a huge
        // frequency from the 34th knock on.
        Knock(c, kRattle[i], 2300 + 160 * i, 820 - 25 * i, amp, 41 + i);
    }
    // A cheerful rising chime ending on a major chord.
    AddBell(c, {.start = 0.25, .freq = Note(79), .amp = 0.45, .decay = 0.16});
    AddBell(c, {.start = 0.33, .freq = Note(84), .amp = 0.5, .decay = 0.16});
    // The chord notes start together, so their amplitudes can add up to 1.26. Add does not clamp
    // the float samples, and Normalise brings the sum back into range later.
    for (int midi : {88, 91, 96}) {
        AddBell(c, {.start = 0.42, .freq = Note(midi), .amp = 0.42, .decay = 0.42, .bright = 0.4});
    }
    Glitter(c, 0.44, 1.2, 10, 3500, 6500, 0.1, 47);
    return c;
}

// Both steps are played by the same pair of layers, so a step differs only in its time, pitch,
// length and decay.
Clip Coin() {
    Clip c(0.55);
    // The classic two steps: a short B, then a ringing E a fourth above.
    struct Step {
        // Start and length are in seconds. The first step ends at 0.075 and the second starts at
        // 0.07, so the release of one runs into the attack of the other and leaves no gap.
        double at;
        int midi;
        double length;
        double decay;
    };
    for (const Step& s : {Step{0.0, 83, 0.075, 0.2}, Step{0.07, 88, 0.37, 0.12}}) {
        // The square wave supplies the bright overtones of the step.
        AddTone(c, {.start = s.at,
                    .length = s.length,
                    .freq = Note(s.midi),
                    .amp = 0.5,
                    .attack = 0.002,
                    .decay = s.decay,
                    .release = 0.012,
                    .wave = Wave::Square});
        // A sine at the same pitch and start strengthens the fundamental. Both layers begin at
        // phase zero and keep the same frequency, so they add up and never cancel.
        AddTone(c, {.start = s.at,
                    .length = s.length,
                    .freq = Note(s.midi),
                    .amp = 0.45,
                    .attack = 0.002,
                    .decay = s.decay,
                    .release = 0.012});
    }
    // Note 100 is an octave above the second step and starts with it, which gives the ringing note
    // a metallic edge.
    AddBell(c, {.start = 0.07, .freq = Note(100), .amp = 0.15, .decay = 0.08});
    return c;
}

// Three separate notes lead into a long final one, each step a semitone lower than the last.
Clip GameOver() {
    Clip c(1.6);
    // The notes start every 0.27 s and last 0.26 s, so a 10 ms gap separates them. The final step,
    // note 64, continues the pattern: it starts at 3 * 0.27 = 0.81 s.
    static constexpr std::array<int, 3> kSteps{67, 66, 65};
    for (std::size_t i = 0; i < kSteps.size(); ++i) {
        const double at = 0.27 * static_cast<double>(i);
        AddTone(c, {.start = at,
                    .length = 0.26,
                    .freq = Note(kSteps[i]),
                    .amp = 0.6,
                    .attack = 0.012,
                    .decay = 0.5,
                    .release = 0.05,
                    .wave = Wave::Triangle});
        // Twelve notes lower is half the frequency, so this is a quiet sine bass an octave under
        // the lead.
        AddTone(c, {.start = at,
                    .length = 0.26,
                    .freq = Note(kSteps[i] - 12),
                    .amp = 0.25,
                    .attack = 0.012,
                    .decay = 0.5,
                    .release = 0.05});
    }
    // The last step sags and wobbles.
    AddTone(c, {.start = 0.81,
                .length = 0.78,
                .freq = Note(64),
                .amp = 0.65,
                .attack = 0.015,
                .decay = 0.7,
                .release = 0.25,
                .wave = Wave::Triangle,
                .glideTo = Note(63) * 0.99,
                .glideTime = 0.7,
                .vibratoDepth = 0.35,
                .vibratoRate = 6.0});
    // The bass glides by the same ratio and over the same time as the lead, so it stays an octave
    // below while both sag. It has no vibrato, which leaves a steady floor under the wobble;
    // change the glide in both places.
    AddTone(c, {.start = 0.81,
                .length = 0.78,
                .freq = Note(52),
                .amp = 0.28,
                .attack = 0.015,
                .decay = 0.7,
                .release = 0.25,
                .glideTo = Note(51) * 0.99,
                .glideTime = 0.7});
    return c;
}

// With only 70 ms of clip, Render's fade-out is a quarter of the length, 17.5 ms, and not the
// usual 0.12 s.
Clip Click() {
    Clip c(0.07);
    // The pitch drop is over after 12 ms, while the tone is still at about 18% of its level, so it
    // is heard as a snap and not as a slide.
    AddTone(c, {.length = 0.05,
                .freq = 1900,
                .amp = 0.7,
                .attack = 0.0006,
                .decay = 0.007,
                .release = 0.01,
                .glideTo = 1250,
                .glideTime = 0.012});
    AddNoise(c, {.length = 0.02,
                 .amp = 0.5,
                 .attack = 0.0004,
                 .decay = 0.0025,
                 .release = 0.005,
                 .filter = Filter::BandPass,
                 .freq = 3800,
                 .q = 1.4,
                 .seed = 61});
    return c;
}

// The second beat is over by 0.542 s, long before Render's fade-out begins at 0.88 s, so the fade
// does not touch either beat.
Clip ClockTick() {
    // Exactly one second: a tick and a lower tock, so looping it keeps a steady beat.
    Clip c(1.0);
    struct Beat {
        double at;
        double band;
        double body;
        std::uint64_t seed;
    };
    // The beats are exactly 0.5 s apart, and from 0.502 round the loop to 0.002 is 0.5 s again.
    // The 2 ms offset keeps the first attack clear of Render's 0.5 ms fade-in; moving one beat
    // means moving the other.
    for (const Beat& b : {Beat{0.002, 4300, 2150, 71}, Beat{0.502, 3100, 1560, 73}}) {
        AddNoise(c, {.start = b.at,
                     .length = 0.025,
                     .amp = 0.8,
                     .attack = 0.0005,
                     .decay = 0.004,
                     .release = 0.004,
                     .filter = Filter::BandPass,
                     .freq = b.band,
                     .q = 3.5,
                     .seed = b.seed});
        // The body sits about an octave below the centre of the noise band, 2150 under 4300 Hz, so
        // tick and tock keep the same colour at different heights.
        AddTone(c, {.start = b.at,
                    .length = 0.04,
                    .freq = b.body,
                    .amp = 0.45,
                    .attack = 0.0006,
                    .decay = 0.0065,
                    .release = 0.01});
    }
    return c;
}

// The two clacks are 105 ms apart, and the whir fills the space between them.
Clip CameraShutter() {
    Clip c(0.36);
    // Mirror up, a short whir, shutter down.
    AddNoise(c, {.length = 0.04,
                 .amp = 1.0,
                 .attack = 0.0005,
                 .decay = 0.009,
                 .release = 0.01,
                 .filter = Filter::BandPass,
                 .freq = 2600,
                 .q = 1.2,
                 .seed = 81});
    AddNoise(c, {.length = 0.015,
                 .amp = 0.5,
                 .attack = 0.0003,
                 .decay = 0.003,
                 .release = 0.003,
                 .filter = Filter::HighPass,
                 .freq = 5500,
                 .q = 0.7,
                 .seed = 82});
    // Runs from 0.012 to 0.102 s and so ends just before the second clack at 0.105. The band
    // slides from 1300 down to 900 Hz over the burst, like a small motor slowing.
    AddNoise(c, {.start = 0.012,
                 .length = 0.09,
                 .amp = 0.22,
                 .attack = 0.01,
                 .decay = 0.06,
                 .release = 0.03,
                 .filter = Filter::BandPass,
                 .freq = 1300,
                 .freqEnd = 900,
                 .q = 3.0,
                 .seed = 83});
    AddNoise(c, {.start = 0.105,
                 .length = 0.05,
                 .amp = 0.9,
                 .attack = 0.0005,
                 .decay = 0.011,
                 .release = 0.012,
                 .filter = Filter::BandPass,
                 .freq = 1800,
                 .q = 1.2,
                 .seed = 84});
    // Starts with the noise burst above and gives the second clack a low thump that the first does
    // not have.
    AddTone(c, {.start = 0.105,
                .length = 0.06,
                .freq = 320,
                .amp = 0.35,
                .attack = 0.001,
                .decay = 0.015,
                .release = 0.02});
    return c;
}

// One coin landing on others: a bright chime and the clink of metal on metal.
void CoinClink(Clip& c, double at, double freq, double amp, std::uint64_t seed) {
    // A `bright` of 0.7 multiplies the upper partials by 0.4 + 1.2 * 0.7 = 1.24, so they come out
    // 24% stronger than in AddBell's chime table.
    AddBell(c, {.start = at, .freq = freq, .amp = amp, .decay = 0.11, .bright = 0.7});
    AddNoise(c, {.start = at,
                 .length = 0.012,
                 .amp = amp * 0.35,
                 .attack = 0.0003,
                 .decay = 0.0025,
                 .release = 0.003,
                 .filter = Filter::HighPass,
                 .freq = 6000,
                 .q = 0.7,
                 .seed = seed});
}

// Eleven clinks at random pitches, levels and gaps. A late one can still be ringing when the
// buffer ends; Add drops the rest and Render's fade-out hides the cut.
Clip CoinsReward() {
    Clip c(1.35);
    static constexpr std::array<int, 5> kPentatonic{88, 91, 93, 95, 98};
    // One generator serves the pitch, level and gap of each clink, in that order. An extra draw
    // anywhere in the loop changes everything that follows it.
    Rng rng(91);
    double at = 0.0;
    for (int i = 0; i < 11; ++i) {
        // Unit stays below 1, so the product stays below 5 and the index cannot pass the end. A
        // draw of 0.62 gives 3.1, which truncates to index 3, note 95.
        const auto pick = static_cast<std::size_t>(rng.Unit() * kPentatonic.size());
        CoinClink(c, at, Note(kPentatonic[pick]), rng.Range(0.55, 0.9), 100 + i);
        // Ten gaps precede the last clink, so it starts between 0.55 and 1.1 s.
        at += rng.Range(0.055, 0.11);
    }
    return c;
}

Clip Collect() {
    Clip c(0.9);
    // A G major chord climbing in 45 ms steps. Each note lasts 120 ms, so up to three overlap and
    // the run sounds joined.
    static constexpr std::array<int, 4> kRise{79, 83, 86, 91};
    for (std::size_t i = 0; i < kRise.size(); ++i) {
        AddTone(c, {.start = 0.045 * i,
                    .length = 0.12,
                    .freq = Note(kRise[i]),
                    .amp = 0.45,
                    .attack = 0.002,
                    .decay = 0.05,
                    .release = 0.02,
                    .wave = Wave::Triangle});
    }
    // The bells enter at 0.18 s, the next step after the last note at 0.135 s, and this one
    // repeats that note's pitch so the run lands on a ring.
    AddBell(c, {.start = 0.18, .freq = Note(91), .amp = 0.6, .decay = 0.22, .bright = 0.5});
    AddBell(c, {.start = 0.18, .freq = Note(98), .amp = 0.3, .decay = 0.18, .bright = 0.3});
    Glitter(c, 0.2, 0.7, 9, 4000, 7500, 0.14, 111);
    return c;
}

Clip GiftOpen() {
    Clip c(1.25);
    // The pop of the lid, then a rising breath of air and a shimmer of glitter.
    AddTone(c, {.length = 0.12,
                .freq = 480,
                .amp = 0.9,
                .attack = 0.001,
                .decay = 0.04,
                .release = 0.03,
                .glideTo = 120,
                .glideTime = 0.06});
    AddNoise(c, {.length = 0.05,
                 .amp = 0.6,
                 .attack = 0.0005,
                 .decay = 0.012,
                 .release = 0.01,
                 .filter = Filter::LowPass,
                 .freq = 1800,
                 .q = 0.8,
                 .seed = 121});
    // The long attack of 0.25 s makes the air swell up behind the pop. The sweep is exponential,
    // so halfway through the band is centred near 3240 Hz and not at the arithmetic middle, 4250.
    AddNoise(c, {.start = 0.04,
                 .length = 0.6,
                 .amp = 0.12,
                 .attack = 0.25,
                 .decay = 0.5,
                 .release = 0.2,
                 .filter = Filter::BandPass,
                 .freq = 1500,
                 .freqEnd = 7000,
                 .q = 2.0,
                 .seed = 122});
    Glitter(c, 0.07, 1.0, 24, 2600, 7000, 0.22, 123);
    // Start times follow the pitch intervals: note 96 enters at 0.12 s, 100 at about 0.177 s and
    // 103 at 0.22 s.
    for (int midi : {96, 100, 103}) {
        AddBell(c, {.start = 0.12 + 0.05 * (midi - 96) / 3.5,
                    .freq = Note(midi),
                    .amp = 0.22,
                    .decay = 0.3,
                    .bright = 0.3});
    }
    return c;
}

Clip ThemeBuy() {
    Clip c(1.25);
    // Drawer clunk and rattle, then the two-bell "ka-ching".
    AddNoise(c, {.length = 0.07,
                 .amp = 0.7,
                 .attack = 0.0008,
                 .decay = 0.025,
                 .release = 0.02,
                 .filter = Filter::LowPass,
                 .freq = 950,
                 .q = 0.9,
                 .seed = 131});
    // A low tone that sinks from 170 to 115 Hz gives the clunk its weight under the muffled noise.
    AddTone(c, {.length = 0.1,
                .freq = 170,
                .amp = 0.45,
                .attack = 0.001,
                .decay = 0.035,
                .release = 0.03,
                .glideTo = 115,
                .glideTime = 0.05});
    AddNoise(c, {.start = 0.03,
                 .length = 0.09,
                 .amp = 0.22,
                 .attack = 0.003,
                 .decay = 0.03,
                 .release = 0.03,
                 .filter = Filter::BandPass,
                 .freq = 3200,
                 .q = 2.0,
                 .seed = 132});
    // The two clinks and the bells that follow start at 0.05, 0.085 and 0.12 s, an even 35 ms
    // apart, so the rattle leads straight into the ring.
    CoinClink(c, 0.05, Note(95), 0.35, 133);
    CoinClink(c, 0.085, Note(91), 0.3, 134);
    // Both bells start at the same moment, a major third apart, and the slightly longer decay lets
    // the lower one finish last.
    AddBell(c, {.start = 0.12, .freq = Note(96), .amp = 0.7, .decay = 0.42, .bright = 0.55});
    AddBell(c, {.start = 0.12, .freq = Note(100), .amp = 0.5, .decay = 0.38, .bright = 0.4});
    return c;
}

Clip ThemeSelect() {
    Clip c(0.4);
    // Each of the two steps is a pair of layers: a strong sine and a faint partner that colours
    // it.
    AddTone(c, {.length = 0.14,
                .freq = Note(76),
                .amp = 0.55,
                .attack = 0.004,
                .decay = 0.09,
                .release = 0.04});
    AddTone(c, {.length = 0.14,
                .freq = Note(76),
                .amp = 0.18,
                .attack = 0.004,
                .decay = 0.09,
                .release = 0.04,
                .wave = Wave::Triangle});
    // The second step is five semitones higher and starts at 0.075 s, while the first still sounds
    // until 0.14 s, so the two blend.
    AddTone(c, {.start = 0.075,
                .length = 0.3,
                .freq = Note(81),
                .amp = 0.65,
                .attack = 0.004,
                .decay = 0.11,
                .release = 0.08});
    // An octave above the main note and shorter in decay, so it brightens the start and leaves a
    // plain sine behind.
    AddTone(c, {.start = 0.075,
                .length = 0.3,
                .freq = Note(93),
                .amp = 0.12,
                .attack = 0.004,
                .decay = 0.07,
                .release = 0.08});
    return c;
}

Clip NotAvailable() {
    Clip c(0.42);
    // Two dull low steps down: a polite "no".
    struct Step {
        double at;
        int midi;
        double length;
    };
    // Drops four semitones, from 220 Hz to about 175 Hz. The first note ends at 0.13 s and the
    // second starts at 0.14, so they are heard as two separate steps.
    for (const Step& s : {Step{0.0, 57, 0.13}, Step{0.14, 53, 0.26}}) {
        AddTone(c, {.start = s.at,
                    .length = s.length,
                    .freq = Note(s.midi),
                    .amp = 0.6,
                    .attack = 0.004,
                    .decay = 0.25,
                    .release = 0.04,
                    .wave = Wave::Triangle});
        // The triangle has odd harmonics only; a quiet saw adds the even ones and makes the note
        // rougher.
        AddTone(c, {.start = s.at,
                    .length = s.length,
                    .freq = Note(s.midi),
                    .amp = 0.18,
                    .attack = 0.004,
                    .decay = 0.2,
                    .release = 0.04,
                    .wave = Wave::Saw});
    }
    return c;
}

// To add a sound, write a builder and add a row here; the array works out its own size. Render
// calls the builder pointer without a check, so each row needs one.
constexpr std::array kBook{
    SoundRecipe{"ball_hit", "the club striking the ball", 0.89f, &BallHit},
    SoundRecipe{"bounce", "the ball landing on the course", 0.85f, &Bounce1},
    SoundRecipe{"bounce_2", "a slightly brighter landing (alternative)", 0.85f, &Bounce2},
    SoundRecipe{"bounce_3", "a softer, duller landing (alternative)", 0.85f, &Bounce3},
    SoundRecipe{"flag_hit", "the ball hitting the flag pole", 0.8f, &FlagHit},
    SoundRecipe{"chip_in", "holing out without touching the ground (chip-in bonus)", 0.85f,
                &ChipIn},
    SoundRecipe{"hole_in", "holing out after touching the ground", 0.85f, &HoleIn},
    SoundRecipe{"coin", "a coin collected in flight", 0.8f, &Coin},
    SoundRecipe{"game_over", "the run ending by out of bounds or time up", 0.85f, &GameOver},
    SoundRecipe{"click", "every menu button", 0.7f, &Click},
    SoundRecipe{"clock_tick", "the shot clock running low (one-second loop)", 0.6f, &ClockTick},
    SoundRecipe{"camera_shutter", "the screenshot taken for sharing", 0.8f, &CameraShutter},
    SoundRecipe{"coins_reward", "the gift bursting open into coins", 0.85f, &CoinsReward},
    SoundRecipe{"collect", "the collect button of the coin reward", 0.85f, &Collect},
    SoundRecipe{"gift_open", "the gift box popping open", 0.85f, &GiftOpen},
    SoundRecipe{"theme_buy", "a theme bought in the shop", 0.85f, &ThemeBuy},
    SoundRecipe{"theme_select", "an owned theme selected in the shop", 0.75f, &ThemeSelect},
    SoundRecipe{"not_available", "a locked theme that costs more than the balance", 0.75f,
                &NotAvailable},
};

}  // namespace

// The table has static storage, so the returned span stays valid for the whole run.
std::span<const SoundRecipe> SoundBook() { return kBook; }

// The order of the steps matters. The high-pass can shift the edges away from zero, so the fades
// come after it, and both change the peak, so normalising comes last; scaling leaves the zero
// edges at zero. The fade-out is a quarter of the clip up to 0.12 s, a limit reached by clips of
// 0.48 s or longer.
Clip Render(const SoundRecipe& recipe) {
    Clip clip = recipe.build();
    clip.RemoveDc();
    // A long fade-out lets a clip that ends while still ringing die away instead of stopping.
    clip.FadeEdges(0.0005, std::min(0.12, clip.Duration() * 0.25));
    clip.Normalise(recipe.peak);
    return clip;
}

}  // namespace pb::gensounds
