#pragma once

#include <string>
#include <string_view>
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

/// Abstract reader of one model output file; it fills the simulated values of the
/// observations of its section and owns none of them.
class TCustomObsExtractor {
 public:
  virtual ~TCustomObsExtractor() = default;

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
};

/// The text without one enclosing pair of double (or else single) quotes. An empty text is
/// a check failure.
std::string ExtractQuotedText(std::string_view text);

}  // namespace quillet
