#include "quillet/ObExtractorTypes.h"

#include "common/Text.h"
#include "quillet/QuilletChecks.h"

namespace quillet {

std::string ExtractQuotedText(std::string_view text) {
  QUILLET_CHECK(!text.empty(), checks::kEmptyQuotedText, "");
  for (char quote : {'"', '\''}) {
    if (text.front() == quote && text.back() == quote) {
      if (text.size() == 1) return {};
      return std::string(text.substr(1, text.size() - 2));
    }
  }
  return std::string(text);
}

namespace {

// The last mixing of a name's hash, so that the low bits, which pick the slot, depend on all.
inline std::uint64_t Finished(std::uint64_t hash) {
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return hash ^ (hash >> 32);
}

// The hash of a name in which letters count as their upper case (ASCII only), eight bytes at
// a time: the bytes a to z of a word are found and upper-cased together, so that a name costs
// a multiplication per eight bytes instead of one per byte.
inline std::uint64_t NameHash(std::string_view name) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
  const auto upper_cased = [](std::uint64_t word) {
    const std::uint64_t low_bits = word & ~kHighBits;
    const std::uint64_t from_a = low_bits + (0x80 - 'a') * kOnes;      // high bit: at least 'a'
    const std::uint64_t past_z = low_bits + (0x80 - 'z' - 1) * kOnes;  // high bit: past 'z'
    const std::uint64_t lower = from_a & ~past_z & ~word & kHighBits;
    return word ^ (lower >> 2);  // 0x80 >> 2 is the bit that tells a from A
  };
  const auto mix = [](std::uint64_t hash, std::uint64_t word) {
    hash = (hash ^ word) * 0xD6E8FEB86659FD93ULL;
    return hash ^ (hash >> 32);
  };
  const char* p = name.data();
  const std::size_t size = name.size();
  std::uint64_t hash = 0x9E3779B97F4A7C15ULL ^ size;
  std::uint64_t word = 0;
  if (size >= 8) {
    // Whole words, and the last eight bytes, which may overlap the last whole word.
    for (std::size_t at = 0; at + 8 <= size; at += 8) {
      std::memcpy(&word, p + at, 8);
      hash = mix(hash, upper_cased(word));
    }
    if (size % 8 == 0) return Finished(hash);
    std::memcpy(&word, p + size - 8, 8);
  } else if (size >= 4) {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + size - 4, 4);
    word = first | std::uint64_t{last} << 32;
  } else {
    for (std::size_t i = 0; i < size; ++i) word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  }
  return Finished(mix(hash, upper_cased(word)));
}

}  // namespace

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
    std::size_t at = NameHash(KeyAt(slot.entry)) & mask;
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
  const std::uint64_t hash = NameHash(name);
  TSlot& slot = slots_[SlotOf(name, hash)];
  if (slot.entry != kUnused) return false;
  slot.entry = (hash >> kOffsetBits) << kOffsetBits | AppendKey(name);
  slot.observation = observation;
  ++count_;
  return true;
}

TCustomWeightedObsValue* TObservationDictionary::Find(std::string_view name) const {
  if (slots_.empty()) return nullptr;
  const TSlot& slot = slots_[SlotOf(name, NameHash(name))];
  return slot.entry != kUnused ? slot.observation : nullptr;
}

void TObservationDictionary::Prefetch(std::string_view name) const {
  if (slots_.empty()) return;
  __builtin_prefetch(&slots_[NameHash(name) & (slots_.size() - 1)]);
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
