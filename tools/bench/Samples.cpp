/*
 * Computes summary figures from the stored values, giving 0 for an empty list. Percentile sorts a
 * copy, so the values keep the order in which they were added and At still matches it.
 */
#include "Samples.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace pb::bench {

double Samples::Min() const {
    return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end());
}

double Samples::Max() const {
    return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end());
}

double Samples::Sum() const { return std::accumulate(values_.begin(), values_.end(), 0.0); }

int Samples::CountAbove(double value) const {
    return static_cast<int>(
        std::count_if(values_.begin(), values_.end(), [value](double v) { return v > value; }));
}

double Samples::Mean() const { return values_.empty() ? 0 : Sum() / Count(); }

double Samples::Percentile(double fraction) const {
    if (values_.empty()) return 0;
    std::vector<double> sorted = values_;
    std::sort(sorted.begin(), sorted.end());
    // Ranks count from 1: the median of 5 samples has rank 3 and index 2, that of 4 samples rank
    // 2, the lower middle one.
    double rank = std::ceil(fraction * static_cast<double>(sorted.size()));
    size_t index = rank < 1 ? 0 : static_cast<size_t>(rank) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace pb::bench
