#include "varnock/ArraysReader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "varnock/SplitValues.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

// The directive's file name starts in this column (0-based), after the delimiter and "ReadArrays(".
constexpr std::size_t kDirectiveNameStart = 12;

// Arrays larger than this many values cannot be addressed, whatever the memory.
constexpr std::uint64_t kMaxArrayValues = std::numeric_limits<std::size_t>::max() / sizeof(double);

// Every value takes at least one character and is parted from the next by at least one, so a
// file of n bytes holds at most (n + 1) / 2 values. A size that cannot be told sets no bound.
std::uint64_t MostValuesIn(const std::vector<std::string>& data_files) {
  std::uint64_t most = 0;
  for (const std::string& data_file : data_files) {
    const std::int64_t size = common::FileSize(data_file);
    if (size < 0) return kMaxArrayValues;
    most += (static_cast<std::uint64_t>(size) + 1) / 2;
  }
  return most;
}

}  // namespace

void TArraysReader::Open(const std::string& file_name, const std::string& display_name) {
  file_name_ = file_name;
  display_name_ = display_name.empty() ? file_name : display_name;
  reader_.reset();
  reader_ = std::make_unique<common::TSimpleStreamReader>(file_name);
}

void TArraysReader::Use(std::unique_ptr<common::TSimpleStreamReader> reader) {
  reader_ = std::move(reader);
  if (reader_) file_name_ = display_name_ = reader_->FileName();
}

void TArraysReader::Read() {
  if (!reader_) return;
  try {
    std::string first;
    if (!reader_->ReadLine(first) || first.size() != 1) throw EReadArrayError(std::string(msg::rsthefirstline));
    arrays_.delimiter = first[0];
    std::string line;
    while (reader_->ReadLine(line)) {
      if (line.empty() || line.front() == '#') continue;
      ReadDefinition(line);
    }
  } catch (...) {
    // An empty file fails at its first line, which it lacks.
    errors_.Note(std::max<std::int64_t>(reader_->LineNumber(), 1), display_name_);
    throw;
  }
}

void TArraysReader::ReadDefinition(std::string_view line) {
  const std::string& file = file_name_;
  const std::size_t b = line.find('[');
  if (b == std::string_view::npos || b == 0) throw EReadArrayError(Format(msg::rswhileattempt, file, "[", line));
  const std::size_t c = line.find(']');
  if (c == std::string_view::npos || c < 2) throw EReadArrayError(Format(msg::rswhileattempt, file, "]", line));
  if (c < b) throw EReadArrayError(Format(msg::rswhileattempt2, file, line));
  std::string name(common::Trim(line.substr(0, b)));
  if (name.empty()) throw EReadArrayError(Format(msg::rswhilereading, file, line));
  for (char ch : name) {
    if (!IsArrayNameCharacter(ch)) throw EReadArrayError(Format(msg::rsinvalidarray, name, line, file));
  }
  std::string key = common::UpperCase(name);
  if (arrays_.by_name.count(key) != 0) throw EReadArrayError(Format(msg::rsthearrayname, name, file));
  std::string_view files_text = common::Trim(line.substr(c + 1));
  if (files_text.empty()) throw EReadArrayError(Format(msg::rswhilereading2, file, line));

  std::vector<std::string> data_file_names;
  SplitValues(files_text, data_file_names);
  std::vector<std::string> data_files = data_file_names;
  for (std::string& data_file : data_files) {
    data_file = common::ExpandFileName(data_file);
    check_not_output_("data file", data_file);
    if (!common::FileExists(data_file)) throw EReadArrayError(Format(msg::rswhilereading3, file, data_file, line));
  }
  std::vector<std::string> dimensions;
  SplitValues(line.substr(b + 1, c - b - 1), dimensions);
  if (dimensions.size() != 3) throw EReadArrayError(Format(msg::rswhilereading4, name, line, file));
  constexpr std::string_view kWhat[3] = {"layers", "rows", "columns"};
  std::int64_t sizes[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto value = common::ParseInteger(dimensions[static_cast<std::size_t>(i)]);
    if (!value || *value > std::numeric_limits<int>::max() || *value < std::numeric_limits<int>::min()) {
      throw EReadArrayError(
          Format(msg::rsunabletoread, kWhat[i], name, line, file, dimensions[static_cast<std::size_t>(i)]));
    }
    sizes[i] = *value;
  }
  for (int i = 0; i < 3; ++i) {
    if (sizes[i] <= 0) throw EReadArrayError(Format(msg::rsdimensionnotpositive, kWhat[i], name, line, file));
  }
  std::uint64_t total = static_cast<std::uint64_t>(sizes[0]) * static_cast<std::uint64_t>(sizes[1]);
  bool too_large = total > kMaxArrayValues / static_cast<std::uint64_t>(sizes[2]);
  total *= static_cast<std::uint64_t>(sizes[2]);

  TNamedArray array;
  array.Name = name;
  array.Layers = static_cast<std::size_t>(sizes[0]);
  array.Rows = static_cast<std::size_t>(sizes[1]);
  array.Columns = static_cast<std::size_t>(sizes[2]);
  try {
    if (too_large) throw std::bad_alloc();
    // Room for no more values than the data files can hold, so that dimensions mistyped far
    // too large cost no memory before the shortage of values is reported.
    array.Values.reserve(static_cast<std::size_t>(std::min(total, MostValuesIn(data_files))));
    Fill(array, data_files, data_file_names, files_text);
  } catch (const std::bad_alloc&) {
    throw EReadArrayError(Format(msg::rsarraytoolarge, name, line, file));
  } catch (const std::length_error&) {
    throw EReadArrayError(Format(msg::rsarraytoolarge, name, line, file));
  }
  arrays_.by_name.emplace(std::move(key), std::move(array));
}

