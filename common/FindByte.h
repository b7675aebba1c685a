#pragma once

#include "common/Simd.h"

#include <bit>
#include <cstring>

#if defined(AQUAVEX_SSE2)
#include <emmintrin.h>
#endif

namespace common {

/// The first `c` in [begin, end), or nullptr: memchr for the short distances between the
/// delimiters of a template line, where the call costs more than the search. Sixteen bytes
/// are compared at a time while that many are left, never reading past `end`.
inline const char* FindByte(const char* begin, const char* end, char c) {
#if defined(AQUAVEX_SSE2)
  const __m128i wanted = _mm_set1_epi8(c);
  for (; end - begin >= 16; begin += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(block, wanted));
    if (hits != 0) return begin + std::countr_zero(static_cast<unsigned>(hits));
  }
  for (; begin < end; ++begin) {
    if (*begin == c) return begin;
  }
  return nullptr;
#else
  return static_cast<const char*>(std::memchr(begin, c, static_cast<std::size_t>(end - begin)));
#endif
}

/// A bit for each of the 16 bytes at `block` that equals `c`, bit k for block[k]: the bytes of
/// a group of an open hash table compared at once.
inline unsigned MatchBytes16(const char* block, char c) {
#if defined(AQUAVEX_SSE2)
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
  return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(c))));
#else
  unsigned hits = 0;
  for (unsigned k = 0; k < 16; ++k) hits |= static_cast<unsigned>(block[k] == c) << k;
  return hits;
#endif
}

/// The first character of code 32 or less, or equal to `c`, in [begin, end); `end` when none
/// is: the end of a token of a line split at blanks and `c`.
inline const char* FindBlankOr(const char* begin, const char* end, char c) {
#if defined(AQUAVEX_SSE2)
  const __m128i wanted = _mm_set1_epi8(c);
  const __m128i space = _mm_set1_epi8(' ');
  for (; end - begin >= 16; begin += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    // A byte is at most 32 (as an unsigned byte) when the smaller of it and 32 is itself.
    const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(block, space), block);
    const int hits = _mm_movemask_epi8(_mm_or_si128(blank, _mm_cmpeq_epi8(block, wanted)));
    if (hits != 0) return begin + std::countr_zero(static_cast<unsigned>(hits));
  }
#endif
  for (; begin < end; ++begin) {
    if (static_cast<unsigned char>(*begin) <= 32 || *begin == c) return begin;
  }
  return end;
}

/// The first character of code above 32 in [begin, end); `end` when none is.
inline const char* FindNonBlank(const char* begin, const char* end) {
#if defined(AQUAVEX_SSE2)
  const __m128i space = _mm_set1_epi8(' ');
  for (; end - begin >= 16; begin += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
    const __m128i blank = _mm_cmpeq_epi8(_mm_min_epu8(block, space), block);
    const int others = ~_mm_movemask_epi8(blank) & 0xFFFF;
    if (others != 0) return begin + std::countr_zero(static_cast<unsigned>(others));
  }
#endif
  for (; begin < end; ++begin) {
    if (static_cast<unsigned char>(*begin) > 32) return begin;
  }
  return end;
}

/// For the text that follows an opening delimiter, from `begin`: when the closing `c` is among
/// its first 16 characters, all before `end`, sets `close` to it and [`first`, `last`) to the
/// text before it without leading and trailing characters of code 32 or less (`first` = `last`
/// = `close` when nothing else is left), and returns true; false otherwise. One comparison of
/// sixteen bytes instead of a search and two trimming loops, for the fields of a template line.
inline bool FindShortField(const char* begin, const char* end, char c, const char*& close, const char*& first,
                           const char*& last) {
#if defined(AQUAVEX_SSE2)
  if (end - begin < 16) return false;
  const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin));
  const unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8(c))));
  if (hits == 0) return false;
  const int at = std::countr_zero(hits);
  close = begin + at;
  const __m128i space = _mm_set1_epi8(' ');
  const unsigned blank = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, space), block)));
  const unsigned others = ~blank & ((1u << at) - 1);
  if (others == 0) {
    first = last = close;
  } else {
    first = begin + std::countr_zero(others);
    last = begin + (32 - std::countl_zero(others));
  }
  return true;
#else
  if (end - begin < 16) return false;
  for (const char* p = begin; p < begin + 16; ++p) {
    if (*p != c) continue;
    close = p;
    first = begin;
    last = p;
    while (first < last && static_cast<unsigned char>(*first) <= 32) ++first;
    while (last > first && static_cast<unsigned char>(last[-1]) <= 32) --last;
    return true;
  }
  return false;
#endif
}

}  // namespace common
