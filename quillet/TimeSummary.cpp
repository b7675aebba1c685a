/*
 * Gathers times one by one into a count, a first and a last value and a list of distinct times,
 * and turns them into report lines. Add either keeps the list sorted and gives it up past the
 * limit or, when listing all, appends and leaves the sorting to Distinct. TimeSummaryLines asks
 * ListsAll before Distinct, because a list given up is empty.
 */
#include "quillet/TimeSummary.h"

#include <algorithm>
#include <cmath>

#include "common/ShortestReal.h"

namespace quillet {
namespace {

constexpr std::size_t kTimesPerLine = 8;

// A damaged file may hold a time that is not a number; it sorts after every number and counts
// as one time, so that the order stays strict and weak.
bool Earlier(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }
bool SameTime(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

}  // namespace

void TTimeSummary::Add(double time) {
  if (count_ == 0) first_ = time;
  last_ = time;
  ++count_;
  if (!lists_all_) return;
  if (list_all_) {
    // Only a repeat of the last time is dropped here: 1, 3, 1 is stored whole, the second 1 clears
    // in_order_, and Distinct later makes it 1, 3.
    if (!distinct_.empty() && SameTime(distinct_.back(), time)) return;
    if (!distinct_.empty() && Earlier(time, distinct_.back())) in_order_ = false;
    distinct_.push_back(time);
    return;
  }
  // Times mostly come in ascending order, so the place is nearly always at the end.
  const auto place = std::lower_bound(distinct_.begin(), distinct_.end(), time, Earlier);
  if (place != distinct_.end() && SameTime(*place, time)) return;
  // Tested after the duplicate check, so a repeat of a listed time does not cost the list. The
  // 51st distinct time does, and from then on Add updates only the count, first and last.
  if (distinct_.size() == kMaxListed) {
    lists_all_ = false;
    distinct_.clear();
    distinct_.shrink_to_fit();
    return;
  }
  distinct_.insert(place, time);
}

const std::vector<double>& TTimeSummary::Distinct() const {
  // While in_order_ holds, the list is strictly ascending and has no duplicates. Otherwise the
  // sort must come first, since std::unique removes only neighbours.
  if (!in_order_) {
    std::sort(distinct_.begin(), distinct_.end(), Earlier);
    distinct_.erase(std::unique(distinct_.begin(), distinct_.end(), SameTime), distinct_.end());
    in_order_ = true;
  }
  return distinct_;
}

std::vector<std::string> TimeSummaryLines(const TTimeSummary& summary, std::string_view noun,
                                          std::string_view indent) {
  std::vector<std::string> lines;
  std::string line(indent);
  line += noun;
  line += ": " + std::to_string(summary.Count());
  if (summary.Count() > 0) {
    line += ", first time " + common::ShortestRealText(summary.First());
    line += ", last time " + common::ShortestRealText(summary.Last());
  }
  lines.push_back(line);
  if (summary.Count() == 0) return lines;
  if (!summary.ListsAll()) {
    lines.push_back(std::string(indent) + "Distinct times: more than " + std::to_string(TTimeSummary::kMaxListed) +
                    " (--all-times lists them)");
    return lines;
  }
  const std::vector<double>& times = summary.Distinct();
  lines.push_back(std::string(indent) + "Distinct times (" + std::to_string(times.size()) + "):");
  // Nine times give a line of eight and a line of one.
  for (std::size_t i = 0; i < times.size(); i += kTimesPerLine) {
    line.assign(indent);
    line += "  ";
    for (std::size_t k = i; k < std::min(times.size(), i + kTimesPerLine); ++k) {
      if (k > i) line += ' ';
      line += common::ShortestRealText(times[k]);
    }
    lines.push_back(line);
  }
  return lines;
}

}  // namespace quillet
