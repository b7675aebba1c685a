#include "varnock/PvalReader.h"

#include <algorithm>
#include <limits>
#include <new>
#include <unordered_set>

#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/ShortReal.h"
#include "common/Text.h"
#include "varnock/PvalLine.h"
#include "varnock/SplitValues.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

// The count accepts an optional sign and decimal digits, within 32 bits.
bool ReadCount(std::string_view text, long long& count) {
  auto value = common::ParseInteger(text);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return false;
  count = *value;
  return true;
}

// Reads a line after the count line by the general rules (ReadParameterLine); throws
// EReadParamError for a line that is not a name and a value.
TLineKind ReadParameterLine(std::string_view raw_line, TParameterLineValues& split, double& value) {
  std::string_view line;
  const TLineKind kind = ReadParameterLine(raw_line, split, value, line);
  if (kind == TLineKind::kNotTwoValues) throw EReadParamError(Format(msg::strinthepvalfile, line));
  if (kind == TLineKind::kNotANumber) {
    throw EReadParamError(Format(msg::strinthepvalfilenoconvert, split.values[1], line));
  }
  return kind;
}

// The line at which the reading of a PVAL file failed after its count line, worked out once
// it has failed, so that the reading counts no lines: the first line that is not a name and a
// value or that names an added parameter again; else the count line, which the number of
// parameter lines contradicts.
std::int64_t FailedParameterLine(const std::string& file_name, std::int64_t count_line, long long count) {
  common::TSimpleStreamReader reader(file_name);
  try {
    std::string_view line;
    while (reader.LineNumber() < count_line && reader.ReadLine(line)) {
    }
    TParameterLineValues split;
    std::unordered_set<std::string> names;
    long long ordinary = 0;
    while (reader.ReadLine(line)) {
      double value = 0.0;
      const TLineKind kind = ReadParameterLine(line, split, value);
      if (kind == TLineKind::kNothing) continue;
      const bool add = kind == TLineKind::kHidden || ordinary < count;
      if (kind == TLineKind::kOrdinary) ++ordinary;
      if (add && !names.insert(common::UpperCase(split.values[0])).second) return reader.LineNumber();
    }
  } catch (const EReadParamError&) {
    return reader.LineNumber();
  } catch (const common::EFileError&) {
    return reader.LineNumber();
  }
  return count_line;
}

// Parameters appended to the index and not yet added to its table, in file order, in batches:
// the table is far larger than the cache for many parameters, so the entries of each one are
// requested from memory when it is read, and are in the cache when it is added, a few hundred
// lines later. Until then only the hashes of their names are kept.
class TPendingParameters {
 public:
  explicit TPendingParameters(TParameterIndex& index) : index_(index) {}

  void Push(std::uint64_t hash) {
    if (count_ == kBatch) Flush();
    hashes_[count_++] = hash;
    index_.PrefetchEntries(hash);
  }
  /// Adds every pending parameter in order; the first duplicate name ends the reading.
  void Flush() {
    const std::size_t count = count_;
    count_ = 0;
    if (index_.AddAppended(hashes_, count) != count) throw EDuplicateName(std::string(msg::strduplicates));
  }

 private:
  static constexpr std::size_t kBatch = 256;

  TParameterIndex& index_;
  std::size_t count_ = 0;
  std::uint64_t hashes_[kBatch];
};

// The lines of a PVAL file after its count line. Most lines are a name, blanks and a number,
// taken from the reader's buffer without a copy; any other line is split by the general rules.
class TParameterLines {
 public:
  TParameterLines(common::TSimpleStreamReader& reader, TParameterIndex& index, long long count, bool plain)
      : reader_(reader), index_(index), pending_(index), count_(count), plain_(plain) {}

  /// The parameter lines read the plain way: those not counted by the general way, which
  /// alone keeps a count of its own, so that the plain lines go by uncounted.
  long long LinesReadPlain() const { return ordinary_ - general_ordinary_; }

  // Only the first error in the order of the lines is reported: a parameter line that fails
  // comes after the parameters before it have been added, so that a duplicate among those
  // wins, and the parameters are those of the lines before the first error.
  void Read() {
    try {
      ReadLines();
    } catch (...) {
      pending_.Flush();
      throw;
    }
    pending_.Flush();
    if (ordinary_ != count_) throw EReadParamError(Format(msg::strerrorreadingpvalf, ordinary_, count_));
  }

 private:
  // A plain line is read from its first character with kPlainPairRoom readable: the text of a
  // batch holds all its lines, so only the last few lines of each batch go the general way for
  // this.

  void ReadLines() {
    std::string_view line;
    while (true) {
      const std::string_view text = plain_ ? reader_.ReadWholeLines() : std::string_view();
      if (!text.empty()) {
        ReadBatch(text);
      } else if (reader_.ReadLine(line)) {
        ReadGeneralLine(line);
      } else {
        return;
      }
    }
  }

