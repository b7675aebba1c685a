#pragma once

// Bodies of ForEachValue and SplitPlainPair, which the line loops inline; included by
// SplitValues.h only.

#include <bit>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__) || defined(_M_X64)
namespace split_detail {

// A bit for each of the 32 characters of the two blocks for which the comparison holds.
template <typename Compare>
std::uint32_t Mask32(const __m128i (&blocks)[2], Compare compare) {
  const auto low = static_cast<std::uint32_t>(_mm_movemask_epi8(compare(blocks[0])));
  const auto high = static_cast<std::uint32_t>(_mm_movemask_epi8(compare(blocks[1])));
  return low | high << 16;
}

inline __m128i EqualToEither(__m128i block, char a, char b) {
  return _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8(a)), _mm_cmpeq_epi8(block, _mm_set1_epi8(b)));
}

}  // namespace split_detail

inline bool SplitPlainPair(const char* text, std::string_view& first, std::string_view& second, const char*& next) {
  using split_detail::EqualToEither;
  using split_detail::Mask32;
  const __m128i blocks[2] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + 16))};
  // The first line end, "," or double quote must be a line end.
  const std::uint32_t stops = Mask32(blocks, [](__m128i block) {
    return _mm_or_si128(EqualToEither(block, '\n', '\r'), EqualToEither(block, ',', '"'));
  });
  if (stops == 0) return false;
  const int length = std::countr_zero(stops);
  if (text[length] != '\n' && text[length] != '\r') return false;
  const std::uint32_t in_line = (std::uint32_t{1} << length) - 1;
  // A character is blank when it is at most 32 as an unsigned byte: the smaller of it and 32.
  const std::uint32_t blank = Mask32(blocks, [](__m128i block) {
    return _mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(' ')), block);
  });
  const std::uint32_t value_characters = ~blank & in_line;
  const std::uint32_t starts = value_characters & ~(value_characters << 1);
  // Exactly two values: two starts (counted without a call of popcount).
  const std::uint32_t later_starts = starts & (starts - 1);
  if (starts == 0 || later_starts == 0 || (later_starts & (later_starts - 1)) != 0) return false;
  const int first_start = std::countr_zero(starts);
  const int second_start = std::countr_zero(later_starts);
  // Every character from the line end on counts as a break.
  const int first_end = first_start + std::countr_zero(~(value_characters >> first_start));
  const int second_end = second_start + std::countr_zero(~(value_characters >> second_start));
  first = std::string_view(text + first_start, static_cast<std::size_t>(first_end - first_start));
  second = std::string_view(text + second_start, static_cast<std::size_t>(second_end - second_start));
  next = text + length + 1;
  if (text[length] == '\r' && text[length + 1] == '\n') ++next;
  return true;
}
#else
inline bool SplitPlainPair(const char*, std::string_view&, std::string_view&, const char*&) { return false; }
#endif

}  // namespace varnock
