#pragma once

#include <cstddef>

namespace common {

/// A block of zero-filled memory for a large table, aligned to a cache line. A large block is
/// mapped from the system on a 2 MB boundary and offered to the kernel for huge pages (Linux):
/// lookups jump through all of it, and with 4 KB pages nearly each one would also miss the TLB.
/// Fresh pages are zero, so the block is not written before the table is filled, and a page
/// never touched takes no memory; the block is not rounded up to a whole huge page, whose
/// unused part would count as memory. Throws std::bad_alloc when there is no memory.
class TZeroedMemory {
 public:
  explicit TZeroedMemory(std::size_t size);
  ~TZeroedMemory();
  TZeroedMemory(const TZeroedMemory&) = delete;
  TZeroedMemory& operator=(const TZeroedMemory&) = delete;

  std::byte* Bytes() const { return bytes_; }

 private:
  void* raw_ = nullptr;
  std::byte* bytes_ = nullptr;
  std::size_t mapped_bytes_ = 0;
};

}  // namespace common
