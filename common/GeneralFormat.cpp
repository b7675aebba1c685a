#include "common/GeneralFormat.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>

#include "common/PowersOfTen.h"

namespace common {
namespace {

// Scientific digits of |x| with `precision` fraction digits: "d.ddddde±xx".
// Returns the digits without the point in `digits` and the exponent.
int ScientificDigits(double magnitude, int precision, char* digits, int& exponent) {
  char buffer[900];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                              std::chars_format::scientific, precision);
  const char* end = result.ptr;
  const char* e = static_cast<const char*>(std::memchr(buffer, 'e', static_cast<std::size_t>(end - buffer)));
  int count = 0;
  for (const char* p = buffer; p < e; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  const char* exp_begin = e + 1;
  if (*exp_begin == '+') ++exp_begin;
  std::from_chars(exp_begin, end, exponent);
  return count;
}

// Whether the exact value of |x| lies above, below or on the half between two
// candidates, judged from digits that run past the kept ones: -1 below, 0 exact tie, 1 above.
int CompareToHalfExactly(double magnitude, int kept) {
  // 767 fraction digits always hold the exact binary value of a double.
  static thread_local char digits[800];
  int exponent = 0;
  int count = ScientificDigits(magnitude, 780, digits, exponent);
  if (digits[kept] != '5') return digits[kept] > '5' ? 1 : -1;
  for (int i = kept + 1; i < count; ++i) {
    if (digits[i] != '0') return 1;
  }
  return 0;
}

// The digits of the shortest text that reads back as |x| (at most 17, without the point) and
// the power of ten of the first; their count.
int ShortestDigits(double magnitude, char* digits, int& exponent) {
  char buffer[40];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific).ptr;
  const char* p = buffer;
  int count = 0;
  for (; p < end && *p != 'e'; ++p) {
    if (*p != '.') digits[count++] = *p;
  }
  ++p;
  const bool negative_exponent = p < end && *p == '-';
  if (p < end && (*p == '+' || *p == '-')) ++p;
  exponent = 0;
  for (; p < end; ++p) exponent = exponent * 10 + (*p - '0');
  if (negative_exponent) exponent = -exponent;
  return count;
}

// Adds one unit to the last of the `precision` digits, carrying: 9.99 becomes 1.00 with the
// exponent one higher.
void RoundUp(char* digits, int precision, int& exponent) {
  int i = precision - 1;
  while (i >= 0 && digits[i] == '9') digits[i--] = '0';
  if (i >= 0) {
    ++digits[i];
  } else {
    digits[0] = '1';
    ++exponent;
  }
}

// The digits of |x| rounded to `precision` (at most 15) significant digits, taken from the
// shortest text that reads back as x; false when only the exact value can decide.
//
// The shortest text S of a normal x lies within half a unit in the last place of x. With S of
// at most 15 digits that is closer than half a unit of the 15th digit, so S is the rounded
// value. With more digits, a rounding boundary strictly between x and S would itself be a text
// of at most as many digits that reads back as x and lies closer, which the shortest text
// excludes; only when S ends exactly on a boundary ("...5") may x lie on either side of it.
bool RoundFromShortest(double magnitude, int precision, char* digits, int& exponent, bool& round_up) {
  const int count = ShortestDigits(magnitude, digits, exponent);
  if (count <= precision) {
    std::memset(digits + count, '0', static_cast<std::size_t>(precision - count));
    round_up = false;
    return true;
  }
  if (count == precision + 1 && digits[precision] == '5') return false;
  round_up = digits[precision] >= '5';
  return true;
}

// The digits of |x| rounded to `precision` (at most 15) significant digits when a text of
// that many digits reads back as x, found with one scaling by a power of ten and checked with
// one exact division or multiplication; false when there is none (or x is out of its range).
//
// Such a text T lies within half a unit in the last place of x, which for a normal x is less
// than half a unit of its 15th significant digit, so T is x rounded to `precision` digits.
// The check is exact: the integer of at most 15 digits and the power of ten up to 1e22 are
// both doubles, so the quotient or product is the double nearest T, and it equals x exactly
// when T reads back as x. Most values of parameter and observation files are such texts.
//
// The integer of the text's `precision` digits goes to `m`, the power of ten of its first
// digit to `exponent`.
bool ShortDecimalOf(double magnitude, int precision, std::int64_t& m, int& exponent) {
  if constexpr (FLT_EVAL_METHOD != 0) return false;
  const auto whole = [](int digits) { return static_cast<std::int64_t>(kWholePowersOfTen[digits]); };
  if (!(magnitude >= 1e-7 && magnitude < 1e15)) return false;
  // The exponent frexp gives, from the bits of a normal double.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &magnitude, sizeof bits);
  const int binary_exponent = static_cast<int>(bits >> 52) - 1022;
  // Within one of the decimal exponent; the scaled integer tells which. 78913 / 2^18 is
  // log10(2) closely enough that the product's floor is that of (e - 1) log10(2) for every
  // exponent of a double.
  const int estimate = ((binary_exponent - 1) * 78913) >> 18;
  int scale = precision - 1 - estimate;  // within -15 .. 22 over the range above
  const auto scaled_integer = [&](int by) {
    const double scaled = by >= 0 ? magnitude * kExactPowersOfTen[by] : magnitude / kExactPowersOfTen[-by];
    return static_cast<std::int64_t>(scaled + 0.5);
  };
  m = scaled_integer(scale);
  if (m >= whole(precision)) {
    m = scaled_integer(--scale);
  } else if (m < whole(precision - 1)) {
    if (scale + 1 > 22) return false;
    m = scaled_integer(++scale);
  }
  if (m < whole(precision - 1) || m >= whole(precision) || scale < -22 || scale > 22) return false;
  const double back = scale >= 0 ? static_cast<double>(m) / kExactPowersOfTen[scale]
                                 : static_cast<double>(m) * kExactPowersOfTen[-scale];
  if (back != magnitude) return false;
  exponent = precision - 1 - scale;
  return true;
}

// Takes the trailing zeros off m, an integer of `count` digits (so not zero, with at most 14
// of them), in four steps; returns the count of digits left.
int WithoutTrailingZeros(std::int64_t& m, int count) {
  if (count > 8 && m % 100000000 == 0) {
    m /= 100000000;
    count -= 8;
  }
  for (const auto& [power, zeros] : {std::pair<std::int64_t, int>{10000, 4}, {100, 2}, {10, 1}}) {
    if (m % power == 0) {
      m /= power;
      count -= zeros;
    }
  }
  return count;
}

bool RoundFromShortDecimal(double magnitude, int precision, char* digits, int& exponent) {
  std::int64_t m = 0;
  if (!ShortDecimalOf(magnitude, precision, m, exponent)) return false;
  std::to_chars(digits, digits + precision, m);
  return true;
}

}  // namespace

