/*
 * Supplies the two name tables for SWT output: the observation types, and the reader's layer
 * labels, which are the same names in the same order without SUBSIDENCE.
 */
#include "quillet/readers/SwtObsExtractor.h"

namespace quillet {

const std::vector<std::string>& SwtObsTypes() {
  static const std::vector<std::string> kTypes = {
      "SUBSIDENCE",       "LAYER COMPACTION", "SYSTM COMPACTION", "Z DISPLACEMENT",
      "PRECONSOL STRESS", "CHANGE IN PCSTRS", "GEOSTATIC STRESS", "CHANGE IN G-STRS",
      "EFFECTIVE STRESS", "CHANGE IN EFF-ST", "VOID RATIO",       "THICKNESS",
      "CENTER ELEVATION"};
  return kTypes;
}

// The base constructor filled the SUB labels; this replaces them.
TSwtObsExtractor::TSwtObsExtractor() { FillLayerLabels(); }

// Virtual calls made while the base is being constructed do not reach this override, so the
// constructor above has to call it.
void TSwtObsExtractor::FillLayerLabels() {
  LayerLabels = {"LAYER COMPACTION", "SYSTM COMPACTION", "Z DISPLACEMENT",   "PRECONSOL STRESS",
                 "CHANGE IN PCSTRS", "GEOSTATIC STRESS", "CHANGE IN G-STRS", "EFFECTIVE STRESS",
                 "CHANGE IN EFF-ST", "VOID RATIO",       "THICKNESS",        "CENTER ELEVATION"};
}

}  // namespace quillet
