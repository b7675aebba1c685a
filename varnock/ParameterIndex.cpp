#include "varnock/ParameterIndex.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "varnock/ProcessTemplateUnit.h"

namespace varnock {

void TParameterIndex::TFreeSlots::operator()(TSlot* slots) const {
  ::operator delete(slots, std::align_val_t{alignment});
}

// A large table is placed on 2 MB boundaries and offered to the kernel for huge pages: the
// lookups jump through all of it, and with 4 KB pages nearly each one would also miss the TLB.
void TParameterIndex::AllocateSlots(std::size_t capacity) {
  static_assert(sizeof(TSlot) == 64, "a slot fills one cache line");
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  std::size_t bytes = capacity * sizeof(TSlot);
  const std::size_t alignment = bytes >= kHugePage ? kHugePage : alignof(TSlot);
  bytes = (bytes + alignment - 1) / alignment * alignment;
  slots_.reset();
  auto* memory = static_cast<TSlot*>(::operator new(bytes, std::align_val_t{alignment}));
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (alignment == kHugePage) madvise(memory, bytes, MADV_HUGEPAGE);
#endif
  std::uninitialized_default_construct_n(memory, capacity);
  slots_ = std::unique_ptr<TSlot[], TFreeSlots>(memory, TFreeSlots{alignment});
}

namespace {

// Letters a to z of each byte upper-cased at once; other bytes, those above 127 included,
// stay as they are. No sum carries into the next byte.
std::uint64_t UpperCaseWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t low7 = word & ~kHigh;
  const std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t after_z = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = from_a & ~after_z & ~word & kHigh;
  return word ^ (lower >> 2);
}

// The first `count` bytes of the word as it was read from memory (count below 8).
std::uint64_t FirstBytes(std::uint64_t word, std::size_t count) {
  return word & ((std::uint64_t{1} << (8 * count)) - 1);
}

}  // namespace

TParameterKey TParameterIndex::KeyAt(const char* name, std::size_t size, std::size_t readable) {
  TParameterKey key;
  key.size = size;
  if (size > TParameterKey::kInline) {
    key.hash = common::HashIgnoringCase(std::string_view(name, size));
    return key;
  }
  std::uint64_t words[2];
  if (std::endian::native == std::endian::little && readable >= TParameterKey::kInline) {
    std::memcpy(words, name, sizeof words);
    if (size < 8) {
      words[0] = FirstBytes(words[0], size);
      words[1] = 0;
    } else if (size < 16) {
      words[1] = FirstBytes(words[1], size - 8);
    }
  } else {
    char bytes[TParameterKey::kInline] = {};
    std::memcpy(bytes, name, size);
    std::memcpy(words, bytes, sizeof words);
  }
  key.words[0] = UpperCaseWord(words[0]);
  key.words[1] = UpperCaseWord(words[1]);
  std::uint64_t hash = key.words[0] * 0x9E3779B97F4A7C15ULL;
  hash ^= (key.words[1] + size) * 0xC2B2AE3D27D4EB4FULL;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  key.hash = hash ^ (hash >> 32);
  return key;
}

std::size_t TParameterIndex::Build(const std::vector<TParameter>& parameters) {
  parameters_ = &parameters;
  const std::size_t count = parameters.size();
  std::size_t capacity = 16;
  // At most half full: a lookup then mostly reads the one slot requested ahead of it, where a
  // table four fifths full took two or three slots, and the later ones missed the cache.
  while (capacity < 2 * count) capacity *= 2;
  AllocateSlots(capacity);
  mask_ = capacity - 1;

  // The parameters go in in the order of their slots, 64 slots (4 KB) at a time, so that the
  // table is written front to back instead of at random.
  constexpr unsigned kPageShift = 6;
  const std::size_t pages = (capacity >> kPageShift) + 1;
  std::vector<TParameterKey> keys(count);
  std::vector<std::size_t> starts(pages + 1, 0);
  for (std::size_t i = 0; i < count; ++i) {
    keys[i] = Key(parameters[i].Name);
    ++starts[((keys[i].hash & mask_) >> kPageShift) + 1];
  }
  for (std::size_t page = 0; page < pages; ++page) starts[page + 1] += starts[page];
  std::vector<std::uint32_t> order(count);
  for (std::size_t i = 0; i < count; ++i) {
    order[starts[(keys[i].hash & mask_) >> kPageShift]++] = static_cast<std::uint32_t>(i);
  }

  std::size_t first_duplicate = count;
  for (const std::uint32_t i : order) {
    const std::string& name = parameters[i].Name;
    const TParameterKey& key = keys[i];
    std::uint64_t at = key.hash & mask_;
    bool duplicate = false;
    for (; slots_[at].size != kEmpty; at = (at + 1) & mask_) {
      TSlot& slot = slots_[at];
      if (!SameName(slot, name, key)) continue;
      // The slot keeps the earliest of equal names; every later one is a duplicate.
      first_duplicate = std::min<std::size_t>(first_duplicate, std::max(slot.index, i));
      if (i < slot.index) {
        slot.index = i;
        slot.parameter.Value = parameters[i].Value;
      }
      duplicate = true;
      break;
    }
    if (duplicate) continue;
    TSlot& slot = slots_[at];
    slot.index = i;
    slot.parameter.Value = parameters[i].Value;
    if (key.size <= TParameterKey::kInline) {
      slot.size = static_cast<std::uint32_t>(key.size);
      slot.words[0] = key.words[0];
      slot.words[1] = key.words[1];
    } else {
      slot.size = kLongName;
      slot.words[0] = key.hash;
    }
  }
  return first_duplicate;
}

bool TParameterIndex::SameName(const TSlot& slot, std::string_view name, const TParameterKey& key) const {
  if (key.size <= TParameterKey::kInline) {
    return slot.size == key.size && slot.words[0] == key.words[0] && slot.words[1] == key.words[1];
  }
  return slot.size == kLongName && slot.words[0] == key.hash &&
         common::SameText((*parameters_)[slot.index].Name, name);
}

TIndexedParameter* TParameterIndex::Find(std::string_view name, const TParameterKey& key) {
  if (!slots_) return nullptr;
  for (std::uint64_t at = key.hash & mask_;; at = (at + 1) & mask_) {
    TSlot& slot = slots_[at];
    if (slot.size == kEmpty) return nullptr;
    if (SameName(slot, name, key)) return &slot.parameter;
  }
}

}  // namespace varnock
