#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
  /// The observations given MissingValue so far, each with why, in the order given.
  std::vector<TMissingValueNote> MissingValueNotes;
};

/// The failure text of a name entered twice in a dictionary.
inline constexpr std::string_view kDuplicatesNotAllowed = "Duplicates not allowed in dictionary";

/// The observations of a run by name; names match without regard to case. Refers to the
/// observations, owns none of them.
class TObservationDictionary {
 public:
  /// Enters the observation under its upper-cased name; false when the name is taken.
  bool Add(std::string_view name, TCustomWeightedObsValue* observation);
  /// The observation of that name, or nullptr.
  TCustomWeightedObsValue* Find(std::string_view name) const;
  /// Asks the processor to fetch the slot of that name into the cache, so that an Add or
  /// Find of it a little later finds it there. Changes nothing.
  void Prefetch(std::string_view name) const;
  /// Prefetches the slot of every word of the line (words end at blanks, tabs, commas and
  /// quotes), ahead of the line whose names are looked up.
  void PrefetchWords(std::string_view line) const;
  /// Number of names.
  std::size_t Count() const { return count_; }
  /// Reserves room for `count` names.
  void Reserve(std::size_t count);
  /// Forgets every name.
  void Clear();

 private:
  // One flat table of 16-byte slots: a name costs one slot and its upper-cased text in keys_
  // (after its size in four bytes), and a lookup reads one slot where a node-based map would
  // follow a chain of nodes. A slot holds the top bits of the hash of its name, which tell
  // nearly every other name apart without reading keys_, and the offset of its key.
  static constexpr std::uint64_t kUnused = ~std::uint64_t{0};
  static constexpr unsigned kOffsetBits = 40;
  static constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kOffsetBits) - 1;
  struct TSlot {
    std::uint64_t entry = kUnused;  // the hash's top bits over the key's offset
    TCustomWeightedObsValue* observation = nullptr;
  };
  // The slot that holds the name, or the empty slot where it would go.
  std::size_t SlotOf(std::string_view name, std::uint64_t hash) const;
  void Rehash(std::size_t capacity);
  // Appends the upper-cased name to keys_; returns its offset.
  std::uint64_t AppendKey(std::string_view name);
  std::string_view KeyAt(std::uint64_t entry) const;

  std::vector<TSlot> slots_;
  std::string keys_;
  std::size_t count_ = 0;
};

/// The text without one enclosing pair of double (or else single) quotes. An empty text is
/// a check failure.
std::string ExtractQuotedText(std::string_view text);

}  // namespace quillet
