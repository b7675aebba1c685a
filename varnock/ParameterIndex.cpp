#include "varnock/ParameterIndex.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "varnock/ProcessTemplateUnit.h"

namespace varnock {

void TParameterIndex::TFreeSlots::operator()(TSlot* slots) const {
#if defined(__linux__)
  if (mapped_bytes != 0) {
    munmap(slots, mapped_bytes);
    return;
  }
#endif
  delete[] slots;
}

// A large table is mapped from the system on 2 MB boundaries and offered to the kernel for
// huge pages: the lookups jump through all of it, and with 4 KB pages nearly each one would
// also miss the TLB. Its fresh pages are zero, which is an empty table, so it is not written
// before the parameters go in.
void TParameterIndex::AllocateSlots(std::size_t capacity) {
  static_assert(sizeof(TSlot) == 64, "a slot fills one cache line");
  slots_.reset();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  const std::size_t bytes = capacity * sizeof(TSlot);
  if (bytes >= kHugePage) {
    // Mapped with room to move the start onto a boundary; the parts before and after go back.
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (address + kHugePage - 1) / kHugePage * kHugePage;
    if (start > address) munmap(mapped, start - address);
    if (start + rounded < address + rounded + kHugePage) {
      munmap(reinterpret_cast<void*>(start + rounded), address + rounded + kHugePage - (start + rounded));
    }
    madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
    slots_ = std::unique_ptr<TSlot[], TFreeSlots>(reinterpret_cast<TSlot*>(start), TFreeSlots{rounded});
    return;
  }
#endif
  slots_ = std::unique_ptr<TSlot[], TFreeSlots>(new TSlot[capacity]);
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
    for (; slots_[at].mark != kEmpty; at = (at + 1) & mask_) {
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
      slot.mark = static_cast<std::uint32_t>(key.size + 1);
      slot.words[0] = key.words[0];
      slot.words[1] = key.words[1];
    } else {
      slot.mark = kLongName;
      slot.words[0] = key.hash;
    }
  }
  return first_duplicate;
}

bool TParameterIndex::SameLongName(const TSlot& slot, std::string_view name) const {
  return common::SameText((*parameters_)[slot.index].Name, name);
}

}  // namespace varnock
