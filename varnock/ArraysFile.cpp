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
#include "varnock/ProcessTemplateUnit.h"
#include "varnock/SplitValues.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

bool IsNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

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

void TParameterProcessor::ReadArraysFile() {
  if (!arrays_reader_) return;
  try {
    std::string first;
    if (!arrays_reader_->ReadLine(first) || first.size() != 1) throw EReadArrayError(std::string(msg::rsthefirstline));
    array_delimiter_ = first[0];
    std::string line;
    while (arrays_reader_->ReadLine(line)) {
      if (line.empty() || line.front() == '#') continue;
      ReadArrayDefinition(line);
    }
  } catch (...) {
    // An empty file fails at its first line, which it lacks.
    NoteErrorLine(std::max<std::int64_t>(arrays_reader_->LineNumber(), 1), arrays_display_name_);
    throw;
  }
}

void TParameterProcessor::ReadArrayDefinition(std::string_view line) {
  const std::string& file = arrays_file_name_;
  const std::size_t b = line.find('[');
  if (b == std::string_view::npos || b == 0) throw EReadArrayError(Format(msg::rswhileattempt, {file, "[", line}));
  const std::size_t c = line.find(']');
  if (c == std::string_view::npos || c < 2) throw EReadArrayError(Format(msg::rswhileattempt, {file, "]", line}));
  if (c < b) throw EReadArrayError(Format(msg::rswhileattempt2, {file, line}));
  std::string name(common::Trim(line.substr(0, b)));
  if (name.empty()) throw EReadArrayError(Format(msg::rswhilereading, {file, line}));
  for (char ch : name) {
    if (!IsNameCharacter(ch)) throw EReadArrayError(Format(msg::rsinvalidarray, {name, line, file}));
  }
  std::string key = common::UpperCase(name);
  if (arrays_.count(key) != 0) throw EReadArrayError(Format(msg::rsthearrayname, {name, file}));
  std::string_view files_text = common::Trim(line.substr(c + 1));
  if (files_text.empty()) throw EReadArrayError(Format(msg::rswhilereading2, {file, line}));

  std::vector<std::string> data_file_names;
  SplitValues(files_text, data_file_names);
  std::vector<std::string> data_files = data_file_names;
  for (std::string& data_file : data_files) {
    data_file = common::ExpandFileName(data_file);
    CheckNotOutput("data file", data_file);
    if (!common::FileExists(data_file)) throw EReadArrayError(Format(msg::rswhilereading3, {file, data_file, line}));
  }
  std::vector<std::string> dimensions;
  SplitValues(line.substr(b + 1, c - b - 1), dimensions);
  if (dimensions.size() != 3) throw EReadArrayError(Format(msg::rswhilereading4, {name, line, file}));
  constexpr std::string_view kWhat[3] = {"layers", "rows", "columns"};
  std::int64_t sizes[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto value = common::ParseInteger(dimensions[static_cast<std::size_t>(i)]);
    if (!value || *value > std::numeric_limits<int>::max() || *value < std::numeric_limits<int>::min()) {
      throw EReadArrayError(
          Format(msg::rsunabletoread, {kWhat[i], name, line, file, dimensions[static_cast<std::size_t>(i)]}));
    }
    sizes[i] = *value;
  }
  for (int i = 0; i < 3; ++i) {
    if (sizes[i] <= 0) throw EReadArrayError(Format(msg::rsdimensionnotpositive, {kWhat[i], name, line, file}));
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
    FillArray(array, data_files, data_file_names, files_text);
  } catch (const std::bad_alloc&) {
    throw EReadArrayError(Format(msg::rsarraytoolarge, {name, line, file}));
  } catch (const std::length_error&) {
    throw EReadArrayError(Format(msg::rsarraytoolarge, {name, line, file}));
  }
  arrays_.emplace(std::move(key), std::move(array));
}

// The data files are one continuous sequence of values in layer, row, column order.
void TParameterProcessor::FillArray(TNamedArray& array, const std::vector<std::string>& data_files,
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
          if (!value) throw EReadArrayError(Format(msg::rsunabletoconv, {text, files_text}));
          if (array.Values.size() == total) throw EReadArrayError(Format(msg::rstherearetoom, {array.Name, files_text}));
          array.Values.push_back(*value);
        });
      }
    } catch (...) {
      NoteErrorLine(std::max<std::int64_t>(reader.LineNumber(), 1), data_file_names[i]);
      throw;
    }
  }
  if (array.Values.size() != total) throw EReadArrayError(Format(msg::rstherearenote, {array.Name, files_text}));
}

// The number that the check's location suffix has always carried, fixed so that moving the
// code does not change the message.
constexpr int kUnbalancedParenthesisCheck = 149;

void TParameterProcessor::ReadArraysDirective(std::string_view line) {
  const std::size_t close = line.find(')');
  if (close == std::string_view::npos || close <= kDirectiveNameStart) {
    throw EAssertionFailed(Format(msg::rsunbalancedparenthesis, {line}) + " (ProcessTemplateUnit, line " +
                           std::to_string(kUnbalancedParenthesisCheck) + ")");
  }
  std::string_view name = line.substr(kDirectiveNameStart, close - kDirectiveNameStart);
  if (!name.empty() && name.front() == '"' && name.back() == '"') {
    name = name.size() >= 2 ? name.substr(1, name.size() - 2) : std::string_view();
  }
  if (name.empty()) throw EReadArrayError(Format(msg::rsnoarraysfilename, {line}));
  const std::string file_name = common::ExpandFileName(std::string(name));
  CheckNotOutput("arrays file", file_name);
  OpenArraysFile(file_name, std::string(name));
  ReadArraysFile();
}

