#pragma once

// Inline bodies of the parameter index, which the line loops call for every parameter and
// placeholder; included by ParameterIndex.h only.

#include <bit>
#include <cstring>

#include "common/FindByte.h"
#include "common/Text.h"

namespace varnock {

namespace index_detail {

// Letters a to z of each byte upper-cased at once; other bytes, those above 127 included,
// stay as they are. No sum carries into the next byte.
inline std::uint64_t UpperCaseWord(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  const std::uint64_t low7 = word & ~kHigh;
  const std::uint64_t from_a = low7 + kOnes * (0x80 - 'a');
  const std::uint64_t after_z = low7 + kOnes * (0x80 - 'z' - 1);
  const std::uint64_t lower = from_a & ~after_z & ~word & kHigh;
  return word ^ (lower >> 2);
}

// The first `count` bytes of the word as it was read from memory (count below 8).
inline std::uint64_t FirstBytes(std::uint64_t word, std::size_t count) {
  return word & ((std::uint64_t{1} << (8 * count)) - 1);
}

// The words of an inline name as written, as read from memory on a little-endian machine,
// with its length in the last byte.
inline void NameWords(const char* name, std::size_t size, std::size_t readable, std::uint64_t words[2]) {
  if (std::endian::native == std::endian::little && readable >= 16) {
    std::memcpy(words, name, 16);
    if (size < 8) {
      words[0] = FirstBytes(words[0], size);
      words[1] = 0;
    } else {
      words[1] = FirstBytes(words[1], size - 8);
    }
  } else {
    // Assembled byte by byte (a copy through a buffer on the stack would stall on reading it
    // back as words).
    words[0] = words[1] = 0;
    for (std::size_t k = 0; k < size; ++k) {
      words[k / 8] |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * (k % 8));
    }
  }
  words[1] |= static_cast<std::uint64_t>(size) << 56;
}

inline std::uint64_t HashOfWords(std::uint64_t first, std::uint64_t second) {
  std::uint64_t hash = first * 0x9E3779B97F4A7C15ULL;
  hash ^= second * 0xC2B2AE3D27D4EB4FULL;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return hash ^ (hash >> 32);
}

}  // namespace index_detail

inline TParameterIndex::TNewParameter TParameterIndex::NewParameter(const char* name, std::size_t size,
                                                                    std::size_t readable, double value) {
  TNewParameter parameter;
  parameter.name = std::string_view(name, size);
  parameter.value = value;
  parameter.key.size = size;
  if (size > TParameterKey::kInline) {
    parameter.key.hash = common::HashIgnoringCase(parameter.name);
    return parameter;
  }
  // The length byte is no letter, so it stays as it is.
  index_detail::NameWords(name, size, readable, parameter.written);
  parameter.key.words[0] = index_detail::UpperCaseWord(parameter.written[0]);
  parameter.key.words[1] = index_detail::UpperCaseWord(parameter.written[1]);
  parameter.key.hash = index_detail::HashOfWords(parameter.key.words[0], parameter.key.words[1]);
  return parameter;
}

// Inline: the line loop computes a key for every placeholder (the words as written are then
// not kept).
inline TParameterKey TParameterIndex::KeyAt(const char* name, std::size_t size, std::size_t readable) {
  return NewParameter(name, size, readable, 0.0).key;
}

inline bool TParameterIndex::SameName(const TRecord& record, std::string_view name, const TParameterKey& key) const {
  if (key.size <= TParameterKey::kInline) {
    return index_detail::UpperCaseWord(record.words[0]) == key.words[0] &&
           index_detail::UpperCaseWord(record.words[1]) == key.words[1];
  }
  return record.words[1] == (kLongName | key.size) && common::SameText(LongName(record), name);
}

inline std::string_view TParameterIndex::LongName(const TRecord& record) const {
  return std::string_view(long_names_).substr(static_cast<std::size_t>(record.words[0]),
                                              static_cast<std::size_t>(record.words[1] & ~kLongName));
}

inline std::size_t TParameterIndex::Search(std::string_view name, const TParameterKey& key, std::size_t& empty) const {
  const char tag = static_cast<char>(Tag(key.hash));
  for (std::size_t group = HomeGroup(key.hash);; group = NextGroup(group)) {
    const char* bytes = reinterpret_cast<const char*>(control_ + group * kGroup);
    for (unsigned hits = common::MatchBytes16(bytes, tag); hits != 0; hits &= hits - 1) {
      const std::size_t slot = group * kGroup + static_cast<std::size_t>(std::countr_zero(hits));
      if (SameName(records_[slot], name, key)) return slot;
    }
    // The table is never full, and a name is never removed: the first group with an empty
    // byte ends the search.
    if (const unsigned free = common::MatchBytes16(bytes, 0); free != 0) {
      empty = group * kGroup + static_cast<std::size_t>(std::countr_zero(free));
      return kNotFound;
    }
  }
}

inline bool TParameterIndex::Add(const TNewParameter& parameter) {
  if (size_ >= limit_) Grow();
  std::size_t empty = 0;
  if (Search(parameter.name, parameter.key, empty) != kNotFound) return false;
  Put(parameter, empty);
  return true;
}

inline void TParameterIndex::Put(const TNewParameter& parameter, std::size_t empty) {
  TRecord& record = records_[empty];
  if (parameter.key.size <= TParameterKey::kInline) {
    record.words[0] = parameter.written[0];
    record.words[1] = parameter.written[1];
  } else {
    PutLongName(record, parameter.name);
  }
  record.value = parameter.value;
  control_[empty] = Tag(parameter.key.hash);
  ++size_;
}

inline std::size_t TParameterIndex::Find(std::string_view name, const TParameterKey& key) const {
  if (groups_ == 0) return kNotFound;
  std::size_t empty = 0;
  return Search(name, key, empty);
}

namespace index_detail {

// g++ 12 drops a __builtin_prefetch whose address comes from a vector comparison (the bytes
// of a group), so on x86 the instruction is written out.
inline void Prefetch(const void* address) {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
  asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(address)));
#elif defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace index_detail

inline void TParameterIndex::PrefetchGroup(const TParameterKey& key) const {
  if (groups_ != 0) index_detail::Prefetch(control_ + HomeGroup(key.hash) * kGroup);
}

// The record of the first byte of the key's tag, or else of the first empty byte: the one the
// name has, or takes when added, unless the group is full.
inline void TParameterIndex::PrefetchRecord(const TParameterKey& key, bool kept_text) const {
  if (groups_ == 0) return;
  const std::size_t group = HomeGroup(key.hash);
  const char* bytes = reinterpret_cast<const char*>(control_ + group * kGroup);
  unsigned hits = common::MatchBytes16(bytes, static_cast<char>(Tag(key.hash)));
  if (hits == 0) hits = common::MatchBytes16(bytes, 0);
  if (hits == 0) return;
  const std::size_t slot = group * kGroup + static_cast<std::size_t>(std::countr_zero(hits));
  // A record of 24 bytes may end in the next cache line.
  const char* record = reinterpret_cast<const char*>(records_ + slot);
  index_detail::Prefetch(record);
  index_detail::Prefetch(record + sizeof(TRecord) - 1);
  if (kept_text) index_detail::Prefetch(kept_ + (slot & kept_mask_));
}

}  // namespace varnock
