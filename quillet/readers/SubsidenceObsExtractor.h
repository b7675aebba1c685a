#pragma once

#include <string>
#include <vector>

#include "quillet/ObExtractorTypes.h"

namespace quillet {

/// Observation types of a SUB block, in their defined order.
const std::vector<std::string>& SubsidenceObsTypes();

/// One cell of a subsidence observation, 1-based, with its weight.
struct TCellID {
  int Layer = 0;
  int Row = 0;
  int Column = 0;
  double Fraction = 0.0;
};

/// An observation of a subsidence quantity: the weighted mean over its cells.
class TSubsidenceObsValue : public TCustomWeightedObsValue {
 public:
  /// Appends a cell.
  void AddCell(const TCellID& cell) { Cells.push_back(cell); }

  std::string ObsType;  ///< quantity, upper-cased
  std::vector<TCellID> Cells;
  double EarlierTime = 0.0;
  double LaterTime = 0.0;
  std::vector<double> EarlierValues;
  std::vector<double> LaterValues;
};

/// Reader of SUB binary output.
class TSubsidenceObsExtractor : public TCustomObsExtractor {
 public:
  TSubsidenceObsExtractor();
  void ReadSimulatedValues() override;

 protected:
  virtual void FillLayerLabels();

  std::vector<std::string> LayerLabels;
};

}  // namespace quillet