namespace {

RoundedDecimal RoundDecimal(double x, int precision, bool use_short_decimal) {
  RoundedDecimal result;
  precision = std::clamp(precision, 1, 17);
  result.count = precision;
  std::memset(result.digits, '0', sizeof result.digits);
  if (x == 0.0 || !std::isfinite(x)) return result;
  result.negative = x < 0;
  double magnitude = std::fabs(x);

  char digits[24];
  int exponent = 0;
  bool round_up = false;
  // Subnormal values carry fewer bits than the argument of RoundFromShortest needs.
  const bool normal = magnitude >= std::numeric_limits<double>::min();
  if (precision <= 15 && normal && use_short_decimal &&
      RoundFromShortDecimal(magnitude, precision, digits, exponent)) {
    round_up = false;
  } else if (precision > 15 || !normal || !RoundFromShortest(magnitude, precision, digits, exponent, round_up)) {
    // Three guard digits settle the rounding unless they read exactly 500.
    ScientificDigits(magnitude, precision + 2, digits, exponent);
    const char* guard = digits + precision;
    if (guard[0] == '5' && guard[1] == '0' && guard[2] == '0') {
      round_up = CompareToHalfExactly(magnitude, precision) >= 0;
    } else {
      round_up = guard[0] >= '5';
    }
  }
  std::memcpy(result.digits, digits, static_cast<std::size_t>(precision));
  if (round_up) RoundUp(result.digits, precision, exponent);
  result.exponent = exponent;
  return result;
}

}  // namespace

RoundedDecimal RoundToSignificant(double x, int precision) { return RoundDecimal(x, precision, true); }

RoundedDecimal RoundToSignificantFromText(double x, int precision) { return RoundDecimal(x, precision, false); }

void DecimalDigits::Find() const {
  found_ = true;
  const double magnitude = std::fabs(x_);
  if (x_ == 0.0 || !std::isfinite(x_) || magnitude < std::numeric_limits<double>::min()) return;
  // A short decimal gives its digits without the shortest text; its trailing zeros (most of
  // its fifteen digits, for the values of parameter files) are taken off the integer first, so
  // that only the others are written.
  std::int64_t m = 0;
  if (ShortDecimalOf(magnitude, 15, m, exponent_)) {
    const int count = WithoutTrailingZeros(m, 15);
    std::to_chars(digits_, digits_ + count, m);
    count_ = count;
  } else {
    count_ = ShortestDigits(magnitude, digits_, exponent_);
  }
  while (count_ > 1 && digits_[count_ - 1] == '0') --count_;
  usable_ = true;
}

