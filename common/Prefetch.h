#pragma once

namespace common {

/// Asks the processor to fetch the cache line at `address` for a read soon; changes nothing.
/// g++ 12 drops a __builtin_prefetch whose address it derives from a vector comparison or a
/// hash it inlines, so on x86 the instruction is written out.
inline void Prefetch(const void* address) {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace common
