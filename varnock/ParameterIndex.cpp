#include "varnock/ParameterIndex.h"

#include <cstring>

#include "varnock/ProcessTemplateUnit.h"

namespace varnock {

void TParameterIndex::Build(const std::unordered_map<std::string, TParameter>& parameters) {
  oversized_ = nullptr;
  long_keys_.clear();
  std::size_t capacity = 16;
  // At most two thirds full, so that a probe rarely passes more than one neighbouring slot.
  while (capacity < parameters.size() + parameters.size() / 4) capacity *= 2;
  slots_.assign(capacity, TSlot());
  mask_ = capacity - 1;
  for (const auto& [key, parameter] : parameters) {
    if (key.size() >= kEmpty) {
      oversized_ = &parameters;
      continue;
    }
    const std::uint64_t hash = Hash(key);
    std::uint64_t at = hash & mask_;
    while (slots_[at].size != kEmpty) at = (at + 1) & mask_;
    TSlot& slot = slots_[at];
    slot.hash = hash;
    slot.parameter.Value = parameter.Value;
    slot.size = static_cast<std::uint32_t>(key.size());
    if (key.size() <= kInlineKey) {
      std::memcpy(slot.key, key.data(), key.size());
    } else {
      const std::uint64_t offset = long_keys_.size();
      std::memcpy(slot.key, &offset, sizeof offset);
      long_keys_.append(key);
    }
  }
}

bool TParameterIndex::SameName(const TSlot& slot, std::string_view name) const {
  if (slot.size != name.size()) return false;
  const char* key = slot.key;
  if (slot.size > kInlineKey) {
    std::uint64_t offset = 0;
    std::memcpy(&offset, slot.key, sizeof offset);
    key = long_keys_.data() + offset;
  }
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (common::UpCase(name[i]) != key[i]) return false;
  }
  return true;
}

TIndexedParameter* TParameterIndex::Find(std::string_view name, std::uint64_t hash) {
  if (oversized_ && name.size() >= kEmpty) {
    auto found = oversized_->find(common::UpperCase(name));
    if (found == oversized_->end()) return nullptr;
    oversized_parameter_ = TIndexedParameter();
    oversized_parameter_.Value = found->second.Value;
    return &oversized_parameter_;
  }
  if (slots_.empty()) return nullptr;
  for (std::uint64_t at = hash & mask_;; at = (at + 1) & mask_) {
    TSlot& slot = slots_[at];
    if (slot.size == kEmpty) return nullptr;
    if (slot.hash == hash && SameName(slot, name)) return &slot.parameter;
  }
}

}  // namespace varnock
