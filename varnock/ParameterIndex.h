#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"

namespace varnock {

struct TParameter;

/// A parameter as the line loop needs it: the value and the last text written for it.
struct TIndexedParameter {
  static constexpr std::size_t kKeptText = 30;
  double Value = 0.0;
  /// Width of the kept text; 0 when none is kept.
  std::uint8_t TextWidth = 0;
  /// Whether the kept text is left-justified (a placeholder inside a formula).
  bool TextLeft = false;
  char Text[kKeptText] = {};
};

/// A name as the index looks it up: a name of up to 16 characters upper-cased into two
/// words (zero after its end), so that it is compared in two steps; a longer name by hash.
struct TParameterKey {
  static constexpr std::size_t kInline = 16;
  std::uint64_t words[2] = {0, 0};
  std::uint64_t hash = 0;
  std::size_t size = 0;
};

/// The parameters by name in one flat table of cache-line slots, so that a lookup reads one
/// slot (and, for a name longer than 16 characters, the parameter itself) instead of a chain
/// of nodes, and a parameter used again takes its text from the slot instead of formatting
/// its value again.
class TParameterIndex {
 public:
  /// Indexes the parameters, which must stay in place while the index is used. Returns the
  /// position of the first parameter whose name (without regard to case) an earlier one has,
  /// or the count when the names are unique.
  std::size_t Build(const std::vector<TParameter>& parameters);
  /// The key of a name without regard to the case of its letters.
  static TParameterKey Key(std::string_view name) { return KeyAt(name.data(), name.size(), name.size()); }
  /// The same for the name of `size` characters at `name`, of which `readable` (at least
  /// `size`) characters may be read: with 16 of them the name is read as two words.
  static TParameterKey KeyAt(const char* name, std::size_t size, std::size_t readable);
  /// The parameter with this name (any case) and its Key, or nullptr.
  TIndexedParameter* Find(std::string_view name, const TParameterKey& key) {
    if (!slots_) return nullptr;
    for (std::uint64_t at = key.hash & mask_;; at = (at + 1) & mask_) {
      TSlot& slot = slots_[at];
      if (slot.mark == kEmpty) return nullptr;
      if (SameName(slot, name, key)) return &slot.parameter;
    }
  }
  /// Starts loading the slot of a later Find into the cache.
  void Prefetch(const TParameterKey& key) const {
#if defined(__GNUC__) || defined(__clang__)
    if (slots_) {
      __builtin_prefetch(&slots_[key.hash & mask_]);
      __builtin_prefetch(&slots_[(key.hash + 1) & mask_]);
    }
#else
    (void)key;
#endif
  }

 private:
  static constexpr std::uint32_t kEmpty = 0;
  static constexpr std::uint32_t kLongName = 0xFFFFFFFE;

  // 64 bytes, all zero in an empty slot (so that fresh zero pages are an empty table): the key
  // words of a short name and its length + 1 as the mark; kLongName marks any longer name,
  // whose hash is kept in the first word and which is compared with the parameter's own.
  struct alignas(64) TSlot {
    std::uint64_t words[2] = {0, 0};
    std::uint32_t index = 0;  // the parameter's position
    std::uint32_t mark = kEmpty;
    TIndexedParameter parameter;
  };

  bool SameName(const TSlot& slot, std::string_view name, const TParameterKey& key) const {
    if (key.size <= TParameterKey::kInline) {
      return slot.mark == key.size + 1 && slot.words[0] == key.words[0] && slot.words[1] == key.words[1];
    }
    return slot.mark == kLongName && slot.words[0] == key.hash && SameLongName(slot, name);
  }
  bool SameLongName(const TSlot& slot, std::string_view name) const;
  // A fresh table of `capacity` empty slots.
  void AllocateSlots(std::size_t capacity);

  // How the slots are given back: to the system as mapped (`mapped_bytes` of them), or to
  // the allocator.
  struct TFreeSlots {
    TFreeSlots() noexcept : mapped_bytes(0) {}
    explicit TFreeSlots(std::size_t bytes) noexcept : mapped_bytes(bytes) {}
    std::size_t mapped_bytes;
    void operator()(TSlot* slots) const;
  };
  std::unique_ptr<TSlot[], TFreeSlots> slots_;
  std::uint64_t mask_ = 0;
  const std::vector<TParameter>* parameters_ = nullptr;
};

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

}  // namespace index_detail

// Inline: the line loop computes a key for every placeholder.
inline TParameterKey TParameterIndex::KeyAt(const char* name, std::size_t size, std::size_t readable) {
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
      words[0] = index_detail::FirstBytes(words[0], size);
      words[1] = 0;
    } else if (size < 16) {
      words[1] = index_detail::FirstBytes(words[1], size - 8);
    }
  } else {
    // The words as read from memory on a little-endian machine, assembled byte by byte
    // (a copy through a buffer on the stack would stall on reading it back as words).
    words[0] = words[1] = 0;
    for (std::size_t k = 0; k < size; ++k) {
      words[k / 8] |= std::uint64_t{static_cast<unsigned char>(name[k])} << (8 * (k % 8));
    }
  }
  key.words[0] = index_detail::UpperCaseWord(words[0]);
  key.words[1] = index_detail::UpperCaseWord(words[1]);
  std::uint64_t hash = key.words[0] * 0x9E3779B97F4A7C15ULL;
  hash ^= (key.words[1] + size) * 0xC2B2AE3D27D4EB4FULL;
  hash ^= hash >> 29;
  hash *= 0xBF58476D1CE4E5B9ULL;
  key.hash = hash ^ (hash >> 32);
  return key;
}

}  // namespace varnock
