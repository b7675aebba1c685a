/*
 * Checks that a window fed one row at a time writes the same values, bit for bit, as interpolation
 * over the whole table. An observation holds a time, a column and a pointer to where its value
 * goes; the window takes the observations first, then the rows in time order through AddRow, and
 * the values are read after Finish. Random tables compare the two ways; fixed rows check the
 * source records that Examine turns into a fault.
 */
#include "quillet/readers/TimeWindowInterpolation.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "quillet/ObExtractorTypes.h"
#include "quillet/RealListUnit.h"

namespace quillet {
namespace {

// The values lie row after row, so there must be times.size() * width of them, and the times must
// not decrease.
struct TTable {
  std::vector<double> times;
  std::vector<double> values;  // `width` per row
  int width = 0;
};

// The value InterpolateInTime gives over the whole table, as the readers used to take it.
double WholeTableValue(const TTable& table, double time, int column) {
  if (column < 0 || column >= table.width) return MissingValue;
  TRealList times;
  for (const double t : table.times) times.Add(t);
  times.SetSorted(true);
  // Starts at the column and steps by the width: with width 3 and column 1, row 2 is read from
  // values[1 + 2 * 3], element 7.
  return InterpolateInTime(times, time, table.values.data() + column, table.width);
}

std::vector<double> WindowValues(const TTable& table, const std::vector<std::pair<double, int>>& observations) {
  // The row values drawn below run from 0 to 124.875, so a slot still holding -7.0 shows that the
  // window did not write it.
  std::vector<double> values(observations.size(), -7.0);
  std::vector<TTimeWindowInterpolation::TObservation> waiting;
  for (std::size_t k = 0; k < observations.size(); ++k) {
    // The window gets pointers into values, which therefore has its full size from the start;
    // growing it later would leave them dangling.
    waiting.push_back({observations[k].first, observations[k].second, &values[k]});
  }
  TTimeWindowInterpolation window(std::move(waiting));
  for (std::size_t row = 0; row < table.times.size(); ++row) {
    window.AddRow(table.times[row],
                  std::span<const double>(table.values).subspan(row * static_cast<std::size_t>(table.width),
                                                               static_cast<std::size_t>(table.width)));
  }
  window.Finish();
  return values;
}

// Rows in time order with repeated times, missing values and observations at, between, just
// off, before and after the row times: every observation gets the whole table's value.
TEST(TimeWindowInterpolation, GivesTheValueOfTheWholeTable) {
  std::mt19937_64 random(2026);
  for (int round = 0; round < 3000; ++round) {
    TTable table;
    table.width = 1 + static_cast<int>(random() % 3);
    const int rows = 1 + static_cast<int>(random() % 12);
    double time = static_cast<double>(random() % 5);
    for (int row = 0; row < rows; ++row) {
      table.times.push_back(time);
      for (int c = 0; c < table.width; ++c) {
        table.values.push_back(random() % 7 == 0 ? MissingValue : static_cast<double>(random() % 1000) / 8);
      }
      // Repeated times, small and large steps.
      const auto step = random() % 4;
      // A step of 1e-7 is smaller than the 5e-7 added to some observations: with rows at 2 and
      // 2.0000001, an observation at 2.0000005 lies past both.
      time += step == 0 ? 0.0 : step == 1 ? 1e-7 : static_cast<double>(random() % 5) + 0.5;
    }
    std::vector<std::pair<double, int>> observations;
    const int count = static_cast<int>(random() % 10);
    for (int k = 0; k < count; ++k) {
      double t = table.times[random() % table.times.size()];
      switch (random() % 5) {
        case 0:
          t += 5e-7;
          break;
        case 1:
          t -= 2e-6;
          break;
        case 2:
          // From -3 to 21.9375 in sixteenths, so it may fall before the first row, which is at 0
          // to 4, or after the last.
          t = static_cast<double>(random() % 400) / 16 - 3;
          break;
        default:
          break;
      }
      // Columns run from -1 to width, so both ends lie just outside the table: width 3 draws -1 to
      // 3.
      observations.emplace_back(t, static_cast<int>(random() % static_cast<unsigned>(table.width + 2)) - 1);
    }
    const std::vector<double> values = WindowValues(table, observations);
    for (std::size_t k = 0; k < observations.size(); ++k) {
      const double expected = WholeTableValue(table, observations[k].first, observations[k].second);
      // Compared as bits, which tells 0.0 from -0.0 and lets a NaN match itself, as a comparison
      // of doubles would not.
      ASSERT_EQ(std::bit_cast<std::uint64_t>(values[k]), std::bit_cast<std::uint64_t>(expected))
          << "round " << round << ", observation at " << observations[k].first << " of column "
          << observations[k].second << ": " << values[k] << " against " << expected;
    }
  }
}

TEST(TimeWindowInterpolation, WithoutRowsGivesNothing) {
  double value = -7.0;
  TTimeWindowInterpolation window({{1.0, 0, &value}});
  window.Finish();
  EXPECT_EQ(value, -7.0);
  EXPECT_EQ(window.RowCount(), 0);
}

TEST(TimeWindowInterpolation, TellsWhereEachValueCameFromAndWhatIsWrongWithIt) {
  using TFault = TTimeWindowInterpolation::TFault;
  // Time and value of each row. From 1e308 to -1e308 the difference is -2e308, beyond the range of
  // a double, so interpolating between the last two rows overflows though both values are finite.
  const double rows[][2] = {{1, 10}, {2, MissingValue}, {3, 1e308}, {4, -1e308}};
  struct Case {
    double time;
    int column;
    TFault fault;
    double fault_time;  // the time of the row at fault, or of the last row after it
  };
  const Case cases[] = {
      {1.0, 0, TFault::kNone, 1},
      {9.0, 0, TFault::kAfterLastRow, 4},
      {1.5, 0, TFault::kRowHoldsMissing, 2},
      {2.5, 0, TFault::kRowHoldsMissing, 2},
      {3.5, 0, TFault::kInterpolationOverflows, 3},
      {4.0, 0, TFault::kNone, 4},
      {1.0, -1, TFault::kNoColumn, 0},
  };
  std::vector<double> values(std::size(cases));
  std::vector<TTimeWindowInterpolation::TSource> sources(std::size(cases));
  std::vector<TTimeWindowInterpolation::TObservation> waiting;
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    waiting.push_back({cases[k].time, cases[k].column, &values[k], &sources[k]});
  }
  TTimeWindowInterpolation window(std::move(waiting));
  for (const auto& row : rows) window.AddRow(row[0], std::span<const double>(row + 1, 1));
  window.Finish();
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(cases[k].time);
    const TTimeWindowInterpolation::TFinding finding = TTimeWindowInterpolation::Examine(values[k], sources[k]);
    EXPECT_EQ(cases[k].fault, finding.fault);
    if (cases[k].fault != TFault::kNoColumn) {
      EXPECT_EQ(cases[k].fault_time, sources[k].times[finding.row]);
    }
  }
  // A row value that is no number is at fault itself.
  TTimeWindowInterpolation::TSource source;
  source.times[0] = source.times[1] = 5;
  source.values[0] = source.values[1] = std::numeric_limits<double>::infinity();
  EXPECT_EQ(TFault::kRowOutOfRange, TTimeWindowInterpolation::Examine(source.values[0], source).fault);
}

}  // namespace
}  // namespace quillet
