#include <stdexcept>
#include <string>

#include "common/Text.h"
#include "quillet/readers/SubsidenceObsExtractor.h"

namespace quillet {
namespace {
// Until this reader is built it fails clearly instead of inventing values.
[[noreturn]] void NotBuilt(const char* what) {
  throw std::runtime_error(std::string("Reading ") + what + " files is not supported by this build.");
}
}  // namespace

const std::vector<std::string>& SubsidenceObsTypes() {
  static const std::vector<std::string> kTypes = {
      "SUBSIDENCE",     "LAYER COMPACTION", "NDSYS COMPACTION", "DSYS COMPACTION",
      "Z DISPLACEMENT", "ND CRITICAL HEAD", "D CRITICAL HEAD"};
  return kTypes;
}
TSubsidenceObsExtractor::TSubsidenceObsExtractor() { FillLayerLabels(); }
void TSubsidenceObsExtractor::ReadSimulatedValues() { NotBuilt("subsidence"); }
void TSubsidenceObsExtractor::FillLayerLabels() {}

}  // namespace quillet
