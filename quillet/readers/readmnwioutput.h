#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "quillet/ObExtractorTypes.h"
#include "quillet/readers/TimeWindowInterpolation.h"

namespace quillet {

/// An observation of a multi-node well: TypeIndex 0 Qin, 1 Qout, 2 Qnet, 3 QCumu, 4 hwell.
class TMnwiObsValue : public TCustomWeightedObsValue {
 public:
  int TypeIndex = 0;
};

/// Number of quantities of a well line: Qin, Qout, Qnet, QCumu and hwell.
inline constexpr int kMnwiQuantityCount = 5;

/// One line of a multi-node well file.
struct TMnwiOutRecord {
  std::string_view WellName;  ///< characters 1 to 20, trimmed; valid while the line is
  std::string_view TimeText;  ///< the time as written; valid while the line is
  double Time = 0.0;
  double Values[kMnwiQuantityCount] = {};  ///< Qin, Qout, Qnet, QCumu, hwell
  bool Inactive = false;                   ///< a "(Well is inactive)" line: every value MissingValue
};

/// Reads one line after the header of the multi-node well file `file_name` (for messages).
/// An inactive well's quantities are MissingValue.
TMnwiOutRecord ParseMnwiLine(std::string_view line, int line_number, const std::string& file_name);

/// Reader of multi-node well output files.
class TMnwiObsExtractor : public TCustomObsExtractor {
 public:
  void ReadSimulatedValues() override;

 private:
  // Gives observation k the value taken from `source`, or MissingValue and why.
  void SetSimulatedValue(std::size_t k, double value, const TTimeWindowInterpolation::TSource& source,
                         const std::string& inactive_well);
};

}  // namespace quillet
