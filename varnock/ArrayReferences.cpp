#include <algorithm>
#include <cstdint>
#include <string>

#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "varnock/SplitValues.h"
#include "varnock/TemplateSubstituter.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

// The most characters of a line that a message about one reference in it quotes.
constexpr std::size_t kQuotedLineLength = 80;

// The line, or when it is longer than kQuotedLineLength that many of its characters around the
// text from `begin` to `end`, with "..." where it was cut: a template line can be thousands of
// characters long.
std::string LineAround(std::string_view line, std::size_t begin, std::size_t end) {
  if (line.size() <= kQuotedLineLength) return std::string(line);
  const std::size_t length = end > begin ? end - begin : 0;
  std::size_t start = length >= kQuotedLineLength ? begin : begin - std::min(begin, (kQuotedLineLength - length) / 2);
  start = std::min(start, line.size() - kQuotedLineLength);
  std::string text = start > 0 ? "..." : "";
  text.append(line.substr(start, kQuotedLineLength));
  if (start + kQuotedLineLength < line.size()) text += "...";
  return text;
}

}  // namespace

// A reference shrinks to the room before its name; the line is rebuilt once from left to right.
void TTemplateSubstituter::SubstituteArrays(std::string_view line, std::string& working) {
  const char ad = arrays_.Arrays().delimiter;
  std::size_t s = working.find(ad);
  if (s == std::string::npos) return;
  buffers_.scratch.clear();
  std::size_t copied_to = 0;
  // Formula delimiters in the line as rebuilt so far: an odd count puts a reference inside a formula.
  std::size_t formula_delimiters = 0;
  const auto count_formula_delimiters = [this, &formula_delimiters](std::string_view text) {
    formula_delimiters += static_cast<std::size_t>(std::count(text.begin(), text.end(), formula_delimiter_));
  };
  while (s != std::string::npos) {
    const std::size_t e = working.find(ad, s + 1);
    if (e == std::string::npos) throw ESubstituteArrayError(Format(msg::rsunmatchedarr, line));
    const std::string_view before = std::string_view(working).substr(copied_to, s - copied_to);
    count_formula_delimiters(before);
    const bool inside_formula = formula_delimiters % 2 == 1;
    const std::string text = check_.checking ? CheckedArrayReferenceText(line, working, s, e, copied_to, inside_formula)
                                       : ArrayReferenceText(line, working, s, e, copied_to, inside_formula);
    count_formula_delimiters(text);
    buffers_.scratch.append(before);
    buffers_.scratch.append(text);
    copied_to = e + 1;
    s = working.find(ad, e + 1);
  }
  buffers_.scratch.append(working, copied_to, std::string::npos);
  working.swap(buffers_.scratch);
}

// The text of the reference between the delimiters at s and e of the working line, whose text
// before copied_to is rebuilt in buffers_.scratch.
std::string TTemplateSubstituter::ArrayReferenceText(std::string_view line, std::string_view working, std::size_t s,
                                                     std::size_t e, std::size_t copied_to, bool inside_formula) {
  const std::size_t b = working.find('[', s);
  if (b == std::string::npos || b > e) throw ESubstituteArrayError(Format(msg::rsmissingarray, line));
  const std::size_t c = working.find(']', b);
  if (c == std::string::npos || c > e) throw ESubstituteArrayError(Format(msg::rsunmatchedand, line));
  std::size_t n = b;
  while (n > s + 1 && IsArrayNameCharacter(working[n - 1])) --n;
  if (n == b) throw ESubstituteArrayError(Format(msg::rsthecharacter, line));
  std::string_view name = working.substr(n, b - n);
  common::UpperCaseInto(name, buffers_.key);
  const auto& by_name = arrays_.Arrays().by_name;
  auto found = by_name.find(buffers_.key);
  if (found == by_name.end()) throw ESubstituteArrayError(Format(msg::rsanarraynamed, name));
  const TNamedArray& array = found->second;

  // Messages quote the working line as rebuilt so far, around the reference.
  auto working_line = [&] {
    const std::string& scratch = buffers_.scratch;
    const std::string rebuilt = scratch + std::string(working.substr(copied_to));
    // The reference's delimiters stand after copied_to, so it keeps its place after the text rebuilt.
    return LineAround(rebuilt, scratch.size() + (s - copied_to), scratch.size() + (e + 1 - copied_to));
  };
  SplitValues(working.substr(b + 1, c - b - 1), buffers_.values);
  if (buffers_.values.size() != 3) throw ESubstituteArrayError(Format(msg::rstheremustbet, name, working_line()));
  const std::size_t limits[3] = {array.Layers, array.Rows, array.Columns};
  const common::TFormatText<std::string_view, std::string_view, std::string, std::string, std::string, std::string>
      kInvalid[3] = {msg::rsinvalidlayer, msg::rsinvalidrowin, msg::rsinvalidcolum};
  std::size_t index[3] = {};
  for (int i = 0; i < 3; ++i) {
    const std::string_view written = buffers_.values[static_cast<std::size_t>(i)];
    auto value = common::ParseInteger(written);
    if (!value || *value < 1 || static_cast<std::uint64_t>(*value) > limits[i]) {
      throw ESubstituteArrayError(Format(
          kInvalid[i], written, name, common::CountOf(static_cast<std::int64_t>(array.Layers), "layer", "layers"),
          common::CountOf(static_cast<std::int64_t>(array.Rows), "row", "rows"),
          common::CountOf(static_cast<std::int64_t>(array.Columns), "column", "columns"), working_line()));
    }
    index[i] = static_cast<std::size_t>(*value - 1);
  }
  if (n - s - 1 < 1) throw ESubstituteArrayError(Format(msg::rstoolittlespa, line));
  const std::size_t width = n - s - 1;
  const double element = array.At(index[0], index[1], index[2]);
  common::TFittedNumber fitted = common::FitNumberWithPrecision(element, static_cast<int>(width));
  const std::string_view reference = working.substr(n, c - n + 1);
  if (fitted.lost_precision) precision_.Note(msg::strfewerdigitsarray, reference, place_, element, fitted.text);
  // A run writes it whole; a check reports it, since the rest of the line moves.
  if (check_.checking && fitted.text.size() > width) {
    ReportLineProblem(Format(msg::rsreferencetoonarrow, fitted.text, reference,
                             common::CountOf(static_cast<std::int64_t>(width), "character", "characters"), line));
  } else if (check_.checking) {
    JudgeField(msg::strfewerdigitsarray, reference, element, width);
  }
  // Inside a formula a negative value is enclosed in parentheses so that it stays one operand;
  // they take no digits from its room.
  if (inside_formula && fitted.text.front() == '-' && EnclosesNegativeValues()) {
    fitted.text = "(" + fitted.text + ")";
  }
  // A value wider than its room is inserted whole and pushes the rest of the line right.
  return common::PadLeft(fitted.text, width);
}

}  // namespace varnock
