#pragma once

// Writers of small binary model output files for the reader tests, and a scratch folder.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/TemporaryFolder.h"

namespace quillet::fixture {

/// Appends little-endian values to a byte string.
class TBytes {
 public:
  void Int32(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
  void Real(double value, bool single) {
    if (single) {
      const auto narrow = static_cast<float>(value);
      std::uint32_t bits = 0;
      std::memcpy(&bits, &narrow, 4);
      for (int shift = 0; shift < 32; shift += 8) bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
      return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, 8);
    for (int shift = 0; shift < 64; shift += 8) bytes_.push_back(static_cast<char>((bits >> shift) & 0xFF));
  }
  void Text(std::string_view text) { bytes_.append(text); }
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

/// A label right-justified in 16 characters, as the model writes most of them.
inline std::string Label(std::string_view name) { return std::string(16 - name.size(), ' ') + std::string(name); }

/// One array record; values row after row.
struct TRecord {
  double total_time = 0.0;
  std::string label = Label("SUBSIDENCE");
  int columns = 2;
  int rows = 2;
  int layer = 1;
  std::vector<double> values;  ///< empty: value of row r, column c is 100 r + c
};

/// A record at a time; the other fields as given or their defaults.
inline TRecord Record(double total_time, std::string label = Label("SUBSIDENCE"), int columns = 2, int rows = 2,
                      int layer = 1, std::vector<double> values = {}) {
  TRecord record;
  record.total_time = total_time;
  record.label = std::move(label);
  record.columns = columns;
  record.rows = rows;
  record.layer = layer;
  record.values = std::move(values);
  return record;
}

/// The header of a record, the numbers of a file's `step`-th record.
inline std::string HeaderBytes(const TRecord& record, int step, bool single) {
  TBytes out;
  out.Int32(step);
  out.Int32(1);
  out.Real(record.total_time / 2, single);
  out.Real(record.total_time, single);
  out.Text(record.label);
  out.Int32(record.columns);
  out.Int32(record.rows);
  out.Int32(record.layer);
  return out.str();
}

/// The values of a record, row after row.
inline std::string ValueBytes(const TRecord& record, bool single) {
  TBytes out;
  for (int r = 1; r <= record.rows; ++r) {
    for (int c = 1; c <= record.columns; ++c) {
      const std::size_t i = static_cast<std::size_t>((r - 1) * record.columns + (c - 1));
      out.Real(record.values.empty() ? 100.0 * r + c : record.values.at(i), single);
    }
  }
  return out.str();
}

/// The bytes between two 4-byte length markers, as a sequential unformatted file holds a record.
inline std::string Framed(std::string_view bytes) {
  TBytes marker;
  marker.Int32(static_cast<std::int32_t>(bytes.size()));
  return marker.str() + std::string(bytes) + marker.str();
}

/// The bytes of an array file of these records.
inline std::string ArrayFile(const std::vector<TRecord>& records, bool single) {
  std::string out;
  int step = 0;
  for (const TRecord& record : records) out += HeaderBytes(record, ++step, single) + ValueBytes(record, single);
  return out;
}

/// The same records as a model built with sequential unformatted files writes them: the
/// header and the values of each are records of their own, each between length markers.
inline std::string FramedArrayFile(const std::vector<TRecord>& records, bool single) {
  std::string out;
  int step = 0;
  for (const TRecord& record : records) {
    out += Framed(HeaderBytes(record, ++step, single)) + Framed(ValueBytes(record, single));
  }
  return out;
}

/// An array file in either layout.
inline std::string ArrayFile(const std::vector<TRecord>& records, bool single, bool framed) {
  return framed ? FramedArrayFile(records, single) : ArrayFile(records, single);
}

/// An SWI binary observation file of rows (the time, then the values); framed, each real is
/// a record of its own between length markers.
inline std::string SwiBinaryFile(const std::vector<std::vector<double>>& rows, bool single, bool framed) {
  std::string out;
  for (const auto& row : rows) {
    for (double value : row) {
      TBytes real;
      real.Real(value, single);
      out += framed ? Framed(real.str()) : real.str();
    }
  }
  return out;
}

/// Random bytes of a given length, the same for the same seed.
inline std::string RandomBytes(std::size_t length, unsigned seed) {
  std::mt19937 generator(seed);
  std::string bytes(length, '\0');
  for (char& c : bytes) c = static_cast<char>(generator() & 0xFF);
  return bytes;
}

/// A scratch folder of its own for each test, removed afterwards.
class ScratchFolder : public test_support::TemporaryFolderTest {
 protected:
  ScratchFolder() : TemporaryFolderTest("quillet_readers") {}
  /// Writes the bytes to a file of the folder and returns its path.
  std::string Write(const std::string& name, std::string_view bytes) const { return WriteFile(name, bytes); }
};

/// The message of the exception that `action` throws, or "" when it throws none.
inline std::string MessageOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const std::exception& error) {
    return error.what();
  }
  return {};
}

/// The refusal of a binary file whose times do not ascend when read in the precision; `fault`
/// is the record and the two times ("record 3: 10 after 20").
inline std::string TimesNotAscending(const std::string& path, bool single, std::string_view fault) {
  std::string message = "The times of \"";
  message.append(path).append("\" read as ").append(single ? "single" : "double");
  message.append(" precision are not ascending (").append(fault).append("); is the file ");
  message.append(single ? "double" : "single").append(" precision?");
  return message;
}

/// The message without the location suffix " (<module>, line <N>)" of a check failure, or
/// "<no suffix of module>" when the suffix does not name that module.
inline std::string WithoutSuffix(const std::string& message, std::string_view module) {
  const std::string start = " (" + std::string(module) + ", line ";
  const std::size_t at = message.rfind(start);
  if (at == std::string::npos || message.back() != ')') return "<no suffix of " + std::string(module) + ">";
  return message.substr(0, at);
}

}  // namespace quillet::fixture
