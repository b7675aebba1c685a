// Multi-node well output: a header line, then per line a well name in characters 1 to 20
// and from character 22 on the time and five quantities, or "(Well is inactive)".
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ObservationTimes.h"
#include "quillet/readers/readmnwioutput.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("mnwi", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const std::string name = folder.Write("model.mnwi", fuzz::AsText(data, size));
  quillet::TMnwiObsExtractor reader;
  reader.SetModelOutputFileName(name);
  std::vector<std::unique_ptr<quillet::TMnwiObsValue>> observations;
  for (int type = 0; type < quillet::kMnwiQuantityCount; ++type) {
    for (double time : fuzz::kObservationTimes) {
      auto observation = std::make_unique<quillet::TMnwiObsValue>();
      observation->TypeIndex = type;
      observation->ObsTime = time;
      reader.AddObservation(observation.get());
      observations.push_back(std::move(observation));
    }
  }
  fuzz::ExpectOwnErrors([&] { reader.ReadSimulatedValues(); });
  fuzz::ExpectNumbers(observations);
  return 0;
}
