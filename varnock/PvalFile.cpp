#include <algorithm>
#include <limits>

#include "common/Format.h"
#include "common/Numbers.h"
#include "common/ShortReal.h"
#include "common/Text.h"
#include "varnock/ProcessTemplateUnit.h"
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

// The value text with the exponent letters of double-precision notation made ordinary. A real
// never holds a D, so the text is read as it is first.
std::optional<double> ReadPvalValue(std::string_view text) {
  if (std::optional<double> value = common::ParseReal(text)) return value;
  if (std::none_of(text.begin(), text.end(), [](char c) { return c == 'D' || c == 'd'; })) return std::nullopt;
  std::string copy(text);
  if (auto d = copy.find('D'); d != std::string::npos) copy[d] = 'E';
  if (auto d = copy.find('d'); d != std::string::npos) copy[d] = 'e';
  return common::ParseReal(copy);
}

// The first two values of a parameter line, and how many the line has. The split passes a
// quoted value in `scratch`, which the next quoted value overwrites, so such a value is kept
// in `quoted`; the others are views into the line.
struct TParameterLineValues {
  std::string_view values[2];
  std::size_t count = 0;
  std::string scratch;
  std::string quoted[2];

  void Split(std::string_view line) {
    count = 0;
    ForEachValue(line, scratch, [&](std::string_view value) {
      if (count < 2) {
        if (!value.empty() && value.data() == scratch.data()) {
          quoted[count].assign(value);
          value = quoted[count];
        }
        values[count] = value;
      }
      ++count;
    });
  }
  bool NameIsQuoted() const { return !values[0].empty() && values[0].data() == quoted[0].data(); }
};

// Parameters read and not yet added, in file order, in batches. The table is far larger than
// the cache for many parameters, so each one's group is requested from memory when it is
// read, and while a batch is added the record of the one a few places ahead is requested:
// the additions at random places do not wait for memory one after the other. The names of
// pending parameters are views into the reader's buffer.
class TPendingParameters {
 public:
  explicit TPendingParameters(TParameterIndex& index) : index_(index) {}

  void Push(const TParameterIndex::TNewParameter& parameter) {
    if (count_ == kBatch) Flush();
    batch_[count_] = parameter;
    index_.PrefetchGroup(batch_[count_].key);
    ++count_;
  }
  /// Adds every pending parameter in order; the first duplicate name ends the reading.
  void Flush() {
    const std::size_t count = count_;
    count_ = 0;
    for (std::size_t i = 0; i < std::min(count, kAhead); ++i) index_.PrefetchRecord(batch_[i].key, false);
    for (std::size_t i = 0; i < count; ++i) {
      if (i + kAhead < count) index_.PrefetchRecord(batch_[i + kAhead].key, false);
      if (!index_.Add(batch_[i])) throw EDuplicateName(std::string(msg::strduplicates));
    }
  }

 private:
  static constexpr std::size_t kBatch = 256;
  static constexpr std::size_t kAhead = 16;

  TParameterIndex& index_;
  std::size_t count_ = 0;
  TParameterIndex::TNewParameter batch_[kBatch];
};

// The lines of a PVAL file after its count line. Most lines are a name, blanks and a number,
// taken from the reader's buffer without a copy; any other line is split by the general rules.
class TParameterLines {
 public:
  TParameterLines(common::TSimpleStreamReader& reader, TParameterIndex& index, long long count)
      : reader_(reader), pending_(index), count_(count) {}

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
    if (ordinary_ != count_) throw EReadParamError(Format(msg::strerrorreadingpvalf, {ordinary_, count_}));
  }

 private:
  // A plain line is read from its first character with 64 readable: the text of a batch holds
  // all its lines, so only the last few lines of each batch go the general way for this.
  static constexpr std::size_t kPlainRoom = 64;

  void ReadLines() {
    std::string_view line;
    while (true) {
      pending_.Flush();  // before the buffer moves under the names of pending parameters
      const std::string_view text = reader_.ReadWholeLines();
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
    std::string_view name;
    std::string_view value_text;
    const char* next = nullptr;
    while (p < end) {
      if (static_cast<std::size_t>(end - p) >= kPlainRoom && SplitPlainPair(p, name, value_text, next) &&
          name.front() != '#') {
        if (double value = 0.0; common::ReadShortReal(value_text.data(), value_text.size(), value)) {
          if (ordinary_ < count_) {
            pending_.Push(TParameterIndex::NewParameter(name.data(), name.size(),
                                                        static_cast<std::size_t>(end - name.data()), value));
          }
          ++ordinary_;
          p = next;
          continue;
        }
      }
      const char* line_end = p;
      while (*line_end != '\n' && *line_end != '\r') ++line_end;
      ReadGeneralLine(std::string_view(p, static_cast<std::size_t>(line_end - p)));
      p = line_end + 1;
      if (*line_end == '\r' && p < end && *p == '\n') ++p;
    }
  }

  void ReadGeneralLine(std::string_view raw_line) {
    std::string_view line = common::Trim(raw_line);
    if (line.empty()) return;
    bool hidden = false;
    if (line.front() == '#') {
      if (line.substr(0, 3) != "#--") return;
      hidden = true;
      line = common::Trim(line.substr(3));
    }
    split_.Split(line);
    if (split_.count != 2) throw EReadParamError(Format(msg::strinthepvalfile, {line}));
    std::optional<double> value = ReadPvalValue(split_.values[1]);
    if (!value) throw EReadParamError(Format(msg::strinthepvalfilenoconvert, {split_.values[1], line}));
    const bool add = hidden || ordinary_ < count_;
    if (!hidden) ++ordinary_;
    if (!add) return;
    const std::string_view name = split_.values[0];
    pending_.Push(TParameterIndex::NewParameter(name.data(), name.size(), name.size(), *value));
    // A quoted name is held by the split, which the next line overwrites.
    if (split_.NameIsQuoted()) pending_.Flush();
  }

  common::TSimpleStreamReader& reader_;
  TPendingParameters pending_;
  const long long count_;
  long long ordinary_ = 0;
  TParameterLineValues split_;
};

}  // namespace

const std::unordered_map<std::string, TParameter>& TParameterProcessor::Parameters() const {
  if (!parameters_current_) {
    parameters_.clear();
    parameters_.reserve(parameter_index_.Size());
    parameter_index_.ForEach([this](std::string_view name, double value) {
      parameters_.try_emplace(common::UpperCase(name), TParameter{std::string(name), value});
    });
    parameters_current_ = true;
  }
  return parameters_;
}

void TParameterProcessor::ReadPvalFile() {
  if (!pval_reader_) return;
  parameters_current_ = false;
  std::string_view raw;
  long long count = 0;
  bool have_count = false;
  while (!have_count && pval_reader_->ReadLine(raw)) {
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
  parameter_index_.Reserve(static_cast<std::size_t>(count));
  TParameterLines(*pval_reader_, parameter_index_, count).Read();
}

}  // namespace varnock
