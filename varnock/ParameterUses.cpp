/*
 * Tallies placeholders per name: a vector keeps first-use order, a map finds entries.
 */
#include "varnock/ParameterUses.h"

#include "common/Text.h"

namespace varnock {

void TParameterUses::Note(std::string_view name, std::size_t line) {
  // The size is the new entry's index, as it is pushed next.
  const auto [at, added] = by_key_.try_emplace(common::UpperCase(name), uses_.size());
  if (added) uses_.push_back({std::string(name), 0, line, template_});
  ++uses_[at->second].Placeholders;
}

bool TParameterUses::Uses(std::string_view name) const { return by_key_.count(common::UpperCase(name)) != 0; }

}  // namespace varnock
