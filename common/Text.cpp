/*
 * Text is trimmed, upper-cased and compared one char at a time, so changing case keeps the length.
 */
#include "common/Text.h"

namespace common {

std::string_view Trim(std::string_view text) {
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && IsBlank(text[begin])) ++begin;
  while (end > begin && IsBlank(text[end - 1])) --end;
  // A view into the caller's characters, not a copy; for text that is all blank, begin has met end
  // and it is empty.
  return text.substr(begin, end - begin);
}

std::string UpperCase(std::string_view text) {
  std::string out;
  UpperCaseInto(text, out);
  return out;
}

void UpperCaseInto(std::string_view text, std::string& out) {
  out.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = UpCase(text[i]);
}

bool SameText(std::string_view a, std::string_view b) {
  // UpCase maps one char to one, so texts of different lengths cannot match.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (UpCase(a[i]) != UpCase(b[i])) return false;
  }
  return true;
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

std::string CountOf(std::int64_t count, std::string_view one, std::string_view many) {
  std::string text = std::to_string(count);
  text += ' ';
  // Only exactly 1 takes `one`; 0 and -1 take `many`.
  text += count == 1 ? one : many;
  return text;
}

}  // namespace common
