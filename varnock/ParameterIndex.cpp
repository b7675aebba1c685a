#include "varnock/ParameterIndex.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace varnock {
namespace {

// Up to this many parameters have a kept text each (4 MB of them); more share the entries.
constexpr std::size_t kMostKeptTexts = std::size_t{1} << 17;
// A count line larger than this (which may not be true) reserves no more; the table grows.
constexpr std::size_t kMostReserved = std::size_t{1} << 22;

std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

// Zero-filled memory, which is an empty table, so that it is not written before the parameters
// go in. A large block is mapped from the system on 2 MB boundaries and offered to the kernel
// for huge pages: the lookups jump through all of it, and with 4 KB pages nearly each one would
// also miss the TLB. Fresh pages are zero, and a page never touched takes no memory.
struct TParameterIndex::TMemory {
  explicit TMemory(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (size >= kHugePage) {
      // Mapped with room to move the start onto a boundary; the parts before and after go back.
      const std::size_t rounded = RoundUp(size, kHugePage);
      void* mapped = mmap(nullptr, rounded + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (mapped == MAP_FAILED) throw std::bad_alloc();
      const auto address = reinterpret_cast<std::uintptr_t>(mapped);
      const std::uintptr_t start = RoundUp(address, kHugePage);
      if (start > address) munmap(mapped, start - address);
      const std::uintptr_t mapped_end = address + rounded + kHugePage;
      if (start + rounded < mapped_end) munmap(reinterpret_cast<void*>(start + rounded), mapped_end - (start + rounded));
      madvise(reinterpret_cast<void*>(start), rounded, MADV_HUGEPAGE);
      bytes = static_cast<std::byte*>(reinterpret_cast<void*>(start));
      mapped_bytes = rounded;
      return;
    }
#endif
    // calloc takes fresh zero pages from the system for a large block instead of clearing it.
    bytes = static_cast<std::byte*>(std::calloc(size, 1));
    if (bytes == nullptr) throw std::bad_alloc();
  }
  ~TMemory() {
#if defined(__linux__)
    if (mapped_bytes != 0) {
      munmap(bytes, mapped_bytes);
      return;
    }
#endif
    std::free(bytes);
  }
  TMemory(const TMemory&) = delete;
  TMemory& operator=(const TMemory&) = delete;

  std::byte* bytes = nullptr;
  std::size_t mapped_bytes = 0;
};

TParameterIndex::TParameterIndex() = default;
TParameterIndex::~TParameterIndex() = default;

void TParameterIndex::Reserve(std::size_t count) {
  // At most 7/8 full, so that a group of 16 seldom overflows into the next.
  const std::size_t wanted = size_ + std::min(count, kMostReserved);
  if (wanted <= limit_) return;
  if (size_ != 0) {
    while (limit_ < wanted) Grow();
    return;
  }
  std::size_t groups = std::max<std::size_t>(1, wanted / (kGroup - kGroup / 8));
  while (groups * kGroup - groups * kGroup / 8 < wanted) ++groups;
  Allocate(groups);
}

void TParameterIndex::Allocate(std::size_t groups) {
  static_assert(sizeof(TRecord) == 24 && sizeof(TKeptText) == 32, "records and kept texts share no cache line");
  const std::size_t slots = groups * kGroup;
  const std::size_t kept = std::bit_ceil(std::min(slots, kMostKeptTexts));
  const std::size_t records_at = RoundUp(slots, 64);
  const std::size_t kept_at = RoundUp(records_at + slots * sizeof(TRecord), 64);
  auto memory = std::make_unique<TMemory>(kept_at + kept * sizeof(TKeptText));
  control_ = reinterpret_cast<std::uint8_t*>(memory->bytes);
  records_ = reinterpret_cast<TRecord*>(memory->bytes + records_at);
  kept_ = reinterpret_cast<TKeptText*>(memory->bytes + kept_at);
  kept_mask_ = kept - 1;
  groups_ = groups;
  limit_ = slots - slots / 8;
  memory_ = std::move(memory);
}

// Twice the groups, every record moved to its place there; no kept text survives the move.
void TParameterIndex::Grow() {
  const std::unique_ptr<TMemory> old_memory = std::move(memory_);
  const std::uint8_t* const old_control = control_;
  const TRecord* const old_records = records_;
  const std::size_t old_slots = groups_ * kGroup;
  Allocate(std::max<std::size_t>(1, 2 * groups_));
  for (std::size_t slot = 0; slot < old_slots; ++slot) {
    if (old_control[slot] == 0) continue;
    const TRecord& record = old_records[slot];
    std::uint64_t hash = 0;
    if ((record.words[1] & kLongName) == kLongName) {
      hash = common::HashIgnoringCase(LongName(record));
    } else {
      hash = index_detail::HashOfWords(index_detail::UpperCaseWord(record.words[0]),
                                       index_detail::UpperCaseWord(record.words[1]));
    }
    std::size_t group = HomeGroup(hash);
    unsigned free = 0;
    while ((free = common::MatchBytes16(reinterpret_cast<const char*>(control_ + group * kGroup), 0)) == 0) {
      group = NextGroup(group);
    }
    const std::size_t place = group * kGroup + static_cast<std::size_t>(std::countr_zero(free));
    control_[place] = Tag(hash);
    records_[place] = record;
  }
}

void TParameterIndex::PutLongName(TRecord& record, std::string_view name) {
  record.words[0] = long_names_.size();
  record.words[1] = kLongName | name.size();
  long_names_.append(name);
}

void TParameterIndex::ForEach(const std::function<void(std::string_view, double)>& on_parameter) const {
  for (std::size_t slot = 0; slot < groups_ * kGroup; ++slot) {
    if (control_[slot] == 0) continue;
    const TRecord& record = records_[slot];
    if ((record.words[1] & kLongName) == kLongName) {
      on_parameter(LongName(record), record.value);
      continue;
    }
    const auto size = static_cast<std::size_t>(record.words[1] >> 56);
    char text[TParameterKey::kInline];
    for (std::size_t k = 0; k < size; ++k) text[k] = static_cast<char>(record.words[k / 8] >> (8 * (k % 8)));
    on_parameter(std::string_view(text, size), record.value);
  }
}

}  // namespace varnock
