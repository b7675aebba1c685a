#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace common {
class TZeroedMemory;
}  // namespace common

namespace varnock {

/// The last text written for a parameter, kept for its next field of the same width and side.
struct TKeptText {
  static constexpr std::size_t kSize = 26;
  /// The parameter's number + 1; 0 when the entry keeps nothing.
  std::uint32_t owner = 0;
  std::uint8_t width = 0;
  /// Whether the text is left-justified (a placeholder inside a formula).
  bool left = false;
  char text[kSize] = {};

  bool Holds(std::size_t parameter, std::size_t field_width, bool field_left) const {
    return owner == parameter + 1 && width == field_width && left == field_left;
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

/// The parameters by name without regard to case. The records (24 bytes: the name as written
/// and the value) lie in the order they were added, so that reading a PVAL file writes them
/// one after the other; a table of 32-bit entries (a record's number and bits of its name's
/// hash), at most 7/8 full and searched sixteen entries (one cache line) at a time, finds them.
/// About 29 bytes per parameter: a million of them take less memory than twice the text of
/// their PVAL file.
class TParameterIndex {
 public:
  static constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

  TParameterIndex();
  ~TParameterIndex();
  TParameterIndex(const TParameterIndex&) = delete;
  TParameterIndex& operator=(const TParameterIndex&) = delete;

  /// Makes room for `count` more parameters, so that nothing grows while they are added.
  void Reserve(std::size_t count);
  /// Appends the parameter named by the `size` characters at `name`, of which `readable` may
  /// be read, without looking for its name yet; returns the hash that AddAppended takes.
  std::uint64_t Append(const char* name, std::size_t size, std::size_t readable, double value);
  /// Starts loading the table's entries for the hash into the cache, for a later AddAppended
  /// or PrefetchRecord.
  void PrefetchEntries(std::uint64_t hash) const;
  /// Adds the first appended parameter not added yet, of that hash, unless an earlier one has
  /// its name without regard to case: false then, and every appended parameter is dropped.
  bool AddAppended(std::uint64_t hash);
  /// AddAppended for the next `count` appended parameters, of these hashes, in turn; returns
  /// how many were added before one whose name an earlier one has (`count` when none has).
  std::size_t AddAppended(const std::uint64_t* hashes, std::size_t count);
  /// Append and AddAppended at once.
  bool Add(std::string_view name, double value);

  std::size_t Size() const { return added_; }
  /// The number of the parameter with this name (any case) and its Key, or kNotFound.
  std::size_t Find(std::string_view name, const TParameterKey& key) const;
  /// Starts loading the record and kept text of the parameter the key most likely names, from
  /// the table's entries, which this reads; returns its number (kNotFound when none), for Find.
  std::size_t PrefetchRecord(const TParameterKey& key) const;
  /// Find, given the number PrefetchRecord returned for the key: most often only that record
  /// is compared.
  std::size_t Find(std::string_view name, const TParameterKey& key, std::size_t likely) const;
  double Value(std::size_t parameter) const { return records_[parameter].value; }
  /// Whether a text written for the parameter now is kept for its next field: always while
  /// every parameter has a kept text of its own; else only from its second text on (a bit in
  /// its record), so that a parameter used once takes no kept text from another.
  bool KeepsText(std::size_t parameter) {
    if (capacity_ <= kept_mask_ + 1) return true;
    std::uint64_t& last = records_[parameter].words[1];
    const bool before = (last & kWritten) != 0;
    last |= kWritten;
    return before;
  }
  /// The entry that may keep the last text of the parameter (shared with others).
  TKeptText& KeptText(std::size_t parameter) { return kept_[parameter & kept_mask_]; }
  /// Calls on_parameter(name as written, value) for every parameter, in the order added.
  void ForEach(const std::function<void(std::string_view, double)>& on_parameter) const;

  /// The key of a name without regard to the case of its letters.
  static TParameterKey Key(std::string_view name) { return KeyAt(name.data(), name.size(), name.size()); }
  /// The same for the name of `size` characters at `name`, of which `readable` (at least
  /// `size`) characters may be read: with 16 of them the name is read as two words.
  static TParameterKey KeyAt(const char* name, std::size_t size, std::size_t readable);

 private:
  static constexpr std::size_t kGroup = 16;
  // The last word of a longer name's record: this mark in the highest bit, which no length of
  // an inline name sets, and the length in the low 56 bits; its first word is the text's
  // position in long_names_. In either kind of record, kWritten marks a parameter whose text
  // has been written before.
  static constexpr std::uint64_t kLongName = std::uint64_t{0x80} << 56;
  static constexpr std::uint64_t kWritten = std::uint64_t{0x40} << 56;
  static constexpr std::uint64_t kLongSize = (std::uint64_t{1} << 56) - 1;

  // The name as written (the key is its upper-cased form, which is not kept twice) and the value.
  struct TRecord {
    std::uint64_t words[2];
    double value;
  };

  std::size_t HomeGroup(std::uint64_t hash) const { return static_cast<std::size_t>(((hash >> 32) * groups_) >> 32); }
  std::size_t NextGroup(std::size_t group) const { return group + 1 == groups_ ? 0 : group + 1; }
  // The bits of an entry beside the record number: hash bits with the highest bit set, so that
  // no empty entry has a tag.
  static std::uint32_t TagOf(std::uint64_t hash, std::uint32_t number_mask) {
    return (static_cast<std::uint32_t>(hash) | 0x80000000u) & ~number_mask;
  }
  // A bit for each entry of the group with this tag, and for each empty entry.
  unsigned MatchTag(std::size_t group, std::uint32_t tag) const;
  unsigned MatchEmpty(std::size_t group) const;
  bool SameName(const TRecord& record, std::string_view name, const TParameterKey& key) const;
  bool SameNames(const TRecord& earlier, const TRecord& later) const;
  std::string_view LongName(const TRecord& record) const;
  static std::uint64_t HashOf(const TRecord& record, std::string_view long_name);
  void Allocate(std::size_t records);
  void Grow();

  std::unique_ptr<common::TZeroedMemory> memory_;
  TRecord* records_ = nullptr;
  std::uint32_t* entries_ = nullptr;  // 0 empty, else TagOf(hash) | (record number + 1)
  TKeptText* kept_ = nullptr;
  std::size_t kept_mask_ = 0;
  std::uint32_t number_mask_ = 0;  // the bits of an entry that hold the record number + 1
  std::size_t groups_ = 0;
  std::size_t capacity_ = 0;  // records
  std::size_t appended_ = 0;
  std::size_t added_ = 0;
  std::string long_names_;
};

}  // namespace varnock

#include "varnock/ParameterIndexImpl.h"