// A reference shrinks to the room before its name; the line is rebuilt once from left to right.
void TParameterProcessor::SubstituteArrays(std::string_view line, std::string& working) {
  const char ad = array_delimiter_;
  std::size_t s = working.find(ad);
  if (s == std::string::npos) return;
  scratch_.clear();
  std::size_t copied_to = 0;
  // Formula delimiters in the line as rebuilt so far: an odd count puts a reference inside a formula.
  std::size_t formula_delimiters = 0;
  const auto count_formula_delimiters = [this, &formula_delimiters](std::string_view text) {
    formula_delimiters += static_cast<std::size_t>(std::count(text.begin(), text.end(), formula_delimiter_));
  };
  while (s != std::string::npos) {
    const std::size_t e = working.find(ad, s + 1);
    if (e == std::string::npos) throw ESubstituteArrayError(Format(msg::rsunmatchedarr, {line}));
    const std::string_view before = std::string_view(working).substr(copied_to, s - copied_to);
    count_formula_delimiters(before);
    const bool inside_formula = formula_delimiters % 2 == 1;
    const std::string text = checking_ ? CheckedArrayReferenceText(line, working, s, e, copied_to, inside_formula)
                                       : ArrayReferenceText(line, working, s, e, copied_to, inside_formula);
    count_formula_delimiters(text);
    scratch_.append(before);
    scratch_.append(text);
    copied_to = e + 1;
    s = working.find(ad, e + 1);
  }
  scratch_.append(working, copied_to, std::string::npos);
  working.swap(scratch_);
}

// The text of the reference between the delimiters at s and e of the working line, whose text
// before copied_to is rebuilt in scratch_.
std::string TParameterProcessor::ArrayReferenceText(std::string_view line, std::string_view working, std::size_t s,
                                                    std::size_t e, std::size_t copied_to, bool inside_formula) {
  const std::size_t b = working.find('[', s);
  if (b == std::string::npos || b > e) throw ESubstituteArrayError(Format(msg::rsmissingarray, {line}));
  const std::size_t c = working.find(']', b);
  if (c == std::string::npos || c > e) throw ESubstituteArrayError(Format(msg::rsunmatchedand, {line}));
  std::size_t n = b;
  while (n > s + 1 && IsNameCharacter(working[n - 1])) --n;
  if (n == b) throw ESubstituteArrayError(Format(msg::rsthecharacter, {line}));
  std::string_view name = working.substr(n, b - n);
  common::UpperCaseInto(name, key_);
  auto found = arrays_.find(key_);
  if (found == arrays_.end()) throw ESubstituteArrayError(Format(msg::rsanarraynamed, {name}));
  const TNamedArray& array = found->second;

  // Messages quote the working line as rebuilt so far.
  auto working_line = [&] { return scratch_ + std::string(working.substr(copied_to)); };
  SplitValues(working.substr(b + 1, c - b - 1), values_);
  if (values_.size() != 3) throw ESubstituteArrayError(Format(msg::rstheremustbet, {name, working_line()}));
  const std::size_t limits[3] = {array.Layers, array.Rows, array.Columns};
  constexpr std::string_view kInvalid[3] = {msg::rsinvalidlayer, msg::rsinvalidrowin, msg::rsinvalidcolum};
  std::size_t index[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto value = common::ParseInteger(values_[static_cast<std::size_t>(i)]);
    if (!value || *value < 1 || static_cast<std::uint64_t>(*value) > limits[i]) {
      throw ESubstituteArrayError(Format(kInvalid[i], {name, working_line()}));
    }
    index[i] = static_cast<std::size_t>(*value - 1);
  }
  if (n - s - 1 < 1) throw ESubstituteArrayError(Format(msg::rstoolittlespa, {line}));
  const std::size_t width = n - s - 1;
  const double element = array.At(index[0], index[1], index[2]);
  common::TFittedNumber fitted = common::FitNumberWithPrecision(element, static_cast<int>(width));
  const std::string_view reference = working.substr(n, c - n + 1);
  if (fitted.lost_precision) NotePrecisionLoss(msg::strfewerdigitsarray, reference, element, fitted.text);
  // A run writes it whole; a check reports it, since the rest of the line moves.
  if (checking_ && fitted.text.size() > width) {
    ReportLineProblem(Format(msg::rsreferencetoonarrow, {fitted.text, reference, width, line}));
  } else if (checking_) {
    JudgeField(msg::strfewerdigitsarray, reference, element, width);
  }
  // Inside a formula a negative value is enclosed in parentheses so that it stays one operand;
  // they take no digits from its room.
  if (inside_formula && fitted.text.front() == '-' && EnclosesNegativeValues()) {
    fitted.text = "(" + fitted.text + ")";
  }
  // A value wider than its room is inserted whole and pushes the rest of the line right.
  return common::PadLeft(fitted.text, width);
}

}  // namespace varnock
