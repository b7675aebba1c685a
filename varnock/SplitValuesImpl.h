#pragma once

// Template body of ForEachValue; included by SplitValues.h only.

namespace varnock {
namespace split_detail {

inline bool IsSeparatorBlank(char c) { return static_cast<unsigned char>(c) <= 32; }

}  // namespace split_detail

template <typename OnValue>
void ForEachValue(std::string_view line, std::string& scratch, OnValue&& on_value) {
  using split_detail::IsSeparatorBlank;
  constexpr char kDelimiter = ',';
  constexpr char kQuote = '"';
  const std::size_t size = line.size();
  std::size_t p = 0;
  while (p < size && IsSeparatorBlank(line[p])) ++p;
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
      std::size_t start = p;
      while (p < size && !IsSeparatorBlank(line[p]) && line[p] != kDelimiter) ++p;
      on_value(line.substr(start, p - start));
    }
    while (p < size && IsSeparatorBlank(line[p])) ++p;
    if (p < size && line[p] == kDelimiter) {
      if (p + 1 == size) on_value(std::string_view());
      do {
        ++p;
      } while (p < size && IsSeparatorBlank(line[p]));
    }
  }
}

}  // namespace varnock
