// Seawater-intrusion observation files as text: a header naming the columns, then one line
// per time in the model's number format.
#include "fuzz/SwiTarget.h"

namespace {

constexpr std::string_view kInstructions = R"(BEGIN OBSERVATIONS
  FILENAME model.out
  SWI_OBS_FORMAT ASCII
  NUMBER_OF_ZETA_SURFACES 2
  OBSERVATION Z_first ZETA 0 0 1.0
    ZETA_SURFACE_NUMBER 1
    SWI_OBSERVATION 1 1.0 well_a
  OBSERVATION Z_near ZETA 10.05 -11 1.0
    ZETA_SURFACE_NUMBER 1
    SWI_OBSERVATION 1 1.0 WELL_A
  OBSERVATION Z_between ZETA 15 -24 1.0
    ZETA_SURFACE_NUMBER 2
    SWI_OBSERVATION 1 1.0 WELL_A
    SWI_OBSERVATION 2 0.5 WELL_B
  OBSERVATION Z_after ZETA 1e6 0 1.0
    ZETA_SURFACE_NUMBER 2
    SWI_OBSERVATION 2 1.0 WELL_B
END OBSERVATIONS
)";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("swi_text", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::RunSwiTarget(kInstructions, data, size);
  return 0;
}
