#include "common/ZeroedMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace common {
namespace {

// Only the mapping onto huge pages rounds sizes; other systems (Windows) have no use for it.
#if defined(__linux__) && defined(MADV_HUGEPAGE)
std::size_t RoundUp(std::size_t bytes, std::size_t unit) { return (bytes + unit - 1) / unit * unit; }
#endif

}  // namespace

TZeroedMemory::TZeroedMemory(std::size_t size) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  constexpr std::size_t kHugePage = std::size_t{2} << 20;
  if (size >= kHugePage) {
    // Mapped with room to move the start onto a boundary; the parts before and after go back.
    const std::size_t length = RoundUp(size, 4096);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    const auto address = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = RoundUp(address, kHugePage);
    if (start > address) munmap(mapped, start - address);
    const std::uintptr_t mapped_end = address + length + kHugePage;
    if (start + length < mapped_end) munmap(reinterpret_cast<void*>(start + length), mapped_end - (start + length));
    madvise(reinterpret_cast<void*>(start), length, MADV_HUGEPAGE);
    bytes_ = static_cast<std::byte*>(reinterpret_cast<void*>(start));
    mapped_bytes_ = length;
    return;
  }
#endif
  // calloc takes fresh zero pages from the system for a large block instead of clearing it.
  raw_ = std::calloc(size + 64, 1);
  if (raw_ == nullptr) throw std::bad_alloc();
  bytes_ = static_cast<std::byte*>(raw_) + (64 - reinterpret_cast<std::uintptr_t>(raw_) % 64) % 64;
}

TZeroedMemory::~TZeroedMemory() {
#if defined(__linux__)
  if (mapped_bytes_ != 0) {
    munmap(bytes_, mapped_bytes_);
    return;
  }
#endif
  std::free(raw_);
}

}  // namespace common
