#include "varnock/ParameterIndex.h"

#include <algorithm>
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

std::size_t TParameterIndex::Build(const std::vector<TParameter>& parameters) {
  parameters_ = &parameters;
  const std::size_t count = parameters.size();
  std::size_t capacity = 16;
  // At most half full: a lookup then mostly reads the one slot requested ahead of it, where a
  // table four fifths full took two or three slots, and the later ones missed the cache.
  while (capacity < 2 * count) capacity *= 2;
  AllocateSlots(capacity);
  mask_ = capacity - 1;

  // The parameters go in in file order; the keys of those a few places ahead are computed
  // and their slots requested early, so that the writes at random places of the table do
  // not wait for memory one after the other, and no list of all keys is needed.
  constexpr std::size_t kAhead = 16;
  TParameterKey ahead[kAhead];
  for (std::size_t i = 0; i < std::min(count, kAhead); ++i) {
    ahead[i] = Key(parameters[i].Name);
    Prefetch(ahead[i]);
  }
  std::size_t first_duplicate = count;
  for (std::size_t i = 0; i < count; ++i) {
    const TParameterKey key = ahead[i % kAhead];
    if (i + kAhead < count) {
      ahead[i % kAhead] = Key(parameters[i + kAhead].Name);
      Prefetch(ahead[i % kAhead]);
    }
    const std::string& name = parameters[i].Name;
    std::uint64_t at = key.hash & mask_;
    bool duplicate = false;
    for (; slots_[at].size != kEmpty; at = (at + 1) & mask_) {
      TSlot& slot = slots_[at];
      if (!SameName(slot, name, key)) continue;
      // The slot keeps the earliest of equal names; every later one is a duplicate.
      first_duplicate = std::min(first_duplicate, i);
      duplicate = true;
      break;
    }
    if (duplicate) continue;
    TSlot& slot = slots_[at];
    slot.index = static_cast<std::uint32_t>(i);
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

bool TParameterIndex::SameLongName(const TSlot& slot, std::string_view name) const {
  return common::SameText((*parameters_)[slot.index].Name, name);
}

}  // namespace varnock
