#include "quillet/ObExtractorTypes.h"

#include "common/Text.h"
#include "quillet/CheckFailure.h"

namespace quillet {

std::string ExtractQuotedText(std::string_view text) {
  QUILLET_CHECK(!text.empty(), "obextractortypes", "");
  for (char quote : {'"', '\''}) {
    if (text.front() == quote && text.back() == quote) {
      if (text.size() == 1) return {};
      return std::string(text.substr(1, text.size() - 2));
    }
  }
  return std::string(text);
}

bool TObservationDictionary::Add(std::string_view name, TCustomWeightedObsValue* observation) {
  return map_.try_emplace(common::UpperCase(name), observation).second;
}

TCustomWeightedObsValue* TObservationDictionary::Find(std::string_view name) const {
  common::UpperCaseInto(name, key_);
  auto found = map_.find(key_);
  return found == map_.end() ? nullptr : found->second;
}

}  // namespace quillet
