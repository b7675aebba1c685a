#include "varnock/PvalLine.h"

#include <algorithm>

#include "common/Numbers.h"
#include "varnock/SplitValues.h"

namespace varnock {

// A real never holds a D, so the text is read as it is first.
std::optional<double> ReadPvalValue(std::string_view text) {
  if (std::optional<double> value = common::ParseReal(text)) return value;
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; })) return std::nullopt;
  std::string copy(text);
  if (auto d = copy.find('D'); d != std::string::npos) copy[d] = 'E';
  if (auto d = copy.find('d'); d != std::string::npos) copy[d] = 'e';
  return common::ParseReal(copy);
}

void TParameterLineValues::Split(std::string_view line) {
  count = 0;
  ForEachValue(line, scratch, [&](std::string_view value) {
    if (count < 2) {
      if (!value.empty() && value.data() == scratch.data()) {
        quoted[count].assign(value);
        value = quoted[count];
      }
      values[count] = value;
    }
    ++count;
  });
}

}  // namespace varnock
