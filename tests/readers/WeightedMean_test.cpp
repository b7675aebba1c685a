/*
 * Checks what WeightedMean reports for ordinary input and for weights, products and sums near or
 * past the range of a double. A table pairs each input with an outcome, and a second test demands
 * exact equality with the two plain sums.
 */
#include "quillet/readers/WeightedMean.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace quillet {
namespace {

using TOutcome = TWeightedMean::TOutcome;

TEST(WeightedMean, PlainSumsAndScaledWeights) {
  const double largest = std::numeric_limits<double>::max();
  struct Case {
    const char* name;
    std::vector<double> weights;
    std::vector<double> values;
    TOutcome outcome;
    double value;
  };
  // The first row gives (1*2 + 3*6) / (1 + 3) = 5. Where the running sum overflows, 1e308 + 1e308
  // already exceeds a double although the weights total 1e308; the mean is 0.25 + 0.75 - 0.5 =
  // 0.5.
  const Case cases[] = {
      {"weights 1 and 3", {1, 3}, {2, 6}, TOutcome::kValue, 5},
      {"one weight", {0.25}, {-7}, TOutcome::kValue, -7},
      {"a negative weight", {2, -1}, {3, 4}, TOutcome::kValue, 2},
      {"weights that add up to zero", {1, -1}, {3, 4}, TOutcome::kZeroWeights, 0},
      {"large weights whose running sum overflows", {1e308, 1e308, -1e308}, {0.25, 0.75, 0.5}, TOutcome::kValue, 0.5},
      {"a product beyond a double", {1e308}, {2}, TOutcome::kValue, 2},
      {"products beyond a double", {2, 2}, {1.7e308, 1.7e308}, TOutcome::kValue, 1.7e308},
      {"weights that add up to more than a double", {1e308, 1e308}, {1, 0}, TOutcome::kWeightsOverflow, 0},
      {"large weights that cancel", {1e308, 1e308, -1e308, -1e308}, {1, 2, 3, 4}, TOutcome::kZeroWeights, 0},
      {"a mean beyond a double", {2, -1}, {largest, -largest}, TOutcome::kOverflow, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TWeightedMean mean = WeightedMean(c.weights, c.values);
    EXPECT_EQ(c.outcome, mean.outcome);
    // Other outcomes carry no mean to compare, so the 0 in their rows is a filler.
    if (c.outcome == TOutcome::kValue) {
      EXPECT_EQ(c.value, mean.value);
    }
  }
}

TEST(WeightedMean, PlainSumsGiveTheSameBitsAsTheSumsInOrder) {
  // Where nothing overflows, the mean is the plain one: sum of products over sum of weights.
  const std::vector<double> weights = {0.1, 0.7, 1.3, 2.9};
  const std::vector<double> values = {1.1, -2.3, 3.7, 0.4};
  double weight_sum = 0.0;
  double product_sum = 0.0;
  // Floating-point addition depends on its order, so another order could change the last bits and
  // fail the exact comparisons.
  for (std::size_t i = 0; i < weights.size(); ++i) {
    weight_sum = weight_sum + weights[i];
    product_sum = values[i] * weights[i] + product_sum;
  }
  const TWeightedMean mean = WeightedMean(weights, values);
  EXPECT_EQ(product_sum / weight_sum, mean.value);
  EXPECT_EQ(weight_sum, mean.weight_sum);
}

}  // namespace
}  // namespace quillet
