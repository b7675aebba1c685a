// Seawater-intrusion observation files in binary: per time the time and a fixed number of
// values, single or double precision, plain or each real between record-length markers.
#include "fuzz/SwiTarget.h"

namespace {

constexpr std::string_view kInstructions = R"(BEGIN OBSERVATIONS
  FILENAME model.out
  SWI_OBS_FORMAT BINARY DOUBLE
  NUMBER_OF_ZETA_SURFACES 2
  TOTAL_NUMBER_OF_OBSERVATIONS 4
  OBSERVATION Z_first ZETA 0 0 1.0
    ZETA_SURFACE_NUMBER 1
    SWI_OBSERVATION 1 1.0 WELL_A
  OBSERVATION Z_near_100 ZETA 100.5 4 1.0
    ZETA_SURFACE_NUMBER 2
    SWI_OBSERVATION 1 1.0 WELL_A
  OBSERVATION Z_between ZETA 150 5 1.0
    ZETA_SURFACE_NUMBER 1
    SWI_OBSERVATION 1 1.0 WELL_A
    SWI_OBSERVATION 2 3.0 WELL_B
  OBSERVATION Z_after_last ZETA 500 12 1.0
    ZETA_SURFACE_NUMBER 2
    SWI_OBSERVATION 2 1.0 WELL_B
END OBSERVATIONS
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("swi_binary", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunSwiTarget(kInstructions, data, size);
  return 0;
}