// A text T of at most 17 digits that reads back as a normal x rounds to fewer digits as x does
// unless T ends exactly on the half ("...5"): a rounding boundary strictly between x and T
// would be a text of no more digits that reads back as x and lies closer to it, which neither
// a text of at most 15 digits (two of them lie further apart than half a unit in the last
// place of x) nor the shortest text (the closest of its length) allows.
RoundedDecimal DecimalDigits::Round(int precision) const {
  if (!found_) Find();
  if (!usable_ || precision < 1 || precision > 15) return RoundToSignificant(x_, precision);
  if (count_ == precision + 1 && digits_[precision] == '5') return RoundToSignificant(x_, precision);
  RoundedDecimal result;
  result.count = precision;
  result.negative = x_ < 0;
  std::memset(result.digits, '0', sizeof result.digits);
  const int kept = std::min(count_, precision);
  std::memcpy(result.digits, digits_, static_cast<std::size_t>(kept));
  result.exponent = exponent_;
  if (count_ > precision && digits_[precision] >= '5') RoundUp(result.digits, precision, result.exponent);
  return result;
}

namespace {

// Writes the general format of a value of `count` significant digits (the last not a zero)
// whose first stands for the power of ten `exponent`, at `precision` (2..15); returns the
// end. At most a sign, "0.", four zeros and 15 digits, or a sign, 15 digits, the point, "E"
// and an exponent of four characters.
char* WriteDigits(char* out, bool negative, const char* digits, int count, int exponent, int precision) {
  char* p = out;
  if (negative) *p++ = '-';
  if (exponent >= -5 && exponent < precision) {
    if (exponent < 0) {
      *p++ = '0';
      *p++ = '.';
      for (int i = 0; i < -exponent - 1; ++i) *p++ = '0';
      std::memcpy(p, digits, static_cast<std::size_t>(count));
      p += count;
    } else {
      const int integer_digits = exponent + 1;
      for (int i = 0; i < integer_digits; ++i) *p++ = i < count ? digits[i] : '0';
      if (count > integer_digits) {
        *p++ = '.';
        std::memcpy(p, digits + integer_digits, static_cast<std::size_t>(count - integer_digits));
        p += count - integer_digits;
      }
    }
  } else {
    *p++ = digits[0];
    if (count > 1) {
      *p++ = '.';
      std::memcpy(p, digits + 1, static_cast<std::size_t>(count - 1));
      p += count - 1;
    }
    *p++ = 'E';
    p = std::to_chars(p, out + kGeneralTextSize, exponent).ptr;
  }
  return p;
}

// Writes the general format of x once its digits at `precision` (2..15) are known.
char* WriteRounded(char* out, const RoundedDecimal& rounded, int precision) {
  int count = precision;
  while (count > 1 && rounded.digits[count - 1] == '0') --count;
  if (count == 1 && rounded.digits[0] == '0') {
    *out = '0';
    return out + 1;
  }
  return WriteDigits(out, rounded.negative, rounded.digits, count, rounded.exponent, precision);
}

// The eight decimal digits of n (below 10^8) as the bytes of a little-endian word, the first
// digit in the lowest byte, as digit values 0 to 9: halves, then pairs, then digits, each
// split in all lanes at once by a multiplication (n / 100 as n * 10486 >> 20 and n / 10 as
// n * 103 >> 10, exact below 10^4 and 10^2).
std::uint64_t EightDigitValues(std::uint64_t n) {
  const std::uint64_t halves = n / 10000 | (n % 10000) << 32;
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & ((std::uint64_t{0x7F} << 32) | 0x7F);
  const std::uint64_t pairs = hundreds | (halves - hundreds * 100) << 16;
  const std::uint64_t tens = ((pairs * 103) >> 10) & 0x000F000F000F000FULL;
  return tens | (pairs - tens * 10) << 8;
}

// Copies 16 bytes, of which the text needs the first few, where both sides have room for them.
void Copy16(char* to, const char* from) { std::memcpy(to, from, 16); }

// WriteDigits for digits at `digits` with 16 more readable after them, into `out` with room for
// kGeneralTextSize characters: the pieces are moved 16 bytes at a time, and the bytes of
// `out` after the text may be overwritten.
char* WriteDigitsQuickly(char* out, bool negative, const char* digits, int count, int exponent, int precision) {
  char* p = out;
  if (negative) *p++ = '-';
  if (exponent >= -5 && exponent < precision) {
    if (exponent < 0) {
      std::memcpy(p, "0.000000", 8);
      p += 1 - exponent;
      Copy16(p, digits);
      return p + count;
    }
    const int integer_digits = exponent + 1;
    Copy16(p, digits);
    if (count <= integer_digits) {
      std::memset(p + count, '0', 16);
      return p + integer_digits;
    }
    Copy16(p + integer_digits + 1, digits + integer_digits);
    p[integer_digits] = '.';
    return p + count + 1;
  }
  *p++ = digits[0];
  if (count > 1) {
    *p = '.';
    Copy16(p + 1, digits + 1);
    p += count;
  }
  *p++ = 'E';
  return std::to_chars(p, out + kGeneralTextSize, exponent).ptr;
}

// Writes the general format of x when a text of at most `precision` (2..15) significant
// digits reads back as x, from the integer of those digits; nullptr when none does. The same
// digits as RoundToSignificant gives, without the digit texts of all `precision` digits: the
// integer's trailing zeros are taken off first, and its other digits written eight at once.
//
// Most such values have at most eight digits, so those are looked for first: a text of eight
// digits that reads back as x is the text of `precision` digits without its trailing zeros,
// since two texts of at most 15 digits never read back as the same double.
char* WriteShortDecimal(char* out, double x, int precision) {
  std::int64_t m = 0;
  int exponent = 0;
  int digit_count = std::min(precision, 8);
  if (!ShortDecimalOf(std::fabs(x), digit_count, m, exponent)) {
    if (precision <= 8 || !ShortDecimalOf(std::fabs(x), precision, m, exponent)) return nullptr;
    digit_count = precision;
  }
  const int count = WithoutTrailingZeros(m, digit_count);
  if constexpr (std::endian::native != std::endian::little) {
    char digits[16];
    std::to_chars(digits, digits + sizeof digits, m);
    return WriteDigits(out, x < 0, digits, count, exponent, precision);
  }
  const auto whole = static_cast<std::uint64_t>(m);
  constexpr std::uint64_t kZeros = 0x3030303030303030ULL;
  char text[48] = {};
  const char* digits = nullptr;
  if (count <= 8) {
    const std::uint64_t characters = EightDigitValues(whole) + kZeros;
    std::memcpy(text, &characters, sizeof characters);
    digits = text + 8 - count;
  } else {
    const std::uint64_t characters[2] = {EightDigitValues(whole / 100000000) + kZeros,
                                         EightDigitValues(whole % 100000000) + kZeros};
    std::memcpy(text, characters, sizeof characters);
    digits = text + 16 - count;
  }
  return WriteDigitsQuickly(out, x < 0, digits, count, exponent, precision);
}

// Writes the texts that need no rounding: not a number, the infinities and whole numbers of
// no more digits than the precision. Returns the end, or nullptr when x needs rounding.
char* WriteWithoutRounding(char* out, double x, int precision) {
  const auto put = [out](std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  };
  if (std::isnan(x)) return put("NAN");
  if (std::isinf(x)) return put(x < 0 ? "-INF" : "INF");
  // A whole number of no more digits than the precision is its own text: the common weights,
  // counts and zeros of observation files go without rounding.
  // The conversion to an integer tells a whole number without a call of std::trunc.
  if (std::fabs(x) < 1e15 && static_cast<double>(static_cast<std::int64_t>(x)) == x) {
    const auto whole = static_cast<std::int64_t>(x);
    char* end = std::to_chars(out, out + kGeneralTextSize, whole).ptr;
    if (end - out - (whole < 0 ? 1 : 0) <= precision) return end;
  }
  return nullptr;
}

}  // namespace

