/*
 * Forms the mean from plain running sums and keeps that result when both it and the weight sum are
 * finite. Otherwise the weights go through a second, scaled pass that yields the mean or an
 * outcome saying why there is none.
 */
#include "quillet/readers/WeightedMean.h"

#include <cmath>
#include <cstddef>

namespace quillet {

TWeightedMean WeightedMean(std::span<const double> weights, std::span<const double> values) {
  using TOutcome = TWeightedMean::TOutcome;
  double weight_sum = 0.0;
  double product_sum = 0.0;
  double largest_weight = 0.0;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    weight_sum += weights[i];
    product_sum += weights[i] * values[i];
    largest_weight = std::fmax(largest_weight, std::fabs(weights[i]));
  }
  TWeightedMean mean;
  mean.weight_sum = weight_sum;
  // Empty input also ends here, since the sum then stays 0.
  if (weight_sum == 0.0) {
    mean.outcome = TOutcome::kZeroWeights;
    return mean;
  }
  mean.value = product_sum / weight_sum;
  if (std::isfinite(weight_sum) && std::isfinite(mean.value)) return mean;

  // Scaled by a power of two, the weights lose no digit, and their sum cannot overflow.
  int exponent = 0;
  std::frexp(largest_weight, &exponent);
  double scaled_sum = 0.0;
  for (double weight : weights) scaled_sum += std::ldexp(weight, -exponent);
  mean.weight_sum = std::ldexp(scaled_sum, exponent);
  if (scaled_sum == 0.0) {
    mean.outcome = TOutcome::kZeroWeights;
    return mean;
  }
  if (!std::isfinite(mean.weight_sum)) {
    mean.outcome = TOutcome::kWeightsOverflow;
    return mean;
  }
  double sum = 0.0;
  // Dividing before multiplying avoids the large products: weights 4 and 4 with values 1e308
  // overflow in the plain sums, but here exponent is 3, scaled_sum is 1 and each share is 0.5,
  // giving 1e308.
  for (std::size_t i = 0; i < weights.size(); ++i) sum += std::ldexp(weights[i], -exponent) / scaled_sum * values[i];
  mean.value = sum;
  if (!std::isfinite(sum)) mean.outcome = TOutcome::kOverflow;
  return mean;
}

}  // namespace quillet
