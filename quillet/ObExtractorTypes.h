#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace common {
class TZeroedMemory;
}  // namespace common

namespace quillet {

/// The value a reader stores when the model output gives none.
inline constexpr double MissingValue = -1e31;

/// Base record of every observation.
class TCustomObsValue {
 public:
  virtual ~TCustomObsValue() = default;

  std::string ObsName;
  double ObsTime = 0.0;
  double SimulatedValue = 0.0;
  double ObservedValue = 0.0;
};

/// An observation with a weight and a print flag.
class TCustomWeightedObsValue : public TCustomObsValue {
 public:
  double Weight = 0.0;
  bool Print = false;
  /// The line of the instruction file that defines it, from 1; 0 when none does. After Print,
  /// in the room its alignment leaves, so that a record takes no more memory for it.
  std::int32_t Line = 0;
};

/// Why an observation got MissingValue, in words a modeller can act on. With `error` set
/// the value could not be computed (the file holds no number there, or the arithmetic
/// overflows), which is an error of the run.
struct TMissingValueNote {
  TCustomWeightedObsValue* observation = nullptr;
  std::string reason;
  bool error = false;
};

/// Abstract reader of one model output file; it fills the simulated values of the
/// observations of its section and owns none of them.
class TCustomObsExtractor {
 public:
  virtual ~TCustomObsExtractor() = default;

  /// Gives the observation MissingValue and notes why.
  void SetMissing(TCustomWeightedObsValue& observation, std::string reason) {
    observation.SimulatedValue = MissingValue;
    MissingValueNotes.push_back({&observation, std::move(reason), false});
  }
  /// Gives the observation MissingValue because its value cannot be computed, and notes why.
  void RejectValue(TCustomWeightedObsValue& observation, std::string reason) {
    observation.SimulatedValue = MissingValue;
    MissingValueNotes.push_back({&observation, std::move(reason), true});
  }

  /// Appends an observation to fill.
  void AddObservation(TCustomWeightedObsValue* observation) { Observations.push_back(observation); }
  /// Number of observations to fill.
  int ObservationCount() const { return static_cast<int>(Observations.size()); }
  /// Reads ModelOutputFileName and sets SimulatedValue of every observation.
  virtual void ReadSimulatedValues() = 0;

  /// Sets the model output file to read.
  void SetModelOutputFileName(const std::string& file_name) { ModelOutputFileName = file_name; }

  std::string ModelOutputFileName;
  std::vector<TCustomWeightedObsValue*> Observations;
  /// The instruction-file line of the record that a failure of the reader concerns (an
  /// observation, a cell or a point), set before the failure; 0 for a failure of the file.
  std::int32_t FaultLine = 0;
  /// The observations given MissingValue so far, each with why, in the order given.
  std::vector<TMissingValueNote> MissingValueNotes;
};

/// The failure text of a name entered twice in a dictionary.
inline constexpr std::string_view kDuplicatesNotAllowed = "Duplicates not allowed in dictionary";

/// The observations of a run by name; names match without regard to case. Refers to the
/// observations, owns none of them.
class TObservationDictionary {
 public:
  TObservationDictionary();
  ~TObservationDictionary();
  TObservationDictionary(const TObservationDictionary&) = delete;
  TObservationDictionary& operator=(const TObservationDictionary&) = delete;

  /// Enters the observation under its name (ObsName), which must not change while it is
  /// entered; false when the name is taken.
  bool Add(TCustomWeightedObsValue* observation);
  /// The observation of that name, or nullptr.
  TCustomWeightedObsValue* Find(std::string_view name) const;
  /// Asks the processor to fetch the slot of that name into the cache, so that an Add or
  /// Find of it a little later finds it there. Changes nothing.
  void Prefetch(std::string_view name) const;
  /// Prefetches the slot of every word of an instruction line that may be a name (words end at
  /// blanks, tabs, commas and quotes; the first word, the keyword, and a number are none), ahead
  /// of the line whose names are looked up.
  void PrefetchWords(std::string_view line) const;
  /// Prefetches the slot of the last word of the line, the name of a line of observation output.
  void PrefetchLastWord(std::string_view line) const;
  /// Number of names.
  std::size_t Count() const { return count_; }
  /// Reserves room for `count` names.
  void Reserve(std::size_t count);
  /// Forgets every name.
  void Clear();

 private:
  // One flat table of 8-byte slots, at most seven eighths full: a name costs about nine bytes
  // and a lookup reads one slot where a node-based map would follow a chain of nodes. A slot
  // holds the observation's address under 16 bits of its name's hash, which tell nearly every
  // other name apart without reading the observation; the observation's own name is the key.
  // An empty slot is 0 (the lowest bit of a used slot's hash bits is set). A name's first slot
  // comes from the high half of its hash, scaled to the table's size, so the table takes the
  // size the names need and not the next power of two.
  static constexpr unsigned kAddressBits = 48;
  static constexpr std::uint64_t kAddressMask = (std::uint64_t{1} << kAddressBits) - 1;
  std::size_t HomeSlot(std::uint64_t hash) const {
    return static_cast<std::size_t>(((hash >> 32) * capacity_) >> 32);
  }
  static std::uint64_t TagOf(std::uint64_t hash) { return (hash & 0xFFFF0000u) << 32 | std::uint64_t{1} << 48; }
  static TCustomWeightedObsValue* ObservationOf(std::uint64_t slot) {
    return reinterpret_cast<TCustomWeightedObsValue*>(static_cast<std::uintptr_t>(slot & kAddressMask));
  }
  // The slot that holds the name, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  void Rehash(std::size_t capacity);

  // Zero-filled memory on huge pages where the system has them: the lookups jump through it.
  std::unique_ptr<common::TZeroedMemory> memory_;
  std::uint64_t* slots_ = nullptr;
  std::size_t capacity_ = 0;
  std::size_t count_ = 0;
};

/// The text without one enclosing pair of double (or else single) quotes. An empty text is
/// a check failure.
std::string ExtractQuotedText(std::string_view text);

}  // namespace quillet
