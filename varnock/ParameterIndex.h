#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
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

/// The parameters by name in one flat table of cache-line slots, so that a lookup reads one
/// slot (and, for a name longer than 12 characters, the name) instead of a chain of nodes, and
/// a parameter used again takes its text from the slot instead of formatting its value again.
class TParameterIndex {
 public:
  /// Indexes every parameter of the map (keys upper-cased), which must outlive the index.
  void Build(const std::unordered_map<std::string, TParameter>& parameters);
  /// The hash of a name without regard to the case of its letters.
  static std::uint64_t Hash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : name) {
      hash ^= static_cast<unsigned char>(common::UpCase(c));
      hash *= 1099511628211ULL;
    }
    hash ^= hash >> 32;
    hash *= 0xD6E8FEB86659FD93ULL;
    return hash ^ (hash >> 32);
  }
  /// The parameter with this name (any case) and its Hash, or nullptr.
  TIndexedParameter* Find(std::string_view name, std::uint64_t hash);
  /// Starts loading the slot of a later Find into the cache.
  void Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__) || defined(__clang__)
    if (!slots_.empty()) __builtin_prefetch(&slots_[hash & mask_]);
#else
    (void)hash;
#endif
  }

 private:
  static constexpr std::size_t kInlineKey = 12;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;

  // 64 bytes: the upper-cased name itself when it is short, else its offset in long_keys_.
  struct alignas(64) TSlot {
    std::uint64_t hash = 0;
    std::uint32_t size = kEmpty;
    char key[kInlineKey] = {};
    TIndexedParameter parameter;
  };

  bool SameName(const TSlot& slot, std::string_view name) const;

  std::vector<TSlot> slots_;
  std::uint64_t mask_ = 0;
  std::string long_keys_;
  // Names too long for a 32-bit size are looked up in the map itself.
  const std::unordered_map<std::string, TParameter>* oversized_ = nullptr;
  TIndexedParameter oversized_parameter_;
};

}  // namespace varnock
