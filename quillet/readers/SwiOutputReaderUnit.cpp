#include <stdexcept>
#include <string>

#include "common/Text.h"
#include "quillet/readers/SwiOutputReaderUnit.h"

namespace quillet {
namespace {
// Until this reader is built it fails clearly instead of inventing values.
[[noreturn]] void NotBuilt(const char* what) {
  throw std::runtime_error(std::string("Reading ") + what + " files is not supported by this build.");
}
}  // namespace

void TSwiObsValue::SetObsType(std::string_view type) { obs_type_ = common::UpperCase(type); }
void TSwiObsExtractor::ReadSimulatedValues() { NotBuilt("seawater-intrusion observation"); }

}  // namespace quillet
