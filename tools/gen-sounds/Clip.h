#pragma once
// A mono sample buffer that voices are mixed into, with the finishing steps every clip gets
// (DC removal, edge fades, peak normalising) and the measurements the tool reports.

#include <cstddef>
#include <vector>

namespace pb::gensounds {

class Clip {
  public:
    static constexpr int kRate = 44100;

    explicit Clip(double seconds);

    double Duration() const { return static_cast<double>(samples_.size()) / kRate; }
    const std::vector<float>& Samples() const { return samples_; }
    std::size_t IndexAt(double seconds) const;

    /// Adds `value` to the sample at index `i`; out-of-range indices are ignored, so voices
    /// that run past the end are cut rather than written out of bounds.
    void Add(std::size_t i, double value) {
        if (i < samples_.size()) samples_[i] += static_cast<float>(value);
    }

    /// Removes any DC offset with a gentle high-pass (20 Hz), run forwards.
    void RemoveDc();
    /// Raised-cosine fades over the first and last stretch, so the clip starts and ends at
    /// zero even when cut mid-voice.
    void FadeEdges(double inSeconds, double outSeconds);
    /// Soft-clips with tanh: transients are rounded off, so after normalising the body of
    /// the sound is louder. `drive` 1 is gentle; larger values compress harder.
    void Saturate(float drive);
    /// Scales the clip so its largest absolute sample is `peak` (a silent clip is left alone).
    void Normalise(float peak);

    float Peak() const;
    float Rms() const;

  private:
    std::vector<float> samples_;
};

}  // namespace pb::gensounds
