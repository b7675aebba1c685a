// Template lines: the header, parameter placeholders, formula fields, array references and
// ReadArrays( directives. The template comes first; a section named *.pval is the PVAL file
// and one named *.arr the arrays file (both read from memory); every section is also written
// as a file, for the data files and the arrays files of directives.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/SimpleStreamReader.h"
#include "common/SimpleTextWriter.h"
#include "fuzz/FuzzSupport.h"
#include "varnock/ProcessTemplateUnit.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("template", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const fuzz::TInput input = fuzz::SplitInput(data, size);
  folder.WriteSections(input);
  const fuzz::TSection* pval = input.FindSuffix(".pval");
  const fuzz::TSection* arrays = input.FindSuffix(".arr");
  fuzz::ExpectOwnErrors([&] {
    varnock::TParameterProcessor processor;
    processor.UseReaders(
        common::TSimpleStreamReader::FromText(input.main, folder.PathOf("model.tpl")),
        pval ? common::TSimpleStreamReader::FromText(pval->content, folder.PathOf(pval->name)) : nullptr,
        arrays ? common::TSimpleStreamReader::FromText(arrays->content, folder.PathOf(arrays->name)) : nullptr,
        std::make_unique<common::TSimpleStreamWriter>("/dev/null"));
    processor.ReadPvalFile();
    processor.ReadArraysFile();
    processor.ProcessTemplate();
  });
  return 0;
}
