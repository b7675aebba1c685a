#pragma once

#include "common/Simd.h"

// Bodies of ForEachValue and SplitPlainPair, which the line loops inline; included by
// SplitValues.h only.

#include <bit>
#include <cstdint>

#if defined(AQUAVEX_SSE2)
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

namespace split_detail {

#if defined(AQUAVEX_SSE2)
// Bits for the 16 characters at `text`: those of code 32 or less, and the line ends (LF, CR).
inline unsigned BlankBits(__m128i block) {
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(' ')), block)));
}
inline unsigned LineEndBits(__m128i block) {
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\r')))));
}
// The length of the value at `text` when it ends within 16 characters (at a blank or ","); 16
// when it does not.
inline int ValueLength(const char* text) {
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const unsigned stops =
      BlankBits(block) | static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(','))));
  return std::countr_zero(stops | 0x10000u);
}
// The number of blanks at `text`, none of them a line end; 16 when they run 16 characters or
// hold a line end.
inline int GapLength(const char* text) {
  const __m128i gap = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const int size = std::countr_zero(~BlankBits(gap));
  if (size == 16 || (LineEndBits(gap) & ((1u << size) - 1)) != 0) return 16;
  return size;
}
#else
// The same, one character after the other, for targets without SSE2.
inline int ValueLength(const char* text) {
  for (int i = 0; i < 16; ++i) {
    if (static_cast<unsigned char>(text[i]) <= 32 || text[i] == ',') return i;
  }
  return 16;
}
inline int GapLength(const char* text) {
  for (int i = 0; i < 16; ++i) {
    if (text[i] == '\n' || text[i] == '\r') return 16;
    if (static_cast<unsigned char>(text[i]) > 32) return i;
  }
  return 16;
}
#endif

}  // namespace split_detail

// The name, the blanks after it and the value are each found by one comparison of 16
// characters.
inline bool SplitPlainPair(const char* text, std::string_view& first, std::string_view& second, const char*& next) {
  using namespace split_detail;
  // The first value starts the line, and neither value starts with a double quote.
  if (text[0] == '"' || text[0] == '#') return false;
  const int first_size = ValueLength(text);
  if (first_size == 0 || first_size == 16) return false;
  const char* const after_first = text + first_size;
  // Blanks alone, none of them a line end, up to the second value.
  const int gap_size = GapLength(after_first);
  if (gap_size == 16) return false;
  const char* const second_start = after_first + gap_size;
  if (*second_start == '"' || *second_start == ',') return false;
  const int second_size = ValueLength(second_start);
  if (second_size == 16) return false;
  const char* const line_end = second_start + second_size;
  if (*line_end != '\n' && *line_end != '\r') return false;
  first = std::string_view(text, static_cast<std::size_t>(first_size));
  second = std::string_view(second_start, static_cast<std::size_t>(second_size));
  next = line_end + 1;
  if (*line_end == '\r' && *next == '\n') ++next;
  return true;
}

}  // namespace varnock
