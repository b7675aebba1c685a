#include <algorithm>
#include <limits>
#include <new>

#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Numbers.h"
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
};

}  // namespace

const std::unordered_map<std::string, TParameter>& TParameterProcessor::Parameters() const {
  if (!parameters_current_) {
    parameters_.clear();
    parameters_.reserve(parameter_list_.size());
    for (const TParameter& parameter : parameter_list_) parameters_.try_emplace(common::UpperCase(parameter.Name), parameter);
    parameters_current_ = true;
  }
  return parameters_;
}

// Names are checked for duplicates once, when the reading ends, and only the first error in
// the order of the lines is reported: a duplicate before a bad line wins over the bad line,
// and the parameters are those of the lines before the first error.
void TParameterProcessor::ReadPvalFile() {
  if (!pval_reader_) return;
  parameters_current_ = false;
  try {
    try {
      ReadPvalLines();
    } catch (const std::exception&) {
      IndexParameters();
      throw;
    }
    IndexParameters();
  } catch (const common::EOutOfMemory&) {
    throw;
  } catch (const std::bad_alloc&) {
    const std::size_t count = parameter_list_.size();
    parameter_list_ = {};
    throw common::EOutOfMemory(pval_file_name_, Format("%d parameters", {count}));
  }
}

void TParameterProcessor::IndexParameters() {
  const std::size_t first_duplicate = parameter_index_.Build(parameter_list_);
  if (first_duplicate == parameter_list_.size()) return;
  parameter_list_.resize(first_duplicate);
  parameter_index_.Build(parameter_list_);
  throw EDuplicateName(std::string(msg::strduplicates));
}

void TParameterProcessor::ReadPvalLines() {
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
  parameter_list_.reserve(parameter_list_.size() + static_cast<std::size_t>(std::min<long long>(count, 1 << 20)));

  long long ordinary = 0;
  TParameterLineValues split;
  std::vector<std::string_view> lines;
  while (pval_reader_->ReadLines(lines)) {
    for (const std::string_view raw_line : lines) {
      std::string_view line = common::Trim(raw_line);
      if (line.empty()) continue;
      bool hidden = false;
      if (line.front() == '#') {
        if (line.substr(0, 3) != "#--") continue;
        hidden = true;
        line = common::Trim(line.substr(3));
      }
      split.Split(line);
      if (split.count != 2) throw EReadParamError(Format(msg::strinthepvalfile, {line}));
      std::optional<double> value = ReadPvalValue(split.values[1]);
      if (!value) throw EReadParamError(Format(msg::strinthepvalfilenoconvert, {split.values[1], line}));
      bool add = hidden || ordinary < count;
      if (!hidden) ++ordinary;
      if (!add) continue;
      parameter_list_.push_back(TParameter{std::string(split.values[0]), *value});
    }
  }
  if (ordinary != count) throw EReadParamError(Format(msg::strerrorreadingpvalf, {ordinary, count}));
}

}  // namespace varnock
