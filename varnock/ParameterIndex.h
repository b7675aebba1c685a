#pragma once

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
  TIndexedParameter* Find(std::string_view name, const TParameterKey& key);
  /// Starts loading the slot of a later Find into the cache.
  void Prefetch(const TParameterKey& key) const {
#if defined(__GNUC__) || defined(__clang__)
    if (slots_) __builtin_prefetch(&slots_[key.hash & mask_]);
#else
    (void)key;
#endif
  }

 private:
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::uint32_t kLongName = 0xFFFFFFFE;

  // 64 bytes: the key words of a short name; size kLongName stands for any longer name,
  // whose hash is kept in the first word and which is compared with the parameter's own.
  struct alignas(64) TSlot {
    std::uint64_t words[2] = {0, 0};
    std::uint32_t index = 0;  // the parameter's position
    std::uint32_t size = kEmpty;
    TIndexedParameter parameter;
  };

  bool SameName(const TSlot& slot, std::string_view name, const TParameterKey& key) const;
  // A fresh table of `capacity` empty slots.
  void AllocateSlots(std::size_t capacity);

  struct TFreeSlots {
    TFreeSlots() noexcept : alignment(alignof(TSlot)) {}
    explicit TFreeSlots(std::size_t slot_alignment) noexcept : alignment(slot_alignment) {}
    std::size_t alignment;
    void operator()(TSlot* slots) const;
  };
  std::unique_ptr<TSlot[], TFreeSlots> slots_;
  std::uint64_t mask_ = 0;
  const std::vector<TParameter>* parameters_ = nullptr;
};

}  // namespace varnock
