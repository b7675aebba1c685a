#pragma once

#include "common/Simd.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "common/PowersOfTen.h"

#if defined(AQUAVEX_SSE2) && (defined(__x86_64__) || defined(_M_X64))
#include <emmintrin.h>
#endif

namespace common {

/// The value of a real of at most 16 characters at `text`, of which 32 may be read, when it is
/// [sign] digits [. digits] [("E"|"e") [sign] one to three digits] with at most 2^53 as the
/// integer of its digits and a power of ten within 22: exactly the value ParseReal gives (one
/// correctly rounded multiplication or division). False for every other text, which ParseReal
/// then reads. For the loops over the values of parameter files, inline.
inline bool ReadShortReal(const char* text, std::size_t size, double& value);

namespace short_real_detail {

// The value of the `count` (at most 8) decimal digits at `text`, of which 8 may be read, in
// three steps for all of them: pairs, then fours, then the eight (little-endian words).
inline std::uint64_t EightDigits(const char* text, std::size_t count) {
  std::uint64_t word = 0;
  std::memcpy(&word, text, sizeof word);
  // A digit never borrows from the byte after it, so the digits' bytes are exact; the bytes
  // after them are shifted out (in two steps, so that no digit shifts by 64), and zeros come
  // in before the first digit.
  const auto shift = static_cast<unsigned>(4 * (8 - count));
  word = ((word - 0x3030303030303030ULL) << shift) << shift;
  word = word * 10 + (word >> 8);
  constexpr std::uint64_t kLowOfPairs = 0x000000FF000000FFULL;
  word = ((word & kLowOfPairs) * (100 + (1000000ULL << 32)) + ((word >> 16) & kLowOfPairs) * (1 + (10000ULL << 32))) >>
         32;
  return word & 0xFFFFFFFFULL;
}

// The value of the `count` (at most 16) decimal digits at `text`, of which 16 may be read.
inline std::uint64_t SixteenDigits(const char* text, std::size_t count) {
  if (count <= 8) return EightDigits(text, count);
  return EightDigits(text, 8) * kWholePowersOfTen[count - 8] + EightDigits(text + 8, count - 8);
}

// The power of ten of an exponent part "e" [sign] digits that runs from `at` to the end of
// the text, added to `exponent`; false when the part has another form.
inline bool AddExponent(const char* text, std::size_t at, std::size_t size, std::uint32_t digits, int& exponent) {
  if (text[at] != 'e' && text[at] != 'E') return false;
  ++at;
  const bool negative = at < size && text[at] == '-';
  if (at < size && (negative || text[at] == '+')) ++at;
  const auto count = static_cast<std::size_t>(std::countr_zero(~(digits >> at)));
  if (count == 0 || count > 3 || at + count != size) return false;
  int written = 0;
  for (std::size_t k = at; k < size; ++k) written = written * 10 + (text[k] - '0');
  exponent += negative ? -written : written;
  return true;
}

#if defined(AQUAVEX_SSE2) && (defined(__x86_64__) || defined(_M_X64))
// 16 bytes of 0xFF, then 16 of zero: the 16 bytes from 16 - k on are a mask of the first k bytes.
alignas(64) inline constexpr unsigned char kFirstBytesMask[32] = {
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

inline __m128i FirstBytes(std::size_t count) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(kFirstBytesMask + 16 - count));
}

// The `count` (at most 15) digits at `text`, of which 17 may be read, with a point after the
// first `integer_count` of them (or none, when they are all), as the 15-digit number they begin:
// their integer times 10^(15 - count). All at once, without a branch: the bytes after the point
// move down over it, the first byte becomes a zero digit, and then pairs, fours and eights.
inline std::uint64_t FifteenDigitsAroundPoint(const char* text, std::size_t integer_count, std::size_t count) {
  const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
  const __m128i before_point = FirstBytes(integer_count);
  const __m128i joined =
      _mm_or_si128(_mm_and_si128(before_point, raw), _mm_andnot_si128(before_point, _mm_srli_si128(raw, 1)));
  const __m128i digits = _mm_slli_si128(_mm_and_si128(_mm_sub_epi8(joined, _mm_set1_epi8('0')), FirstBytes(count)), 1);
  const __m128i pairs = _mm_add_epi16(_mm_mullo_epi16(_mm_and_si128(digits, _mm_set1_epi16(0xFF)), _mm_set1_epi16(10)),
                                      _mm_srli_epi16(digits, 8));
  const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32((1 << 16) | 100));
  const __m128i eights = _mm_add_epi64(_mm_mul_epu32(fours, _mm_set1_epi64x(10000)), _mm_srli_epi64(fours, 32));
  const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(eights));
  const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(eights, eights)));
  return high * 100000000 + low;
}
#else
// The same, one digit after the other, for targets without SSE2.
inline std::uint64_t FifteenDigitsAroundPoint(const char* text, std::size_t integer_count, std::size_t count) {
  std::uint64_t number = 0;
  for (std::size_t i = 0; i < count; ++i) {
    number = number * 10 + static_cast<std::uint64_t>(text[i < integer_count ? i : i + 1] - '0');
  }
  return number * kWholePowersOfTen[15 - count];
}
#endif

}  // namespace short_real_detail

