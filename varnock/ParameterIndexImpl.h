#pragma once

#include "common/Simd.h"

// Inline bodies of the parameter index, which the line loops call for every parameter and
// placeholder; included by ParameterIndex.h only.

#include <bit>
#include <cstring>

#if defined(AQUAVEX_SSE2)
#include <emmintrin.h>
#endif

#include "common/Prefetch.h"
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

#if defined(AQUAVEX_SSE2) && (defined(__x86_64__) || defined(_M_X64))
// For a length of 0 to 15, the bytes of a name of that length in 16 bytes read from memory.
struct TNameMasks {
  alignas(16) unsigned char bytes[16][16];
  constexpr TNameMasks() : bytes() {
    for (int size = 0; size < 16; ++size) {
      for (int k = 0; k < size; ++k) bytes[size][k] = 0xFF;
    }
  }
};
inline constexpr TNameMasks kNameMasks;
#endif

// The words of a name of at most 15 characters as written (as read from memory on a
// little-endian machine, zero after the name) and upper-cased, each with the length in the
// last byte. With 16 characters readable the name is read and upper-cased at once.
inline void NameWords(const char* name, std::size_t size, std::size_t readable, std::uint64_t written[2],
                      std::uint64_t upper[2]) {
  const std::uint64_t length = static_cast<std::uint64_t>(size) << 56;
#if defined(AQUAVEX_SSE2) && (defined(__x86_64__) || defined(_M_X64))
  if (readable >= 16) {
    const __m128i text = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(name)),
                                       _mm_load_si128(reinterpret_cast<const __m128i*>(kNameMasks.bytes[size])));
    // Signed comparisons: the bytes above 127 are below 'a'.
    const __m128i lower = _mm_and_si128(_mm_cmpgt_epi8(text, _mm_set1_epi8('a' - 1)),
                                        _mm_cmplt_epi8(text, _mm_set1_epi8('z' + 1)));
    const __m128i upper_text = _mm_sub_epi8(text, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
    written[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(text));
    written[1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(text, text))) | length;
    upper[0] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(upper_text));
    upper[1] = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(upper_text, upper_text))) | length;
    return;
  }
#endif
  // Assembled byte by byte (a copy through a buffer on the stack would stall on reading it
  // back as words).
  (void)readable;
  written[0] = written[1] = 0;
  for (std::size_t k = 0; k < size; ++k) {
    written[k / 8] |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * (k % 8));
  }
  written[1] |= length;
  // The length byte is no letter, so it stays as it is.
  upper[0] = UpperCaseWord(written[0]);
  upper[1] = UpperCaseWord(written[1]);
}

// The hash of a name of at most 15 characters from its upper-cased words.
inline std::uint64_t HashOfWords(std::uint64_t first, std::uint64_t second) {
  std::uint64_t hash = first * 0x9E3779B97F4A7C15ULL;
  hash ^= second * 0xC2B2AE3D27D4EB4FULL;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  return hash ^ (hash >> 32);
}

using common::Prefetch;

// Writes a word of a record past the cache: the records of a PVAL file are written one after
// the other and read again only later (if at all), so their lines are not read in first.
inline void StreamWord(std::uint64_t* to, std::uint64_t word) {
#if defined(AQUAVEX_SSE2) && (defined(__x86_64__) || defined(_M_X64))
  _mm_stream_si64(reinterpret_cast<long long*>(to), static_cast<long long>(word));
#else
  *to = word;
#endif
}

}  // namespace index_detail

// Inline: the line loop computes a key for every placeholder.
inline TParameterKey TParameterIndex::KeyAt(const char* name, std::size_t size, std::size_t readable) {
  TParameterKey key;
  key.size = size;
  if (size > TParameterKey::kInline) {
    key.hash = common::HashIgnoringCase(std::string_view(name, size));
    return key;
  }
  std::uint64_t written[2];
  index_detail::NameWords(name, size, readable, written, key.words);
  key.hash = index_detail::HashOfWords(key.words[0], key.words[1]);
  return key;
}

namespace index_detail {

// A bit for each of the 16 entries at `entries` (on a cache line) that are `wanted` in the bits
// of `mask`: four comparisons of four entries each, packed into a byte per entry.
inline unsigned MatchEntries(const std::uint32_t* entries, std::uint32_t wanted, std::uint32_t mask) {
#if defined(AQUAVEX_SSE2)
  const __m128i wanted_bits = _mm_set1_epi32(static_cast<int>(wanted));
  const __m128i mask_bits = _mm_set1_epi32(static_cast<int>(mask));
  __m128i equal[4];
  for (int k = 0; k < 4; ++k) {
    const __m128i block = _mm_load_si128(reinterpret_cast<const __m128i*>(entries) + k);
    equal[k] = _mm_cmpeq_epi32(_mm_and_si128(block, mask_bits), wanted_bits);
  }
  return static_cast<unsigned>(_mm_movemask_epi8(
      _mm_packs_epi16(_mm_packs_epi32(equal[0], equal[1]), _mm_packs_epi32(equal[2], equal[3]))));
#else
  unsigned hits = 0;
  for (unsigned k = 0; k < 16; ++k) hits |= static_cast<unsigned>((entries[k] & mask) == wanted) << k;
  return hits;
#endif
}

}  // namespace index_detail

