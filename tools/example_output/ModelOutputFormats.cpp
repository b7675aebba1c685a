/*
 * Turns numbers into the padded text fields and binary records from which the example files are
 * built. The text functions format a real with std::to_chars, which ignores the locale, and pad it
 * to its column. The binary functions append to a string that the caller passes on from record to
 * record, so the order of calls is the order of bytes in the file.
 */
#include "ModelOutputFormats.h"

#include <array>
#include <charconv>
#include <cstring>
#include <stdexcept>

namespace example_output {
namespace {

// Little-endian whatever the machine, as the model's files are read.
template <typename Unsigned>
void AppendLittleEndian(std::string& bytes, Unsigned bits) {
  for (std::size_t i = 0; i < sizeof(Unsigned); ++i) {
    // The lowest byte goes first: 0x01020304 is stored as 04 03 02 01.
    bytes.push_back(static_cast<char>(static_cast<unsigned char>(bits & 0xFFu)));
    bits = static_cast<Unsigned>(bits >> 8);
  }
}

void AppendInt32(std::string& bytes, std::int32_t value) {
  AppendLittleEndian(bytes, static_cast<std::uint32_t>(value));
}

void AppendReal(std::string& bytes, double value, Precision precision) {
  if (precision == Precision::kSingle) {
    const auto narrow = static_cast<float>(value);
    std::uint32_t bits = 0;
    // Copies the bit pattern; a cast to an integer would convert the value, storing 1 for 1.0
    // instead of 0x3F800000.
    std::memcpy(&bits, &narrow, sizeof bits);
    AppendLittleEndian(bytes, bits);
    return;
  }
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  AppendLittleEndian(bytes, bits);
}

// A framed record is its bytes between two markers that give their count.
void AppendFramed(std::string& file, const std::string& record, Layout layout) {
  // The count leaves out the two markers themselves, so a record of 48 bytes takes 56 in the file.
  if (layout == Layout::kFramed) AppendInt32(file, static_cast<std::int32_t>(record.size()));
  file += record;
  if (layout == Layout::kFramed) AppendInt32(file, static_cast<std::int32_t>(record.size()));
}

}  // namespace

// With 6 decimals and width 15, 12.5 becomes three blanks and 1.250000E+01.
std::string FortranReal(double value, int decimals, int width, char exponent_letter) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, decimals);
  if (result.ec != std::errc()) throw std::runtime_error("a real could not be written");
  std::string text(buffer.data(), result.ptr);
  const auto exponent = text.find('e');
  text[exponent] = exponent_letter;
  return PadLeft(text, static_cast<std::size_t>(width));
}

std::string FixedReal(double value, int decimals, int width) {
  std::array<char, 64> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
  // Fixed notation grows with the value: 1e60 with 5 decimals needs 67 characters, more than the
  // buffer holds, and throws.
  if (result.ec != std::errc()) throw std::runtime_error("a real could not be written");
  return PadLeft(std::string_view(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data())),
                 static_cast<std::size_t>(width));
}

std::string PadRight(std::string_view text, std::size_t width) {
  std::string padded(text);
  if (padded.size() < width) padded.append(width - padded.size(), ' ');
  return padded;
}

// Text longer than the width is returned whole, never cut, and moves what follows it to the right.
std::string PadLeft(std::string_view text, std::size_t width) {
  std::string padded;
  if (text.size() < width) padded.assign(width - text.size(), ' ');
  padded += text;
  return padded;
}

void AppendArrayRecord(std::string& file, const ArrayRecord& record, Precision precision, Layout layout) {
  // The record stores no label length, so another size would shift the fields after it. Both
  // checks come before the first append, so a rejected record leaves the file unchanged.
  if (record.label.size() != 16) throw std::runtime_error("an array label must have 16 characters");
  if (record.values.size() != static_cast<std::size_t>(record.columns) * static_cast<std::size_t>(record.rows)) {
    throw std::runtime_error("an array record needs columns x rows values");
  }
  std::string header;
  AppendInt32(header, record.step);
  AppendInt32(header, record.period);
  AppendReal(header, record.period_time, precision);
  AppendReal(header, record.total_time, precision);
  header += record.label;
  AppendInt32(header, record.columns);
  AppendInt32(header, record.rows);
  AppendInt32(header, record.layer);
  std::string values;
  for (const double value : record.values) AppendReal(values, value, precision);
  // Header and values are framed separately; in double precision the header is 52 bytes, in single
  // 44.
  AppendFramed(file, header, layout);
  AppendFramed(file, values, layout);
}

// No count is written: six values in double precision take 56 bytes with their time.
void AppendSwiTime(std::string& file, double time, const std::vector<double>& values, Precision precision) {
  AppendReal(file, time, precision);
  for (const double value : values) AppendReal(file, value, precision);
}

}  // namespace example_output