namespace short_real_detail {

// The value of the mantissa and power of ten: one correctly rounded multiplication or division.
inline bool Scaled(std::uint64_t mantissa, int exponent, bool negative, double& value) {
  if (mantissa > (std::uint64_t{1} << 53) || exponent < -22 || exponent > 22) return false;
  const double whole = static_cast<double>(mantissa);
  const double magnitude =
      exponent < 0 ? whole / kExactPowersOfTen[-exponent] : whole * kExactPowersOfTen[exponent];
  value = negative ? -magnitude : magnitude;
  return true;
}

// A real with an exponent part, or of any other form: the digits end where one may begin.
inline bool ReadRealWithExponent(const char* text, std::size_t size, std::uint32_t digits, std::uint32_t points,
                                 std::size_t start, bool negative, double& value) {
  const std::uint32_t number = digits | (points & (0u - points));
  const std::size_t end = start + static_cast<std::size_t>(std::countr_zero(~(number >> start)));
  const std::uint32_t point = points & number & ((std::uint32_t{1} << end) - 1);
  const std::size_t point_at = static_cast<std::size_t>(std::countr_zero(point | (std::uint32_t{1} << end)));
  const std::size_t integer_count = point_at - start;
  const std::size_t fraction_count = point != 0 ? end - point_at - 1 : 0;
  if (integer_count + fraction_count == 0) return false;
  int exponent = -static_cast<int>(fraction_count);
  if (end != size && !AddExponent(text, end, size, digits, exponent)) return false;
  return Scaled(SixteenDigits(text + start, integer_count) * kWholePowersOfTen[fraction_count] +
                    SixteenDigits(text + point_at + 1, fraction_count),
                exponent, negative, value);
}

}  // namespace short_real_detail

inline bool ReadShortReal(const char* text, std::size_t size, double& value) {
  using namespace short_real_detail;
  if (std::endian::native != std::endian::little || size == 0 || size > 16) return false;
  const std::uint32_t in_text = (std::uint32_t{1} << size) - 1;
  // Bit i tells whether character i is a digit, and whether it is a point.
#if defined(AQUAVEX_SSE2) && (defined(__x86_64__) || defined(_M_X64))
  const __m128i block = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(text)), _mm_set1_epi8('0'));
  const std::uint32_t digits =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(block, _mm_set1_epi8(9)), block))) &
      in_text;
  const std::uint32_t points =
      static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, _mm_set1_epi8('.' - '0')))) & in_text;
#else
  std::uint32_t digits = 0;
  std::uint32_t points = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (text[i] >= '0' && text[i] <= '9') digits |= std::uint32_t{1} << i;
    if (text[i] == '.') points |= std::uint32_t{1} << i;
  }
#endif
  const bool negative = text[0] == '-';
  const std::size_t start = (negative || text[0] == '+') ? 1 : 0;
  // The common case at once: after the sign, digits and at most one point.
  const std::uint32_t others = in_text & ~digits & ~static_cast<std::uint32_t>(start);
  if (others != points || (others & (others - 1)) != 0) {
    return ReadRealWithExponent(text, size, digits, points, start, negative, value);
  }
  const std::size_t point_at = static_cast<std::size_t>(std::countr_zero(others | (std::uint32_t{1} << size)));
  const std::size_t integer_count = point_at - start;
  const std::size_t fraction_count = size - point_at - (others != 0 ? 1 : 0);
  const std::size_t digit_count = integer_count + fraction_count;
  if (digit_count == 0) return false;
  // The 15-digit number of the digits is exact in a double, and one division of it by the power
  // of ten gives the same correctly rounded value as the digits' own integer would. Sixteen
  // digits take the general reading.
  if (digit_count > 15) return ReadRealWithExponent(text, size, digits, points, start, negative, value);
  return Scaled(FifteenDigitsAroundPoint(text + start, integer_count, digit_count),
                static_cast<int>(integer_count) - 15, negative, value);
}

}  // namespace common
