#include "varnock/ParameterUses.h"

#include "common/Text.h"

namespace varnock {

bool FindAllPlaceholders(std::string_view line, char delimiter, std::vector<TFoundPlaceholder>& found) {
  found.clear();
  for (std::size_t s = line.find(delimiter); s != std::string_view::npos;) {
    const std::size_t e = line.find(delimiter, s + 1);
    if (e == std::string_view::npos) return false;
    found.push_back({s, e, common::Trim(line.substr(s + 1, e - s - 1))});
    s = line.find(delimiter, e + 1);
  }
  return true;
}

void TParameterUses::Note(std::string_view name, std::size_t line) {
  const auto [at, added] = by_key_.try_emplace(common::UpperCase(name), uses_.size());
  if (added) uses_.push_back({std::string(name), 0, line, template_});
  ++uses_[at->second].Placeholders;
}

bool TParameterUses::Uses(std::string_view name) const { return by_key_.count(common::UpperCase(name)) != 0; }

}  // namespace varnock
