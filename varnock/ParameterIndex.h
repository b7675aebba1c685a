#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>


namespace varnock {

/// The last text written for a parameter, kept for its next field of the same width and side.
struct TKeptText {
  static constexpr std::size_t kSize = 26;
  /// The parameter's slot + 1; 0 when the entry keeps nothing.
  std::uint32_t owner = 0;
  std::uint8_t width = 0;
  /// Whether the text is left-justified (a placeholder inside a formula).
  bool left = false;
  char text[kSize] = {};

  bool Holds(std::size_t slot, std::size_t field_width, bool field_left) const {
    return owner == slot + 1 && width == field_width && left == field_left;
  }
};

/// A name as the index looks it up. A name of up to 15 characters is upper-cased into two
/// words, zero after its end and its length in the last byte, so that it is compared in two
/// steps; a longer name by hash and text.
struct TParameterKey {
  static constexpr std::size_t kInline = 15;
  std::uint64_t words[2] = {0, 0};
  std::uint64_t hash = 0;
  std::size_t size = 0;
};

/// The parameters by name without regard to case, in one open table of 24-byte records with a
/// byte of hash bits per record beside them (16 of those bytes compared at once), at most 7/8
/// full: about 29 bytes per parameter, so that a million of them take less memory than the
/// PVAL file's text twice over, and a lookup reads the bytes of one group and one record.
class TParameterIndex {
 public:
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  TParameterIndex();
  ~TParameterIndex();
  TParameterIndex(const TParameterIndex&) = delete;
  TParameterIndex& operator=(const TParameterIndex&) = delete;

  /// A parameter to be added: its name and key, and the name's words as written.
  struct TNewParameter {
    std::string_view name;
    TParameterKey key;
    std::uint64_t written[2] = {0, 0};
    double value = 0.0;
  };
  /// The parameter named by the `size` characters at `name`, of which `readable` may be read.
  static TNewParameter NewParameter(const char* name, std::size_t size, std::size_t readable, double value);

  /// Makes room for `count` more parameters, so that the table does not grow while they are added.
  void Reserve(std::size_t count);
  /// Adds the parameter unless an earlier one has its name without regard to case; false then.
  /// The name's text is read only when it is longer than an inline name.
  bool Add(const TNewParameter& parameter);
  std::size_t Size() const { return size_; }
  /// The slot of the parameter with this name (any case) and its Key, or kNotFound.
  std::size_t Find(std::string_view name, const TParameterKey& key) const;
  double Value(std::size_t slot) const { return records_[slot].value; }
  /// The entry that may keep the last text of the parameter in `slot` (shared with others).
  TKeptText& KeptText(std::size_t slot) { return kept_[slot & kept_mask_]; }
  /// Calls on_parameter(name as written, value) for every parameter, in no particular order.
  void ForEach(const std::function<void(std::string_view, double)>& on_parameter) const;

  /// Starts loading the bytes of the key's group into the cache.
  void PrefetchGroup(const TParameterKey& key) const;
  /// Starts loading the record that a later Find or Add of the key will most likely read (and
  /// its kept text, for a lookup), from the bytes of its group, which should be in the cache.
  void PrefetchRecord(const TParameterKey& key, bool kept_text) const;

  /// The key of a name without regard to the case of its letters.
  static TParameterKey Key(std::string_view name) { return KeyAt(name.data(), name.size(), name.size()); }
  /// The same for the name of `size` characters at `name`, of which `readable` (at least
  /// `size`) characters may be read: with 16 of them the name is read as two words.
  static TParameterKey KeyAt(const char* name, std::size_t size, std::size_t readable);

 private:
  static constexpr std::size_t kGroup = 16;
  // The last word of a longer name's record: this mark in the last byte, which no length of an
  // inline name has, and the length in the others; its first word is the text's position in
  // long_names_.
  static constexpr std::uint64_t kLongName = std::uint64_t{0xFF} << 56;

  // The name as written (the key is its upper-cased form, which is not kept twice) and the value.
  struct TRecord {
    std::uint64_t words[2];
    double value;
  };
  struct TMemory;

  static std::uint8_t Tag(std::uint64_t hash) { return static_cast<std::uint8_t>(0x80 | (hash & 0x7F)); }
  std::size_t HomeGroup(std::uint64_t hash) const { return static_cast<std::size_t>(((hash >> 32) * groups_) >> 32); }
  std::size_t NextGroup(std::size_t group) const { return group + 1 == groups_ ? 0 : group + 1; }
  bool SameName(const TRecord& record, std::string_view name, const TParameterKey& key) const;
  std::string_view LongName(const TRecord& record) const;
  // The slot of the name or, when absent, kNotFound with `empty` set to the slot it would take.
  std::size_t Search(std::string_view name, const TParameterKey& key, std::size_t& empty) const;
  // Adds a name known to be absent at `empty`.
  void Put(const TNewParameter& parameter, std::size_t empty);
  void PutLongName(TRecord& record, std::string_view name);
  void Allocate(std::size_t groups);
  void Grow();

  std::unique_ptr<TMemory> memory_;
  std::uint8_t* control_ = nullptr;  // one byte per slot: 0 empty, else Tag(hash)
  TRecord* records_ = nullptr;
  TKeptText* kept_ = nullptr;
  std::size_t kept_mask_ = 0;
  std::size_t groups_ = 0;
  std::size_t size_ = 0;
  std::size_t limit_ = 0;  // the size up to which the table is not grown
  std::string long_names_;
};

}  // namespace varnock

#include "varnock/ParameterIndexImpl.h"