char* WriteGeneralText(char* out, double x, int precision) {
  precision = std::clamp(precision, 2, 15);
  if (char* end = WriteWithoutRounding(out, x, precision)) return end;
  if (char* end = WriteShortDecimal(out, x, precision)) return end;
  return WriteRounded(out, RoundToSignificant(x, precision), precision);
}

char* WriteGeneralWithoutRounding(char* out, double x, int precision) {
  precision = std::clamp(precision, 2, 15);
  if (char* end = WriteWithoutRounding(out, x, precision)) return end;
  return WriteShortDecimal(out, x, precision);
}

void AppendGeneral(std::string& out, double x, int precision) {
  char text[kGeneralTextSize];
  out.append(text, static_cast<std::size_t>(WriteGeneral(text, x, precision) - text));
}

void AppendGeneral(std::string& out, const DecimalDigits& digits, int precision) {
  precision = std::clamp(precision, 2, 15);
  char text[kGeneralTextSize];
  char* end = WriteWithoutRounding(text, digits.Value(), precision);
  if (end == nullptr) end = WriteRounded(text, digits.Round(precision), precision);
  out.append(text, static_cast<std::size_t>(end - text));
}

std::string FormatGeneral(double x, int precision) {
  std::string out;
  AppendGeneral(out, x, precision);
  return out;
}

}  // namespace common
