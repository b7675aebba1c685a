#pragma once

#include "quillet/ObExtractorTypes.h"

namespace quillet {

/// An observation of a multi-node well: TypeIndex 0 Qin, 1 Qout, 2 Qnet, 3 QCumu, 4 hwell.
class TMnwiObsValue : public TCustomWeightedObsValue {
 public:
  int TypeIndex = 0;
};

/// Reader of multi-node well output files.
class TMnwiObsExtractor : public TCustomObsExtractor {
 public:
  void ReadSimulatedValues() override;
};

}  // namespace quillet
