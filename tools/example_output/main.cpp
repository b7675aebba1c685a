// Writes the model output files of the examples into an examples folder:
//
//   generate_example_output <examples folder>
//
// The files are committed with the examples, so that they run without the model; a test
// writes them again and compares.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "ExampleModelOutput.h"

namespace {

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();
  if (!file) throw std::runtime_error("could not write " + path.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cout << "Usage: generate_example_output <examples folder>\n";
    return argc == 1 ? 0 : 1;
  }
  try {
    std::vector<example_output::GeneratedFile> files = example_output::GageAndWellFiles();
    for (example_output::GeneratedFile& file : example_output::SubsidenceAndSwiFiles()) files.push_back(std::move(file));
    for (const example_output::GeneratedFile& file : files) {
      WriteFile(std::filesystem::path(argv[1]) / file.path, file.bytes);
      std::cout << file.path << '\n';
    }
  } catch (const std::exception& error) {
    std::cout << "generate_example_output: " << error.what() << '\n';
    return 1;
  }
  return 0;
}
