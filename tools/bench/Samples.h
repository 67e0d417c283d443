#pragma once
// A list of measured values and their summary figures.

#include <cstddef>
#include <vector>

namespace pb::bench {

class Samples {
  public:
    void Add(double value) { values_.push_back(value); }
    void Reserve(int count) { values_.reserve(static_cast<std::size_t>(count)); }
    int Count() const { return static_cast<int>(values_.size()); }
    /// The `index`th value added.
    double At(int index) const { return values_[static_cast<std::size_t>(index)]; }
    bool Empty() const { return values_.empty(); }

    double Min() const;
    double Max() const;
    double Mean() const;
    double Sum() const;
    /// Samples greater than `value`.
    int CountAbove(double value) const;
    /// The value below which `fraction` (0 to 1) of the samples lie (nearest rank).
    double Percentile(double fraction) const;
    double Median() const { return Percentile(0.5); }

  private:
    std::vector<double> values_;
};

}  // namespace pb::bench
