#pragma once

// The two SWI targets: the model's observation file comes first; a section named obs.ins is
// the SWI instruction file that reads it (FILENAME model.out), else the target's own. The
// instruction file is read as a run reads it, so the settings (format, number of zeta
// surfaces and of values per time) and the observation points are those of real runs.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "quillet/ReadNameFile.h"

namespace fuzz {

inline void RunSwiTarget(std::string_view default_instructions, const std::uint8_t* data, std::size_t size) {
  TScratchFolder& folder = TScratchFolder::Instance();
  folder.Clear();
  const TInput input = SplitInput(data, size);
  folder.WriteSections(input);
  folder.Write("model.out", input.main);
  const TSection* instructions = input.Find("obs.ins");
  const std::string name =
      folder.Write("swi.ins", instructions != nullptr ? instructions->content : default_instructions);
  ExpectOwnErrors([&] {
    quillet::TNameFileReader reader;
    reader.InputFileLinks.push_back({quillet::iftSWI, name});
    reader.ProcessInputs();
  });
}

}  // namespace fuzz
