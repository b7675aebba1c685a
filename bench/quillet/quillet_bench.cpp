// Generates model observation output and instruction files of n observations in a temporary
// folder and runs quillet's reading, deriving and writing over them, as one run does: read
// the control file, process the inputs, save the output file and the listing. Reports
// observations per second. The run's own progress lines go to the null device; the report
// is written to standard error.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>

#include "quillet/ReadNameFile.h"

namespace {

namespace fs = std::filesystem;

/// A folder of generated input files, removed at the end; its own for each run, so that runs
/// from several build folders at once do not share it.
class TBenchFolder {
 public:
  // The random number keeps folders of concurrent processes apart. Removing the folder first means
  // that, should the same number come up again, the run still starts from an empty folder.
  TBenchFolder() : folder_(fs::temp_directory_path() / ("quillet_bench_" + std::to_string(std::random_device{}()))) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  // The overload with an error code is used because an exception leaving a destructor would end
  // the program; a folder that cannot be removed is left behind silently.
  ~TBenchFolder() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

 private:
  fs::path folder_;
};

// The folder is created on the first call and lives until the program ends normally, when its
// destructor deletes the inputs, listings and output files together.
TBenchFolder& Folder() {
  static TBenchFolder folder;
  return folder;
}

// Simulated values rise by 1e-4 per row while the observed value stays 100. Seven fraction digits
// are enough to keep neighbours distinct: row 1 is 1.0000010E+02. The names carry eight
// zero-padded digits, which WriteDerivedFile must reproduce exactly.
void WriteHobFile(const std::string& path, std::int64_t count) {
  std::ofstream out(path, std::ios::binary);
  out << "\"SIMULATED EQUIVALENT\"   \"OBSERVED VALUE\"    \"OBSERVATION NAME\"\n";
  char line[96];
  for (std::int64_t i = 0; i < count; ++i) {
    const int length = std::snprintf(line, sizeof line, "  %14.7E  %14.7E  HEAD_%08lld\n",
                                     100.0 + static_cast<double>(i) * 1e-4, 100.0,
                                     static_cast<long long>(i));
    // snprintf returns the length without the terminating null, so only the text goes out. A row
    // takes 48 characters while the index has at most eight digits, well within the buffer.
    out.write(line, length);
  }
}

void WriteDerivedFile(const std::string& path, std::int64_t count) {
  std::ofstream out(path, std::ios::binary);
  out << "BEGIN DERIVED_OBSERVATIONS\n";
  // Heads are paired as (0,1), (2,3) and so on, so 1000 heads give 500 differences. With an odd
  // count the last head stays unpaired.
  for (std::int64_t i = 0; i + 1 < count; i += 2) {
    // The padding matches the %08lld of WriteHobFile: index 12 has two digits and gets six zeros,
    // HEAD_00000012. An index may have at most eight digits, because the unsigned subtraction
    // would wrap beyond that. The second operand is in lower case, so the names have to be matched
    // without regard to case.
    out << "  DIFFERENCE DH_" << i << " HEAD_" << std::string(8 - std::to_string(i).size(), '0') << i
        << " head_" << std::string(8 - std::to_string(i + 1).size(), '0') << i + 1 << " 0.01 1\n";
  }
  out << "END DERIVED_OBSERVATIONS\n";
}

void WriteLakeInstructions(const std::string& path, const std::string& model_output, std::int64_t count) {
  std::ofstream out(path, std::ios::binary);
  // The full path is in quotes since the path of a temporary folder can contain spaces.
  out << "BEGIN OBSERVATIONS\n  FILENAME \"" << model_output << "\"\n";
  for (std::int64_t i = 0; i < count; ++i) {
    out << "  OBSERVATION LK_" << i << " Stage(H) " << static_cast<double>(i) * 0.5 << " 101.3 1.0\n";
  }
  out << "END OBSERVATIONS\n";
}

// `name` is also the stem of the listing and the output file, so each benchmark and count needs
// its own. `inputs` must end with a newline, because the END line follows it directly. The stream
// closes on return, so the caller gets the path of a complete file.
std::string WriteControlFile(const std::string& name, const std::string& output_keyword,
                             const std::string& inputs) {
  const std::string path = Folder().Path(name);
  std::ofstream out(path, std::ios::binary);
  out << "BEGIN OUTPUT_FILES\n  LIST \"" << Folder().Path(name + ".lst") << "\"\n  " << output_keyword
      << " \"" << Folder().Path(name + ".out") << "\"\nEND OUTPUT_FILES\nBEGIN INPUT_FILES\n" << inputs
      << "END INPUT_FILES\n";
  return path;
}

void RunQuillet(benchmark::State& state, const std::string& control_file, std::int64_t observations) {
  // Only this loop is timed; the callers write their input files before it. Each iteration builds
  // a new reader, so nothing read in one iteration is reused by the next, and the output files are
  // written to the same paths again.
  for (auto _ : state) {
    quillet::TNameFileReader reader;
    reader.ReadControlFile(control_file);
    reader.ProcessInputs();
    reader.Release();
    if (reader.ErrorWritten) state.SkipWithError("the run wrote an error");
  }
  // Items are observations, so the library's items per second is the observation rate over all
  // iterations.
  state.SetItemsProcessed(state.iterations() * observations);
}

void BM_HobOutputFile(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::string hob = Folder().Path("heads_" + std::to_string(count) + ".hob");
  WriteHobFile(hob, count);
  const std::string control = WriteControlFile("hob_" + std::to_string(count), "OBSERVATIONS_FILE",
                                               "  HOB \"" + hob + "\"\n");
  RunQuillet(state, control, count);
}

void BM_HobAndDifferences(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  // BM_HobOutputFile uses the same file name for the same count. Sharing it is harmless, as
  // WriteHobFile writes identical contents for a given count.
  const std::string hob = Folder().Path("heads_" + std::to_string(count) + ".hob");
  const std::string derived = Folder().Path("derived_" + std::to_string(count) + ".ins");
  WriteHobFile(hob, count);
  WriteDerivedFile(derived, count);
  const std::string control =
      WriteControlFile("derived_" + std::to_string(count), "OBSERVATIONS_FILE",
                       "  HOB \"" + hob + "\"\n  DERIVED \"" + derived + "\"\n");
  // The differences count as observations too: 1000 heads and 500 differences make 1500 items.
  RunQuillet(state, control, count + count / 2);
}

void BM_InstructionFileOfLakeObservations(benchmark::State& state) {
  const std::int64_t count = state.range(0);
  const std::string model_output = Folder().Path("lake.gag");
  // The temporary stream is closed at the end of this statement, so the file exists before the
  // instructions name it.
  std::ofstream(model_output) << "not read when an instruction file is written\n";
  const std::string instructions = Folder().Path("lake_" + std::to_string(count) + ".ins");
  WriteLakeInstructions(instructions, model_output, count);
  const std::string control = WriteControlFile("pif_" + std::to_string(count), "INSTRUCTION_FILE",
                                               "  LAK \"" + instructions + "\"\n");
  RunQuillet(state, control, count);
}

BENCHMARK(BM_HobOutputFile)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HobAndDifferences)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstructionFileOfLakeObservations)->Arg(1000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
#ifdef _WIN32
  constexpr const char* kNullDevice = "NUL";
#else
  constexpr const char* kNullDevice = "/dev/null";
#endif
  // Every run writes its progress lines to standard output; a million runs of them would hide the report.
  if (std::freopen(kNullDevice, "w", stdout) == nullptr) return 1;
  // The report needs its own streams because standard output now leads to the null device, and
  // std::cout with it.
  benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_None);
  reporter.SetOutputStream(&std::cerr);
  reporter.SetErrorStream(&std::cerr);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
