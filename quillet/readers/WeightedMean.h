#pragma once

#include <span>

namespace quillet {

/// A weighted mean: the sum of weight x value over the sum of the weights, each sum added up
/// in order.
struct TWeightedMean {
  enum class TOutcome {
    kValue,            ///< `value` holds the mean
    kZeroWeights,      ///< the weights add up to zero
    kWeightsOverflow,  ///< the weights add up to more than a double holds
    kOverflow,         ///< the mean itself lies beyond the range of a double
  };
  TOutcome outcome = TOutcome::kValue;
  double value = 0.0;
  /// The sum of the weights (infinite when it overflows), for the readers' own checks.
  double weight_sum = 0.0;
};

/// The weighted mean of `values` with `weights`, of the same size. When the plain sums
/// overflow (weights or values near the largest double), the weights are first scaled so that
/// the largest is below 1, which is exact, and the mean is formed from each weight's share
/// of their sum; the mean is then right whenever it and the sum of the weights are doubles.
TWeightedMean WeightedMean(std::span<const double> weights, std::span<const double> values);

}  // namespace quillet
