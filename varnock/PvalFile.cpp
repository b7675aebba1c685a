#include <algorithm>
#include <limits>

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

// The value text with the exponent letters of double-precision notation made ordinary.
std::optional<double> ReadPvalValue(std::string_view text) {
  std::string copy(text);
  if (auto d = copy.find('D'); d != std::string::npos) copy[d] = 'E';
  if (auto d = copy.find('d'); d != std::string::npos) copy[d] = 'e';
  return common::ParseReal(copy);
}

}  // namespace

void TParameterProcessor::ReadPvalFile() {
  if (!pval_reader_) return;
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
  parameters_.reserve(static_cast<std::size_t>(std::min<long long>(count, 1 << 20)));

  long long ordinary = 0;
  while (pval_reader_->ReadLine(raw)) {
    std::string_view line = common::Trim(raw);
    if (line.empty()) continue;
    bool hidden = false;
    if (line.front() == '#') {
      if (line.substr(0, 3) != "#--") continue;
      hidden = true;
      line = common::Trim(line.substr(3));
    }
    SplitValues(line, values_);
    if (values_.size() != 2) throw EReadParamError(Format(msg::strinthepvalfile, {line}));
    std::optional<double> value = ReadPvalValue(values_[1]);
    if (!value) throw EReadParamError(Format(msg::strinthepvalfilenoconvert, {values_[1], line}));
    bool add = hidden || ordinary < count;
    if (!hidden) ++ordinary;
    if (!add) continue;
    std::string key = common::UpperCase(values_[0]);
    auto [position, inserted] = parameters_.try_emplace(std::move(key), TParameter{values_[0], *value});
    if (!inserted) throw EDuplicateName(std::string(msg::strduplicates));
  }
  if (ordinary != count) throw EReadParamError(Format(msg::strerrorreadingpvalf, {ordinary, count}));
  parameter_index_.Build(parameters_);
}

}  // namespace varnock
