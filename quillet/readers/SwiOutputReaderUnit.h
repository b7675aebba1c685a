#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/ObExtractorTypes.h"

namespace quillet {

/// One observation point of the model's seawater-intrusion output.
struct TSwiCell {
  int SwiObsNumber = 0;  ///< position in the model's list of points, from 1
  double Fraction = 0.0;
  std::string SwiObsName;  ///< checked against a text file's column names
  std::int32_t Line = 0;   ///< the SWI_OBSERVATION line of the instruction file, from 1; 0 when none
};

/// A zeta observation: the weighted mean over its points of one zeta surface.
class TSwiObsValue : public TCustomWeightedObsValue {
 public:
  /// Sets the observation type (stored upper-cased).
  void SetObsType(std::string_view type);
  const std::string& ObsType() const { return obs_type_; }

  int ZetaSurfaceNumber = 0;  ///< from 1
  std::vector<TSwiCell> Cells;

 private:
  std::string obs_type_;
};

/// Reader of seawater-intrusion observation files (text or binary).
class TSwiObsExtractor : public TCustomObsExtractor {
 public:
  /// Reads the file once and sets every observation's simulated value.
  void ReadSimulatedValues() override;

  std::uint8_t SwiFileFormat = 0;  ///< 0 text, 1 binary single, 2 binary double
  int NumberOfZetaSurfaces = 0;
  int TotalNumberOfObservations = 0;  ///< values per time in a binary file
};

}  // namespace quillet
