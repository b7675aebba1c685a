#include "quillet/RealListUnit.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "quillet/CheckFailure.h"
#include "quillet/ObExtractorTypes.h"
#include "TestSupport.h"

namespace quillet {
namespace {

TRealList MakeList(std::initializer_list<double> values, bool sorted) {
  TRealList list;
  for (double value : values) list.Add(value);
  list.SetSorted(sorted);
  return list;
}

std::vector<double> ValuesOf(const TRealList& list) {
  std::vector<double> values;
  for (int i = 0; i < list.Count(); ++i) values.push_back(list.Items(i));
  return values;
}

TEST(TRealList, AddToUnsortedListAppends) {
  TRealList list;
  EXPECT_EQ(0, list.Add(5));
  EXPECT_EQ(1, list.Add(1));
  EXPECT_EQ(2, list.Add(3));
  EXPECT_EQ((std::vector<double>{5, 1, 3}), ValuesOf(list));
}

TEST(TRealList, AddToSortedListKeepsTheOrder) {
  struct Case {
    double value;
    int index;
    std::vector<double> after;
  };
  const Case cases[] = {
      {0, 0, {0, 1, 2, 4, 8}},    // before the first
      {9, 4, {1, 2, 4, 8, 9}},    // after the last
      {3, 2, {1, 2, 3, 4, 8}},    // between
      {4, 2, {1, 2, 4, 4, 8}},    // equal to a value inside
      {1, 1, {1, 1, 2, 4, 8}},    // equal to the first: not less, so searched
      {8, 3, {1, 2, 4, 8, 8}},    // equal to the last: not greater, so searched
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    TRealList list = MakeList({8, 1, 4, 2}, true);
    EXPECT_EQ(c.index, list.Add(c.value));
    EXPECT_EQ(c.after, ValuesOf(list));
  }
}

TEST(TRealList, SortedFlag) {
  TRealList list = MakeList({3, 1, 2}, false);
  EXPECT_FALSE(list.Sorted());
  list.SetSorted(true);
  EXPECT_EQ((std::vector<double>{1, 2, 3}), ValuesOf(list));
  list.SetSorted(false);
  EXPECT_EQ(3, list.Add(0));
  EXPECT_EQ((std::vector<double>{1, 2, 3, 0}), ValuesOf(list));
  list.SetCapacity(100);
  EXPECT_EQ(4, list.Count());
}

TEST(TRealList, IndexOfClosest) {
  struct Case {
    std::initializer_list<double> values;
    bool sorted;
    double x;
    int index;
  };
  const Case cases[] = {
      {{}, true, 1, -1},
      {{}, false, 1, -1},
      {{1, 2, 4}, true, 3, 2},    // equal distances: the upper wins
      {{1, 2, 4}, true, 0, 0},
      {{1, 2, 4}, true, 9, 2},
      {{1, 2, 4}, true, 2, 1},
      {{1, 2, 4}, true, 1, 0},
      {{1, 2, 4}, true, 4, 2},
      {{1, 2, 4}, true, 2.9, 1},
      {{1, 2, 4}, true, 3.1, 2},
      {{1, 2, 4, 8, 16, 32}, true, 17, 4},
      {{7}, true, -3, 0},
      {{4, 1, 2}, false, 3, 0},   // distance 1 found first; the later distance 1 does not replace it
      {{4, 1, 2}, false, 1.2, 1},
      {{4, 1, 2}, false, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x=" << c.x << " sorted=" << c.sorted);
    TRealList list;
    for (double value : c.values) list.Add(value);
    if (c.sorted) list.SetSorted(true);
    EXPECT_EQ(c.index, list.IndexOfClosest(c.x));
  }
}

TEST(InterpolateInTime, RowsAtOneAndTwo) {
  struct Case {
    double t;
    double first;
    double second;
    double expected;
  };
  const Case cases[] = {
      {1.5, 10, 20, 15},
      {1.0000005, 10, 20, 10},         // within the time tolerance of the first row
      {1.9999995, 10, 20, 20},         // within the time tolerance of the second row
      {1.25, 10, 20, 12.5},
      {0.5, 10, 20, 10},               // before the first row: the first value held back
      {2.5, 10, 20, MissingValue},     // after the last row
      {2.0000005, 10, 20, 20},
      {1.5, MissingValue, 20, MissingValue},
      {1.5, 10, MissingValue, MissingValue},
      {1.0, MissingValue, 20, MissingValue},  // the row value itself
      {0.5, MissingValue, 20, MissingValue},
  };
  TRealList times = MakeList({1, 2}, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const double values[] = {c.first, c.second};
    EXPECT_EQ(c.expected, InterpolateInTime(times, c.t, values, 1));
  }
}

TEST(InterpolateInTime, ColumnOfAWiderTable) {
  TRealList times = MakeList({0, 10, 20}, true);
  // Three rows of (a, b); the column b starts at values + 1.
  const double rows[] = {1, 100, 2, 200, 3, 400};
  EXPECT_EQ(300, InterpolateInTime(times, 15, rows + 1, 2));
  EXPECT_EQ(2.5, InterpolateInTime(times, 15, rows, 2));
  EXPECT_EQ(100, InterpolateInTime(times, -5, rows + 1, 2));
  EXPECT_EQ(MissingValue, InterpolateInTime(times, 20.5, rows + 1, 2));
}

TEST(InterpolateInTime, SingleRow) {
  TRealList times = MakeList({5}, true);
  const double values[] = {42};
  EXPECT_EQ(42, InterpolateInTime(times, 5, values, 1));
  EXPECT_EQ(42, InterpolateInTime(times, 1, values, 1));
  EXPECT_EQ(MissingValue, InterpolateInTime(times, 6, values, 1));
}

TEST(InterpolateInTime, TableWithoutRowsIsACheckFailure) {
  TRealList times;
  times.SetSorted(true);
  try {
    InterpolateInTime(times, 1, nullptr, 1);
    FAIL() << "no failure";
  } catch (const ECheckFailure& failure) {
    EXPECT_EQ("Assertion failed", testing::WithoutLocation(failure.what(), "reallistunit"));
  }
}

TEST(ValueInTime, NamesTheRowsItTookTheValueFrom) {
  struct Case {
    double t;
    double value;
    int earlier_row;
    int later_row;
  };
  const Case cases[] = {
      {10, 1, 1, 1},                 // at a row
      {10.0000005, 1, 1, 1},         // within the time tolerance
      {15, 1.5, 1, 2},               // between two rows
      {5, 0.5, 0, 1},
      {-5, 0, 0, 0},                 // before the first row: the first value held back
      {20, 2, 2, 2},
      {20.5, MissingValue, -1, -1},  // after the last row
  };
  TRealList times = MakeList({0, 10, 20}, true);
  const double values[] = {0, 1, 2};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    const TTimeValue taken = ValueInTime(times, c.t, values, 1);
    EXPECT_EQ(c.value, taken.value);
    EXPECT_EQ(c.earlier_row, taken.earlier_row);
    EXPECT_EQ(c.later_row, taken.later_row);
  }
}

}  // namespace
}  // namespace quillet
