// Lake and stream gage files: the same input is read by the lake gage reader and by the
// stream gage reader, each with an observation of every column it knows at several times.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "common/Text.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/ObservationTimes.h"
#include "quillet/readers/readgageoutput.h"

namespace {

void ReadWith(quillet::TCustomGageObsExtractor& reader, std::vector<std::string> columns, const std::string& name) {
  columns.emplace_back("GW_FLOW");
  std::vector<std::unique_ptr<quillet::TGageObsValue>> observations;
  reader.SetModelOutputFileName(name);
  for (const std::string& column : columns) {
    for (double time : fuzz::kObservationTimes) {
      auto observation = std::make_unique<quillet::TGageObsValue>();
      observation->ObsType = common::UpperCase(column);
      observation->ObsTime = time;
      reader.AddObservation(observation.get());
      observations.push_back(std::move(observation));
    }
  }
  fuzz::ExpectOwnErrors([&] { reader.ReadSimulatedValues(); });
  fuzz::ExpectNumbers(observations);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("gage", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const std::string name = folder.Write("model.gag", fuzz::AsText(data, size));
  {
    quillet::TLakeGageObsExtractor lake;
    ReadWith(lake, quillet::LakeGageColumns(), name);
  }
  {
    quillet::TSfrGageObsExtractor stream;
    ReadWith(stream, quillet::StreamGageColumns(), name);
  }
  return 0;
}