  void ReadBatch(std::string_view text) {
    const char* p = text.data();
    const char* const end = p + text.size();
    // The count is kept here while the plain lines go by.
    long long ordinary = ordinary_;
    std::string_view name;
    std::string_view value_text;
    const char* next = nullptr;
    while (p < end) {
      if (static_cast<std::size_t>(end - p) >= kPlainPairRoom && SplitPlainPair(p, name, value_text, next)) {
        if (double value = 0.0; common::ReadShortReal(value_text.data(), value_text.size(), value)) {
          if (ordinary < count_) {
            pending_.Push(index_.Append(name.data(), name.size(), kPlainPairRoom / 2, value));
          }
          ++ordinary;
          p = next;
          continue;
        }
      }
      ordinary_ = ordinary;
      ReadGeneralLine(common::TakeLine(p, end));
      ordinary = ordinary_;
    }
    ordinary_ = ordinary;
  }

  void ReadGeneralLine(std::string_view raw_line) {
    double value = 0.0;
    const TLineKind kind = ReadParameterLine(raw_line, split_, value);
    if (kind == TLineKind::kNothing) return;
    const bool hidden = kind == TLineKind::kHidden;
    const bool add = hidden || ordinary_ < count_;
    if (!hidden) {
      ++ordinary_;
      ++general_ordinary_;
    }
    if (!add) return;
    const std::string_view name = split_.values[0];
    pending_.Push(index_.Append(name.data(), name.size(), name.size(), value));
  }

  common::TSimpleStreamReader& reader_;
  TParameterIndex& index_;
  TPendingParameters pending_;
  const long long count_;
  const bool plain_;
  long long ordinary_ = 0;
  long long general_ordinary_ = 0;
  TParameterLineValues split_;
};

}  // namespace

void TPvalReader::Open(const std::string& file_name, const std::string& display_name) {
  file_name_ = file_name;
  display_name_ = display_name.empty() ? file_name : display_name;
  reader_ = std::make_unique<common::TSimpleStreamReader>(file_name);
}

void TPvalReader::Use(std::unique_ptr<common::TSimpleStreamReader> reader) {
  reader_ = std::move(reader);
  if (reader_) file_name_ = display_name_ = reader_->FileName();
}

const std::unordered_map<std::string, TParameter>& TPvalReader::Parameters() const {
  if (!parameters_current_) {
    parameters_.clear();
    parameters_.reserve(index_.Size());
    index_.ForEach([this](std::string_view name, double value) {
      parameters_.try_emplace(common::UpperCase(name), TParameter{std::string(name), value});
    });
    parameters_current_ = true;
  }
  return parameters_;
}

void TPvalReader::Read() {
  if (!reader_) return;
  parameters_current_ = false;
  try {
    ReadLines();
  } catch (const common::EOutOfMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    throw common::EOutOfMemory(file_name_, Format("%d parameters", index_.Size()));
  } catch (...) {
    NoteErrorLine();
    throw;
  }
}

// Worked out once the reading has failed, so that the reading counts no lines.
void TPvalReader::NoteErrorLine() {
  // Before the count line, the line at which the reader stopped (line 1 of an empty file).
  std::int64_t line = std::max<std::int64_t>(reader_->LineNumber(), 1);
  if (count_line_ > 0) {
    // A file that cannot be read again from its start (a pipe, a file gone) leaves the error
    // without its line.
    line = 0;
    try {
      if (common::FileSize(file_name_) >= 0) line = FailedParameterLine(file_name_, count_line_, count_);
    } catch (const std::exception&) {
    }
  }
  if (line > 0) errors_.Note(line, display_name_);
}

void TPvalReader::ReadLines() {
  std::string_view raw;
  long long count = 0;
  bool have_count = false;
  while (!have_count && reader_->ReadLine(raw)) {
    std::string_view line = common::Trim(raw);
    if (line.empty() || line.front() == '#') continue;
    SplitValues(line, values_);
    if (values_.empty() || !ReadCount(values_.front(), count)) {
      throw EReadParamCountError(std::string(msg::strunabletoreadthen));
    }
    have_count = true;
  }
  // A file without a count line cannot say how many parameters it defines.
  if (!have_count) throw EReadParamCountError(std::string(msg::strunabletoreadthen));
  if (count < 0) throw EReadParamCountError(std::string(msg::strargumentoutofrange));
  count_line_ = reader_->LineNumber();
  count_ = count;
  index_.Reserve(static_cast<std::size_t>(count));
  TParameterLines lines(*reader_, index_, count, plain_lines_);
  try {
    lines.Read();
  } catch (...) {
    lines_read_plain_ += static_cast<std::size_t>(lines.LinesReadPlain());
    throw;
  }
  lines_read_plain_ += static_cast<std::size_t>(lines.LinesReadPlain());
}

}  // namespace varnock
