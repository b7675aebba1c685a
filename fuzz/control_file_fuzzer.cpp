// The control file: BEGIN OUTPUT_FILES and BEGIN INPUT_FILES blocks. It is read by name, so
// each input is written to one file in memory first.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "quillet/ReadNameFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("control_file", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const std::string name = folder.Write("run.nam", fuzz::AsText(data, size));
  fuzz::ExpectOwnErrors([&] {
    quillet::TNameFileReader reader;
    reader.ReadControlFile(name);
  });
  return 0;
}
