/*
 * Feeds short series of times to a TTimeSummary and checks both its accessors and the text
 * TimeSummaryLines makes of it. SummaryOf adds the times one by one in the order given, since
 * First and Last follow that order while Distinct is sorted. TimeSummaryLines takes the summary, a
 * label for the count and an indent, and the tests compare its lines as a whole or at chosen
 * indexes. Constructing the summary with true lifts the limit of fifty distinct times.
 */
#include "quillet/TimeSummary.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace quillet {
namespace {

using Lines = std::vector<std::string>;

TTimeSummary SummaryOf(const std::vector<double>& times) {
  TTimeSummary summary;
  for (double time : times) summary.Add(time);
  return summary;
}

TEST(TimeSummary, CountsEveryTimeAndListsEachOnceInOrder) {
  // The first and last are those of the file's order; the list is sorted.
  const TTimeSummary summary = SummaryOf({730.5, 365.25, 730.5, 1095.75, 365.25});
  EXPECT_EQ(5, summary.Count());
  EXPECT_EQ(730.5, summary.First());
  EXPECT_EQ(365.25, summary.Last());
  EXPECT_EQ((std::vector<double>{365.25, 730.5, 1095.75}), summary.Distinct());
  EXPECT_EQ((Lines{"  Records: 5, first time 730.5, last time 365.25", "  Distinct times (3):",
                   "    365.25 730.5 1095.75"}),
            TimeSummaryLines(summary, "Records", "  "));
}

TEST(TimeSummary, ListsUpToFiftyDistinctTimesEightToALine) {
  std::vector<double> times;
  for (int i = 1; i <= 50; ++i) times.push_back(i);
  const Lines lines = TimeSummaryLines(SummaryOf(times), "Rows", "");
  // One count line, one heading, then 50 times at eight to a line: six full lines and a seventh
  // with the last two, 49 and 50, at index 8.
  ASSERT_EQ(2u + 7u, lines.size());
  EXPECT_EQ("Rows: 50, first time 1, last time 50", lines[0]);
  EXPECT_EQ("Distinct times (50):", lines[1]);
  EXPECT_EQ("  1 2 3 4 5 6 7 8", lines[2]);
  EXPECT_EQ("  49 50", lines[8]);
}

TEST(TimeSummary, MoreThanFiftyDistinctTimesAreCountedNotListed) {
  std::vector<double> times;
  for (int i = 1; i <= 51; ++i) times.push_back(i * 0.5);
  const TTimeSummary summary = SummaryOf(times);
  EXPECT_FALSE(summary.ListsAll());
  EXPECT_EQ((Lines{"Times: 51, first time 0.5, last time 25.5", "Distinct times: more than 50 (--all-times lists them)"}),
            TimeSummaryLines(summary, "Times", ""));
}

// Listing all, any number of times is listed, in order and once each, also when they come out
// of order (as the records of several labels or wells do).
TEST(TimeSummary, AllTimesAreListedHoweverMany) {
  TTimeSummary summary(true);
  // Sixty times come in falling and then in rising order, so 120 are counted and 60 are distinct.
  // The first and the last time added are both 60 * 0.5 = 30.
  for (int i = 60; i >= 1; --i) summary.Add(i * 0.5);
  for (int i = 1; i <= 60; ++i) summary.Add(i * 0.5);
  ASSERT_TRUE(summary.ListsAll());
  EXPECT_EQ(120, summary.Count());
  EXPECT_EQ(30.0, summary.First());
  EXPECT_EQ(30.0, summary.Last());
  ASSERT_EQ(60u, summary.Distinct().size());
  for (int i = 0; i < 60; ++i) EXPECT_EQ((i + 1) * 0.5, summary.Distinct()[static_cast<std::size_t>(i)]);
  const Lines lines = TimeSummaryLines(summary, "Times", "");
  ASSERT_EQ(2u + 8u, lines.size());
  EXPECT_EQ("Distinct times (60):", lines[1]);
  EXPECT_EQ("  0.5 1 1.5 2 2.5 3 3.5 4", lines[2]);
  EXPECT_EQ("  28.5 29 29.5 30", lines[9]);
}

TEST(TimeSummary, TimesAreWrittenAtFullPrecision) {
  // The float 365.24998f widens to the double 365.2499694824219, and that is the text expected.
  EXPECT_EQ((Lines{"Records: 2, first time 365.2499694824219, last time 10959.999999999998",
                   "Distinct times (2):", "  365.2499694824219 10959.999999999998"}),
            TimeSummaryLines(SummaryOf({static_cast<double>(365.24998f), 10959.999999999998}), "Records", ""));
}

TEST(TimeSummary, ATimeThatIsNoNumberIsOneTimeListedLast) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // NaN is unequal even to itself, so a plain comparison would neither merge the two nor give them
  // a place in the order.
  const TTimeSummary summary = SummaryOf({nan, 2.0, nan, 1.0});
  EXPECT_EQ(4, summary.Count());
  EXPECT_EQ((Lines{"Rows: 4, first time NAN, last time 1", "Distinct times (3):", "  1 2 NAN"}),
            TimeSummaryLines(summary, "Rows", ""));
}

TEST(TimeSummary, NoTimes) {
  EXPECT_EQ((Lines{"Lines: 0"}), TimeSummaryLines(TTimeSummary(), "Lines", ""));
}

}  // namespace
}  // namespace quillet
