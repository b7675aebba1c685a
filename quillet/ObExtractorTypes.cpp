#include "quillet/ObExtractorTypes.h"

#include <algorithm>

#include "common/Prefetch.h"
#include "common/Text.h"
#include "common/ZeroedMemory.h"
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

namespace {

// Whether the name is the observation's name, letters in either case (ASCII only).
bool SameName(std::string_view name, const std::string& observation_name) {
  if (name.size() != observation_name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (common::UpCase(name[i]) != common::UpCase(observation_name[i])) return false;
  }
  return true;
}

// The slots for `count` names: at most seven eighths of them used.
std::size_t CapacityFor(std::size_t count) { return std::max<std::size_t>(16, count + count / 7 + 1); }

}  // namespace

TObservationDictionary::TObservationDictionary() = default;
TObservationDictionary::~TObservationDictionary() = default;

std::size_t TObservationDictionary::SlotOf(std::string_view name, std::uint64_t hash) const {
  const std::size_t size = capacity_;
  const std::uint64_t tag = TagOf(hash);
  for (std::size_t at = HomeSlot(hash);; at = at + 1 == size ? 0 : at + 1) {
    const std::uint64_t slot = slots_[at];
    if (slot == 0) return at;
    if ((slot & ~kAddressMask) == tag && SameName(name, ObservationOf(slot)->ObsName)) return at;
  }
}

void TObservationDictionary::Rehash(std::size_t capacity) {
  if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::length_error("Too many observation names");
  auto memory = std::make_unique<common::TZeroedMemory>(capacity * sizeof(std::uint64_t));
  std::swap(memory, memory_);
  const std::uint64_t* const old_slots = slots_;
  const std::size_t old_capacity = capacity_;
  slots_ = reinterpret_cast<std::uint64_t*>(memory_->Bytes());
  capacity_ = capacity;
  for (std::size_t i = 0; i < old_capacity; ++i) {
    const std::uint64_t slot = old_slots[i];
    if (slot == 0) continue;
    std::size_t at = HomeSlot(NameHash(ObservationOf(slot)->ObsName));
    while (slots_[at] != 0) at = at + 1 == capacity ? 0 : at + 1;
    slots_[at] = slot;
  }
}

void TObservationDictionary::Reserve(std::size_t count) {
  if (CapacityFor(count) > capacity_) Rehash(CapacityFor(count));
}

bool TObservationDictionary::Add(TCustomWeightedObsValue* observation) {
  const auto address = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(observation));
  QUILLET_CHECK(observation != nullptr && (address & ~kAddressMask) == 0, checks::kDictionaryAddress, "");
  if (CapacityFor(count_ + 1) > capacity_) Rehash(std::max(CapacityFor(count_ + 1), 2 * capacity_));
  const std::uint64_t hash = NameHash(observation->ObsName);
  std::uint64_t& slot = slots_[SlotOf(observation->ObsName, hash)];
  if (slot != 0) return false;
  slot = TagOf(hash) | address;
  ++count_;
  return true;
}

TCustomWeightedObsValue* TObservationDictionary::Find(std::string_view name) const {
  if (capacity_ == 0) return nullptr;
  const std::uint64_t slot = slots_[SlotOf(name, NameHash(name))];
  return slot != 0 ? ObservationOf(slot) : nullptr;
}

void TObservationDictionary::Prefetch(std::string_view name) const {
  if (capacity_ == 0) return;
  common::Prefetch(&slots_[HomeSlot(NameHash(name))]);
}

namespace {

bool IsWordSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == '"' || c == '\''; }

// Whether a word may be a name: numbers are not looked up, and a request for each would crowd
// out those of the names.
bool MayBeName(char first) { return !(first >= '0' && first <= '9') && first != '-' && first != '+' && first != '.'; }

}  // namespace

void TObservationDictionary::PrefetchWords(std::string_view line) const {
  if (capacity_ == 0) return;
  // The first word is the line's keyword.
  std::size_t at = 0;
  while (at < line.size() && IsWordSeparator(line[at])) ++at;
  while (at < line.size() && !IsWordSeparator(line[at])) ++at;
  while (at < line.size()) {
    while (at < line.size() && IsWordSeparator(line[at])) ++at;
    const std::size_t begin = at;
    while (at < line.size() && !IsWordSeparator(line[at])) ++at;
    if (at > begin && MayBeName(line[begin])) Prefetch(line.substr(begin, at - begin));
  }
}

void TObservationDictionary::PrefetchLastWord(std::string_view line) const {
  std::size_t end = line.size();
  while (end > 0 && IsWordSeparator(line[end - 1])) --end;
  std::size_t begin = end;
  while (begin > 0 && !IsWordSeparator(line[begin - 1])) --begin;
  if (begin < end) Prefetch(line.substr(begin, end - begin));
}

void TObservationDictionary::Clear() {
  memory_.reset();
  slots_ = nullptr;
  capacity_ = 0;
  count_ = 0;
}

}  // namespace quillet
