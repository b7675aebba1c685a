// Head (HOB) and flow observation output files, read by the processor of each: the same
// input is read once as a HOB file (a header line first) and once as a flow file.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "quillet/ReadNameFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("hob_flow", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const std::string name = folder.Write("model.hob", fuzz::AsText(data, size));
  for (quillet::TInputFileType type : {quillet::iftHOB, quillet::iftFlow}) {
    fuzz::ExpectOwnErrors([&] {
      quillet::TNameFileReader reader;
      reader.InputFileLinks.push_back({type, name});
      reader.ProcessInputs();
    });
  }
  return 0;
}
