#include <stdexcept>
#include <string>

#include "common/Text.h"
#include "quillet/readers/readgageoutput.h"

namespace quillet {
namespace {
// Until this reader is built it fails clearly instead of inventing values.
[[noreturn]] void NotBuilt(const char* what) {
  throw std::runtime_error(std::string("Reading ") + what + " files is not supported by this build.");
}
}  // namespace

const std::vector<std::string>& LakeGageColumns() {
  static const std::vector<std::string> kNames = {
      "Stage(H)",  "Volume",     "Precip.",     "Evap.",    "Runoff",   "GW-Inflw",
      "GW-Outflw", "SW-Inflw",   "SW-Outflw",   "Withdrawal", "Lake-Inflx", "Total-Cond.",
      "Del-H-TS",  "Del-V-TS",   "Del-H-Cum",   "Del-V-Cum"};
  return kNames;
}
const std::vector<std::string>& StreamGageColumns() {
  static const std::vector<std::string> kNames = {"Stage", "Flow",   "Depth",       "Width",
                                                  "Midpt-Flow", "Precip.", "ET", "Runoff",
                                                  "Conductance", "HeadDiff", "Hyd.Grad."};
  return kNames;
}
void TCustomGageObsExtractor::ReadSimulatedValues() { NotBuilt("gage"); }
int TCustomGageObsExtractor::ColumnIndex(const std::string&) const { return -1; }
double TCustomGageObsExtractor::ValueAt(const TGageOutRecord& row, int index) {
  return index < 0 ? MissingValue : row.values[static_cast<std::size_t>(index)];
}
TLakeGageObsExtractor::TLakeGageObsExtractor() { ColumnNames = LakeGageColumns(); }
TSfrGageObsExtractor::TSfrGageObsExtractor() { ColumnNames = StreamGageColumns(); }
void TSfrGageObsExtractor::AddDerivedColumns() {}

}  // namespace quillet
