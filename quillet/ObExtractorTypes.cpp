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

std::string_view TObservationDictionary::KeyAt(std::uint64_t entry) const {
  const char* key = keys_.data() + (entry & kOffsetMask);
  std::uint32_t size = 0;
  std::memcpy(&size, key, sizeof size);
  return std::string_view(key + sizeof size, size);
}

std::size_t TObservationDictionary::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  const std::uint64_t tag = hash >> kOffsetBits;
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const TSlot& slot = slots_[at];
    if (slot.entry == kUnused) return at;
    if ((slot.entry >> kOffsetBits) != tag) continue;
    const std::string_view key = KeyAt(slot.entry);
    if (key.size() != name.size()) continue;
    std::size_t i = 0;
    while (i < name.size() && common::UpCase(name[i]) == key[i]) ++i;
    if (i == name.size()) return at;
  }
}

void TObservationDictionary::Rehash(std::size_t capacity) {
  std::vector<TSlot> old_slots(capacity);
  old_slots.swap(slots_);
  const std::size_t mask = capacity - 1;
  for (const TSlot& slot : old_slots) {
    if (slot.entry == kUnused) continue;
    // The key is upper-cased already, so it hashes as the name did.
    std::size_t at = common::HashIgnoringCase(KeyAt(slot.entry)) & mask;
    while (slots_[at].entry != kUnused) at = (at + 1) & mask;
    slots_[at] = slot;
  }
}

void TObservationDictionary::Reserve(std::size_t count) {
  // At most three quarters full.
  std::size_t capacity = 16;
  while (capacity - capacity / 4 < count) capacity *= 2;
  if (capacity > slots_.size()) Rehash(capacity);
  // Room for names of common length, so that the keys are not copied again and again.
  keys_.reserve(count * 24);
}

std::uint64_t TObservationDictionary::AppendKey(std::string_view name) {
  const std::size_t at = keys_.size();
  if (name.size() > std::numeric_limits<std::uint32_t>::max() || at + 4 + name.size() >= kOffsetMask) {
    throw std::length_error("Too many or too long observation names");
  }
  keys_.resize(at + 4 + name.size());
  char* key = keys_.data() + at;
  const auto size = static_cast<std::uint32_t>(name.size());
  std::memcpy(key, &size, sizeof size);
  key += sizeof size;
  for (std::size_t i = 0; i < name.size(); ++i) key[i] = common::UpCase(name[i]);
  return at;
}

bool TObservationDictionary::Add(std::string_view name, TCustomWeightedObsValue* observation) {
  if (4 * (count_ + 1) > 3 * slots_.size()) Rehash(slots_.empty() ? 16 : 2 * slots_.size());
  const std::uint64_t hash = common::HashIgnoringCase(name);
  TSlot& slot = slots_[SlotOf(name, hash)];
  if (slot.entry != kUnused) return false;
  slot.entry = (hash >> kOffsetBits) << kOffsetBits | AppendKey(name);
  slot.observation = observation;
  ++count_;
  return true;
}

TCustomWeightedObsValue* TObservationDictionary::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const TSlot& slot = slots_[SlotOf(name, common::HashIgnoringCase(name))];
  return slot.entry != kUnused ? slot.observation : nullptr;
}

void TObservationDictionary::Prefetch(std::string_view name) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[common::HashIgnoringCase(name) & (slots_.size() - 1)]);
}

void TObservationDictionary::PrefetchWords(std::string_view line) const {
  if (slots_.empty()) return;
  const auto is_separator = [](char c) { return c == ' ' || c == '\t' || c == ',' || c == '"' || c == '\''; };
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && is_separator(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !is_separator(line[at])) ++at;
    if (at > begin) Prefetch(line.substr(begin, at - begin));
  }
}

void TObservationDictionary::Clear() {
  slots_.clear();
  keys_.clear();
  count_ = 0;
}

}  // namespace quillet
