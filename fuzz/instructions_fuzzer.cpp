// Instruction files with their derived observations, as a whole run reads them: the control
// file comes first, every section after it is written as a file of its name (instruction
// files, model output files, HOB and flow files). The run reads the control file and then
// reads, derives and writes the observations of every input file; the output files are built
// in memory and not saved. Then the same files are checked as quillet --check checks them.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "quillet/ReadNameFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("instructions", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const fuzz::TInput input = fuzz::SplitInput(data, size);
  folder.WriteSections(input);
  const std::string name = folder.Write("run.nam", input.main);
  fuzz::ExpectOwnErrors([&] {
    quillet::TNameFileReader reader;
    reader.ReadControlFile(name);
    reader.ProcessInputs();
  });
  // The check of the same files goes on after every failure, through paths a run never takes.
  fuzz::ExpectOwnErrors([&] {
    quillet::TNameFileReader reader;
    reader.CheckControlFile(name);
  });
  return 0;
}
