#pragma once

#include <string>
#include <vector>

#include "quillet/readers/SubsidenceObsExtractor.h"

namespace quillet {

/// Observation types of an SWT block, in their defined order.
const std::vector<std::string>& SwtObsTypes();

/// Reader of SWT binary output.
class TSwtObsExtractor : public TSubsidenceObsExtractor {
 public:
  TSwtObsExtractor();

 protected:
  void FillLayerLabels() override;
};

}  // namespace quillet
