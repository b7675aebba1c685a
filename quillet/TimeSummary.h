#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

/// The times of a file or of a part of it, gathered one by one: how many, the first and the
/// last, and the distinct times while there are few enough to list, or all of them.
class TTimeSummary {
 public:
  /// More distinct times than this are counted, not listed, unless all are to be listed.
  static constexpr std::size_t kMaxListed = 50;

  /// With `list_all`, every distinct time is kept, however many there are.
  explicit TTimeSummary(bool list_all = false) : list_all_(list_all) {}
  void Add(double time);
  std::int64_t Count() const { return count_; }
  double First() const { return first_; }
  double Last() const { return last_; }
  /// Whether every distinct time was kept (at most kMaxListed of them, unless all are listed).
  bool ListsAll() const { return lists_all_; }
  /// The distinct times in ascending order, when ListsAll.
  const std::vector<double>& Distinct() const;

 private:
  std::int64_t count_ = 0;
  double first_ = 0.0;
  double last_ = 0.0;
  bool list_all_ = false;
  bool lists_all_ = true;
  // Listing all, the times are appended as they come and put in order when asked for, so
  // that times out of order cost no insertion each.
  mutable std::vector<double> distinct_;
  mutable bool in_order_ = true;
};

/// The lines that report a summary: "<noun>: N, first time A, last time B", then the distinct
/// times (a few per line) or that there are more than can be listed; every time at full
/// precision. Each line starts with `indent`.
std::vector<std::string> TimeSummaryLines(const TTimeSummary& summary, std::string_view noun,
                                          std::string_view indent);

}  // namespace quillet
