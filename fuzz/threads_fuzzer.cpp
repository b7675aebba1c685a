// Large files read in parts on several threads: a template and a PVAL file (the section named
// params.pval) are processed once on one thread and once on three, with windows of a few
// characters and every file taken as large, and the two must leave the same output, messages
// and warning. The first byte sets the window's size.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/SimpleStreamReader.h"
#include "common/SimpleTextWriter.h"
#include "fuzz/FuzzSupport.h"
#include "varnock/ProcessTemplateUnit.h"

namespace {

struct TRunLeft {
  std::string error;
  std::string error_line;
  std::string warning;
  std::string output;
};

TRunLeft Run(fuzz::TScratchFolder& folder, bool has_pval, const char* threads, const varnock::TPartsOfLargeFiles* parts) {
  setenv("VARNOCK_THREADS", threads, 1);
  TRunLeft left;
  const std::string output = folder.PathOf("model.out");
  {
    varnock::TParameterProcessor processor;
    if (parts) processor.SetPartsOfLargeFiles(*parts);
    try {
      processor.UseReaders(
          std::make_unique<common::TSimpleStreamReader>(folder.PathOf("model.tpl")),
          has_pval ? std::make_unique<common::TSimpleStreamReader>(folder.PathOf("params.pval")) : nullptr, nullptr,
          std::make_unique<common::TSimpleStreamWriter>(output));
      processor.ReadPvalFile();
      processor.ReadArraysFile();
      processor.ProcessTemplate();
    } catch (const std::exception& error) {
      if (!fuzz::IsOwnError(typeid(error))) fuzz::ReportForeignException("left the run", &typeid(error), error.what());
      left.error = error.what();
    }
    left.error_line = processor.ErrorLine();
    left.warning = processor.PrecisionWarning();
  }
  std::ifstream in(output, std::ios::binary);
  left.output.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return left;
}

void ExpectSame(const std::string& one, const std::string& three, const char* what) {
  if (one != three) fuzz::ReportForeignException("differed", nullptr, std::string(what) + " of one and of three threads");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("threads", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  varnock::TPartsOfLargeFiles parts;
  parts.from = 0;
  parts.pval_window = parts.template_window = 8 + data[0] % 120;
  parts.least_text = 0;
  parts.always = true;
  const fuzz::TInput input = fuzz::SplitInput(data + 1, size - 1);
  folder.Write("model.tpl", input.main);
  const fuzz::TSection* pval = input.Find("params.pval");
  if (pval) folder.Write("params.pval", pval->content);
  const TRunLeft one = Run(folder, pval != nullptr, "1", nullptr);
  const TRunLeft three = Run(folder, pval != nullptr, "3", &parts);
  ExpectSame(one.error, three.error, "the error");
  ExpectSame(one.error_line, three.error_line, "the error's line");
  ExpectSame(one.warning, three.warning, "the warning");
  ExpectSame(one.output, three.output, "the output");
  return 0;
}
