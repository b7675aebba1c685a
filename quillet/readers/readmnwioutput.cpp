#include <stdexcept>
#include <string>

#include "common/Text.h"
#include "quillet/readers/readmnwioutput.h"

namespace quillet {
namespace {
// Until this reader is built it fails clearly instead of inventing values.
[[noreturn]] void NotBuilt(const char* what) {
  throw std::runtime_error(std::string("Reading ") + what + " files is not supported by this build.");
}
}  // namespace

void TMnwiObsExtractor::ReadSimulatedValues() { NotBuilt("multi-node well"); }

}  // namespace quillet
