#pragma once

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace common {

/// The first `c` in [begin, end), or nullptr: memchr for the short distances between the
/// delimiters of a template line, where the call costs more than the search. Sixteen bytes
/// are compared at a time while that many are left, never reading past `end`.
inline const char* FindByte(const char* begin, const char* end, char c) {
#if defined(__SSE2__) || defined(_M_X64)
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

}  // namespace common
