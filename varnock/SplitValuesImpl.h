#pragma once

// Template body of ForEachValue; included by SplitValues.h only.

namespace varnock {

template <typename OnValue>
void ForEachValue(std::string_view line, std::string& scratch, OnValue&& on_value) {
  constexpr char kDelimiter = ',';
  constexpr char kQuote = '"';
  const std::size_t size = line.size();
  const char* const text = line.data();
  // Blanks and unquoted values are passed sixteen characters at a time.
  const auto after_blanks = [text, size](std::size_t from) {
    return static_cast<std::size_t>(common::FindNonBlank(text + from, text + size) - text);
  };
  std::size_t p = after_blanks(0);
  while (p < size) {
    if (line[p] == kQuote) {
      scratch.clear();
      ++p;
      while (p < size) {
        if (line[p] == kQuote) {
          if (p + 1 < size && line[p + 1] == kQuote) {
            scratch.push_back(kQuote);
            p += 2;
            continue;
          }
          ++p;
          break;
        }
        scratch.push_back(line[p++]);
      }
      on_value(std::string_view(scratch));
    } else {
      const std::size_t start = p;
      p = static_cast<std::size_t>(common::FindBlankOr(text + p, text + size, kDelimiter) - text);
      on_value(line.substr(start, p - start));
    }
    p = after_blanks(p);
    if (p < size && line[p] == kDelimiter) {
      if (p + 1 == size) on_value(std::string_view());
      p = after_blanks(p + 1);
    }
  }
}

}  // namespace varnock
