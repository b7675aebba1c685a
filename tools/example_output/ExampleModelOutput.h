#pragma once

// The model output files of the examples: what a small AQUAVEX run of each example would have
// written, made here so that every example runs without the model.

#include <string>
#include <vector>

namespace example_output {

/// One file: its name relative to the examples folder, and its bytes.
struct GeneratedFile {
  std::string path;
  std::string bytes;
};

/// Lake and stream gage files, multi-node well output and head observation output.
std::vector<GeneratedFile> GageAndWellFiles();

/// Binary subsidence arrays (SUB, SWT) and seawater-intrusion observation files (text, binary).
std::vector<GeneratedFile> SubsidenceAndSwiFiles();

}  // namespace example_output