inline unsigned TParameterIndex::MatchTag(std::size_t group, std::uint32_t tag) const {
  return index_detail::MatchEntries(entries_ + group * kGroup, tag, ~number_mask_);
}

inline unsigned TParameterIndex::MatchEmpty(std::size_t group) const {
  return index_detail::MatchEntries(entries_ + group * kGroup, 0, ~0u);
}

inline std::string_view TParameterIndex::LongName(const TRecord& record) const {
  return std::string_view(long_names_).substr(static_cast<std::size_t>(record.words[0]),
                                              static_cast<std::size_t>(record.words[1] & kLongSize));
}

inline bool TParameterIndex::SameName(const TRecord& record, std::string_view name, const TParameterKey& key) const {
  if (key.size <= TParameterKey::kInline) {
    return index_detail::UpperCaseWord(record.words[0]) == key.words[0] &&
           (index_detail::UpperCaseWord(record.words[1]) & ~kWritten) == key.words[1];
  }
  return (record.words[1] & ~kWritten) == (kLongName | key.size) && common::SameText(LongName(record), name);
}

inline std::uint64_t TParameterIndex::Append(const char* name, std::size_t size, std::size_t readable,
                                             double value) {
  if (appended_ == capacity_) Grow();
  TRecord& record = records_[appended_++];
  std::uint64_t value_bits = 0;
  std::memcpy(&value_bits, &value, sizeof value_bits);
  index_detail::StreamWord(reinterpret_cast<std::uint64_t*>(&record.value), value_bits);
  if (size > TParameterKey::kInline) {
    const std::string_view long_name(name, size);
    record.words[0] = long_names_.size();
    record.words[1] = kLongName | size;
    long_names_.append(long_name);
    return common::HashIgnoringCase(long_name);
  }
  std::uint64_t written[2];
  std::uint64_t upper[2];
  index_detail::NameWords(name, size, readable, written, upper);
  index_detail::StreamWord(&record.words[0], written[0]);
  index_detail::StreamWord(&record.words[1], written[1]);
  return index_detail::HashOfWords(upper[0], upper[1]);
}

inline void TParameterIndex::PrefetchEntries(std::uint64_t hash) const {
  if (groups_ != 0) index_detail::Prefetch(entries_ + HomeGroup(hash) * kGroup);
}

inline bool TParameterIndex::AddAppended(std::uint64_t hash) { return AddAppended(&hash, 1) == 1; }

inline std::size_t TParameterIndex::Find(std::string_view name, const TParameterKey& key) const {
  if (groups_ == 0) return kNotFound;
  const std::uint32_t tag = TagOf(key.hash, number_mask_);
  for (std::size_t group = HomeGroup(key.hash);; group = NextGroup(group)) {
    for (unsigned hits = MatchTag(group, tag); hits != 0; hits &= hits - 1) {
      const std::uint32_t entry = entries_[group * kGroup + static_cast<std::size_t>(std::countr_zero(hits))];
      const std::size_t number = (entry & number_mask_) - 1;
      if (SameName(records_[number], name, key)) return number;
    }
    if (MatchEmpty(group) != 0) return kNotFound;
  }
}

inline std::size_t TParameterIndex::Find(std::string_view name, const TParameterKey& key, std::size_t likely) const {
  if (likely != kNotFound && SameName(records_[likely], name, key)) return likely;
  return Find(name, key);
}

// The record of the first entry of the key's tag in its home group: the one the name most
// likely has.
inline std::size_t TParameterIndex::PrefetchRecord(const TParameterKey& key) const {
  if (groups_ == 0) return kNotFound;
  const std::size_t group = HomeGroup(key.hash);
  const unsigned hits = MatchTag(group, TagOf(key.hash, number_mask_));
  if (hits == 0) return kNotFound;
  const std::uint32_t entry = entries_[group * kGroup + static_cast<std::size_t>(std::countr_zero(hits))];
  const std::size_t number = (entry & number_mask_) - 1;
  // A record of 24 bytes may end in the next cache line.
  const char* record = reinterpret_cast<const char*>(records_ + number);
  index_detail::Prefetch(record);
  index_detail::Prefetch(record + sizeof(TRecord) - 1);
  index_detail::Prefetch(kept_ + (number & kept_mask_));
  return number;
}

}  // namespace varnock