// The data files are one continuous sequence of values in layer, row, column order.
void TArraysReader::Fill(TNamedArray& array, const std::vector<std::string>& data_files,
                         const std::vector<std::string>& data_file_names, std::string_view files_text) {
  const std::size_t total = array.Layers * array.Rows * array.Columns;
  std::string quoted;
  for (std::size_t i = 0; i < data_files.size(); ++i) {
    common::TSimpleStreamReader reader(data_files[i]);
    try {
      // An empty data file ends the reading: it and the files after it give nothing.
      if (reader.EndOfStream()) break;
      std::string_view line;
      while (reader.ReadLine(line)) {
        ForEachValue(line, quoted, [&](std::string_view text) {
          std::optional<double> value = common::ParseReal(text);
          if (!value) throw EReadArrayError(Format(msg::rsunabletoconv, text, files_text));
          if (array.Values.size() == total) throw EReadArrayError(Format(msg::rstherearetoom, array.Name, files_text));
          array.Values.push_back(*value);
        });
      }
    } catch (...) {
      errors_.Note(std::max<std::int64_t>(reader.LineNumber(), 1), data_file_names[i]);
      throw;
    }
  }
  if (array.Values.size() != total) throw EReadArrayError(Format(msg::rstherearenote, array.Name, files_text));
}

// The number that the check's location suffix has always carried, fixed so that moving the
// code does not change the message.
constexpr int kUnbalancedParenthesisCheck = 149;

void TArraysReader::ReadDirective(std::string_view line) {
  const std::size_t close = line.find(')');
  if (close == std::string_view::npos || close <= kDirectiveNameStart) {
    throw EAssertionFailed(Format(msg::rsunbalancedparenthesis, line) + " (ProcessTemplateUnit, line " +
                           std::to_string(kUnbalancedParenthesisCheck) + ")");
  }
  std::string_view name = line.substr(kDirectiveNameStart, close - kDirectiveNameStart);
  if (!name.empty() && name.front() == '"' && name.back() == '"') {
    name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string_view();
  }
  if (name.empty()) throw EReadArrayError(Format(msg::rsnoarraysfilename, line));
  const std::string file_name = common::ExpandFileName(std::string(name));
  check_not_output_("arrays file", file_name);
  Open(file_name, std::string(name));
  Read();
}


}  // namespace varnock
