/*
 * Turns one line after the count line into a name and a real, or says why it is neither that nor a
 * comment. ReadParameterLine trims and classifies the line, Split takes its values and
 * ReadPvalValue converts the second.
 */
#include "varnock/PvalLine.h"

#include <algorithm>

#include "common/Numbers.h"
#include "common/Text.h"
#include "varnock/SplitValues.h"

namespace varnock {

// A real never holds a D, so the text is read as it is first.
std::optional<double> ReadPvalValue(std::string_view text) {
  if (std::optional<double> value = common::ParseReal(text)) return value;
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; })) return std::nullopt;
  std::string copy(text);
  // At most one D and one d are replaced, so 1.5D3 is read as 1.5E3.
  if (auto d = copy.find('D'); d != std::string::npos) copy[d] = 'E';
  if (auto d = copy.find('d'); d != std::string::npos) copy[d] = 'e';
  return common::ParseReal(copy);
}

void TParameterLineValues::Split(std::string_view line) {
  count = 0;
  ForEachValue(line, scratch, [&](std::string_view value) {
    if (count < 2) {
      // A view into scratch marks a quoted value.
      if (!value.empty() && value.data() == scratch.data()) {
        quoted[count].assign(value);
        value = quoted[count];
      }
      values[count] = value;
    }
    // Counting goes on past the two kept values, so that "a 1 2" gives 3 and is refused.
    ++count;
  });
}

TLineKind ReadParameterLine(std::string_view raw_line, TParameterLineValues& split, double& value,
                            std::string_view& line) {
  line = common::Trim(raw_line);
  if (line.empty()) return TLineKind::kNothing;
  TLineKind kind = TLineKind::kOrdinary;
  if (line.front() == '#') {
    if (line.substr(0, 3) != "#--") return TLineKind::kNothing;
    kind = TLineKind::kHidden;
    // A bare "#--" leaves an empty text here, which splits into no values and gives kNotTwoValues,
    // not kNothing.
    line = common::Trim(line.substr(3));
  }
  split.Split(line);
  if (split.count != 2) return TLineKind::kNotTwoValues;
  const std::optional<double> read = ReadPvalValue(split.values[1]);
  if (!read) return TLineKind::kNotANumber;
  value = *read;
  return kind;
}

}  // namespace varnock
