#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// The times of a file or of a part of it, gathered one by one: how many, the first and the
/// last, and the distinct times while there are few enough to list.
class TTimeSummary {
 public:
  /// More distinct times than this are counted, not listed.
  static constexpr std::size_t kMaxListed = 50;

  void Add(double time);
  std::int64_t Count() const { return count_; }
  double First() const { return first_; }
  double Last() const { return last_; }
  /// Whether every distinct time was kept (at most kMaxListed of them).
  bool ListsAll() const { return lists_all_; }
  /// The distinct times in ascending order, when ListsAll.
  const std::vector<double>& Distinct() const { return distinct_; }

 private:
  std::int64_t count_ = 0;
  double first_ = 0.0;
  double last_ = 0.0;
  bool lists_all_ = true;
  std::vector<double> distinct_;
};

/// The lines that report a summary: "<noun>: N, first time A, last time B", then the distinct
/// times (a few per line) or that there are more than can be listed; every time at full
/// precision. Each line starts with `indent`.
std::vector<std::string> TimeSummaryLines(const TTimeSummary& summary, std::string_view noun,
                                          std::string_view indent);

}  // namespace quillet
