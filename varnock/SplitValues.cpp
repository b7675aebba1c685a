/*
 * Copies each value that ForEachValue passes, since a quoted one lives only in scratch.
 */
#include "varnock/SplitValues.h"

namespace varnock {

void SplitValues(std::string_view line, std::vector<std::string>& values) {
  values.clear();
  std::string scratch;
  ForEachValue(line, scratch, [&](std::string_view value) { values.emplace_back(value); });
}

}  // namespace varnock
