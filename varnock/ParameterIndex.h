#pragma once

#include <cstdint>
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

/// The parameters by name in one flat table of cache-line slots, so that a lookup reads one
/// slot (and, for a name longer than 12 characters, the parameter itself) instead of a chain
/// of nodes, and a parameter used again takes its text from the slot instead of formatting
/// its value again.
class TParameterIndex {
 public:
  /// Indexes the parameters, which must stay in place while the index is used. Returns the
  /// position of the first parameter whose name (without regard to case) an earlier one has,
  /// or the count when the names are unique.
  std::size_t Build(const std::vector<TParameter>& parameters);
  /// The hash of a name without regard to the case of its letters.
  static std::uint64_t Hash(std::string_view name) { return common::HashIgnoringCase(name); }
  /// The parameter with this name (any case) and its Hash, or nullptr.
  TIndexedParameter* Find(std::string_view name, std::uint64_t hash);
  /// Starts loading the slot of a later Find into the cache.
  void Prefetch(std::uint64_t hash) const {
#if defined(__GNUC__) || defined(__clang__)
    if (slots_) __builtin_prefetch(&slots_[hash & mask_]);
#else
    (void)hash;
#endif
  }

 private:
  static constexpr std::size_t kInlineKey = 12;
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFF;
  static constexpr std::uint32_t kLongName = 0xFFFFFFFE;

  // 64 bytes: the upper-cased name itself when it is short; size kLongName stands for any
  // longer name, which is compared with the parameter's own.
  struct alignas(64) TSlot {
    std::uint32_t check = 0;  // the high half of the hash
    std::uint32_t index = 0;  // the parameter's position
    std::uint32_t size = kEmpty;
    char key[kInlineKey] = {};
    TIndexedParameter parameter;
  };

  bool SameName(const TSlot& slot, std::string_view name) const;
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
