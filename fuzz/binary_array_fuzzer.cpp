// Binary array files (single or double precision, plain or with record-length markers): the
// records are walked once, and then the file is read by the SUB and the SWT subsidence readers
// with observations of every quantity they know.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "fuzz/ObservationTimes.h"
#include "quillet/readers/ReadAquavexArrayUnit.h"
#include "quillet/readers/SubsidenceObsExtractor.h"
#include "quillet/readers/SwtObsExtractor.h"

namespace {

using namespace quillet;

// Record by record the values are read, passed over, or read with their header in one call.
void WalkRecords(const std::string& name) {
  TBinaryFileStream stream(name);
  const TArrayFileLayout layout = CheckArrayPrecision(stream);
  TAquavexArrayHeader header;
  TAquavexDoubleArray values;
  for (int record = 0; stream.Position() < stream.Size(); ++record) {
    if (record % 3 == 2) {
      if (layout.Precision == TArrayPrecision::kSingle) {
        ReadSinglePrecisionArrayRecord(stream, header, values, layout.Framed);
      } else {
        ReadDoublePrecisionArrayRecord(stream, header, values, layout.Framed);
      }
      continue;
    }
    ReadArrayRecordHeader(stream, layout, header);
    if (record % 3 == 0) {
      ReadArrayRecordValues(stream, layout, header, values);
      static_cast<void>(values.At(values.RowCount() - 1, values.ColumnCount() - 1));
    } else {
      SkipArrayRecordValues(stream, layout, header);
    }
  }
}

// Cells in the first rows and columns, which every record has, and one further in, which
// small records lack.
void ReadSubsidence(TSubsidenceObsExtractor& reader, const std::vector<std::string>& types, const std::string& name) {
  reader.SetModelOutputFileName(name);
  std::vector<std::unique_ptr<TSubsidenceObsValue>> observations;
  int layer = 0;
  for (const std::string& type : types) {
    for (double time : fuzz::kObservationTimes) {
      auto observation = std::make_unique<TSubsidenceObsValue>();
      observation->ObsType = type;
      observation->ObsTime = time;
      observation->AddCell({layer % 3 + 1, 1, 1, 1.0});
      if (layer % 5 == 0) observation->AddCell({layer % 3 + 1, 1, 2, 0.5});
      if (layer % 7 == 0) observation->AddCell({1, 2, 2, 2.0});
      ++layer;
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
  fuzz::TScratchFolder::Enter("binary_array", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const std::string name = folder.Write("model.bin", fuzz::AsText(data, size));
  fuzz::ExpectOwnErrors([&] { WalkRecords(name); });
  {
    TSubsidenceObsExtractor sub;
    ReadSubsidence(sub, SubsidenceObsTypes(), name);
  }
  {
    TSwtObsExtractor swt;
    ReadSubsidence(swt, SwtObsTypes(), name);
  }
  return 0;
}
