// The PVAL file: count line, parameter lines, comments and "#--" lines, read from memory; each
// value read is then fitted into fields of several widths, as a parameter placeholder is.
#include <cstddef>
#include <cstdint>

#include "common/FitNumber.h"
#include "common/Numbers.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "fuzz/FuzzSupport.h"
#include "varnock/ProcessTemplateUnit.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::SilenceStandardOutput();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text = fuzz::AsText(data, size);
  fuzz::ExpectOwnErrors([&] {
    varnock::TParameterProcessor processor;
    processor.UseReaders(nullptr, common::TSimpleStreamReader::FromText(text, "model.pval"), nullptr, nullptr);
    processor.ReadPvalFile();
    std::size_t fitted = 0;
    for (const auto& [key, parameter] : processor.Parameters()) {
      if (++fitted > 32) break;
      for (int width : {1, 2, 3, 5, 8, 12, 16, 24}) {
        const std::string field = common::FitNumber(parameter.Value, width);
        // A text that fits its field is written to the model file and must read back.
        if (static_cast<int>(field.size()) <= width && !common::IsNumberText(common::Trim(field))) {
          fuzz::ReportForeignException("check", nullptr, "fitted value does not read back: " + field);
        }
      }
    }
  });
  return 0;
}
