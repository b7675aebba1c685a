// The arrays file (from memory) and the data files it names: the arrays file comes first,
// every section after it is written as a data file of its name.
#include <cstddef>
#include <cstdint>

#include "common/SimpleStreamReader.h"
#include "fuzz/FuzzSupport.h"
#include "varnock/ProcessTemplateUnit.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("arrays", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const fuzz::TInput input = fuzz::SplitInput(data, size);
  folder.WriteSections(input);
  fuzz::ExpectOwnErrors([&] {
    varnock::TParameterProcessor processor;
    processor.UseReaders(nullptr, nullptr, common::TSimpleStreamReader::FromText(input.main, folder.PathOf("model.arr")),
                         nullptr);
    processor.ReadArraysFile();
    // Every element is addressable as a reference would address it.
    double sum = 0.0;
    for (const auto& [key, array] : processor.Arrays()) {
      sum += array.At(array.Layers - 1, array.Rows - 1, array.Columns - 1) + array.At(0, 0, 0);
    }
    static_cast<void>(sum);
  });
  return 0;
}
