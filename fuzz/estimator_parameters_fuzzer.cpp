// The parameters of the parameter-estimation program's control file: a PVAL template (the main
// file) and the PVAL file that gives their values (section "model.pval"), read by name.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "quillet/EstimatorFile.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzz::SilenceStandardOutput();
  fuzz::TScratchFolder::Enter("estimator_parameters", argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::TInput input = fuzz::SplitInput(data, size);
  fuzz::TScratchFolder& folder = fuzz::TScratchFolder::Instance();
  folder.Clear();
  const std::string pval_template = folder.Write("model.pval.tpl", input.main);
  const fuzz::TSection* pval = input.Find("model.pval");
  const std::string pval_file = folder.Write("model.pval", pval != nullptr ? pval->content : std::string_view("0\n"));
  fuzz::ExpectOwnErrors([&] {
    for (const quillet::TEstimatorParameter& parameter : quillet::ReadEstimatorParameters(pval_template, pval_file)) {
      if (parameter.name.empty()) fuzz::ReportForeignException("check", nullptr, "a parameter without a name");
    }
  });
  return 0;
}
