// Generates a double-precision subsidence array file in a temporary folder, extracts
// observations from it with the SUB reader and reports the throughput next to that of
// `cat file > /dev/null` on the same file. The file is removed afterwards. With --framed the
// file is written as a sequential unformatted file: each header and each array between
// 4-byte record-length markers.
//
//   subsidence_bench [--megabytes N] [--observations N] [--framed] [--keep]

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/readers/SubsidenceObsExtractor.h"

namespace {

namespace fs = std::filesystem;

// One array has 250 x 200 = 50,000 cells, or 400,000 bytes of doubles. These limits also bound the
// cells that main draws, so changing them changes the file and the observations together.
constexpr int kColumns = 250;
constexpr int kRows = 200;
constexpr int kLayers = 3;

// `megabytes` is a lower bound, since WriteFile ends only after a whole time step.
struct TOptions {
  std::int64_t megabytes = 2048;
  int observations = 1000;
  bool framed = false;
  bool keep = false;
};

// The quantities of one time step: (label, layers); the last one no observation asks for.
struct TQuantity {
  // Must have exactly 16 characters, padded on the left, because WriteFile copies 16 bytes without
  // looking for the end of the string.
  const char* label;
  int layers;
};
constexpr TQuantity kQuantities[] = {{"      SUBSIDENCE", 1},
                                     {"LAYER COMPACTION", kLayers},
                                     {"  Z DISPLACEMENT", kLayers},
                                     {"   CRITICAL HEAD", kLayers}};

// Lowest byte first whatever the machine's own order: 250 becomes FA 00 00 00. The conversion to
// unsigned keeps the shifts well defined for negative values.
void AppendInt(std::vector<unsigned char>& out, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
}

void AppendDouble(std::vector<unsigned char>& out, double value) {
  std::uint64_t bits = 0;
  // Copying the bytes is the defined way to get at the bit pattern of a double; a pointer cast
  // would break the aliasing rules.
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) out.push_back(static_cast<unsigned char>((bits >> shift) & 0xFF));
}

// Appends a record-length marker of the bytes written since `start`, before and after them.
void Frame(std::vector<unsigned char>& record, std::size_t start) {
  std::vector<unsigned char> marker;
  // The length is taken before anything is inserted, so the markers do not count themselves: 52
  // for a header, 400,000 for an array. The first insertion moves the payload back by four bytes,
  // and the closing marker then goes at the new end.
  AppendInt(marker, static_cast<std::int32_t>(record.size() - start));
  record.insert(record.begin() + static_cast<std::ptrdiff_t>(start), marker.begin(), marker.end());
  record.insert(record.end(), marker.begin(), marker.end());
}

// Writes whole time steps until the file reaches the size; returns the number of steps.
int WriteFile(const std::string& path, std::int64_t bytes_wanted, bool framed) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    std::perror(path.c_str());
    std::exit(1);
  }
  std::vector<unsigned char> record;
  std::int64_t written = 0;
  int step = 0;
  // The size is checked only between time steps, so the file can exceed the request by almost one
  // step. A step has 1 + 3 + 3 + 3 = 10 records of 52 + 400,000 bytes, or 4,000,520 bytes
  // unframed; the default of 2048 MB therefore takes 537 steps.
  while (written < bytes_wanted) {
    ++step;
    for (const TQuantity& quantity : kQuantities) {
      for (int layer = 1; layer <= quantity.layers; ++layer) {
        record.clear();
        AppendInt(record, step);
        AppendInt(record, 1);
        AppendDouble(record, static_cast<double>(step));
        AppendDouble(record, static_cast<double>(step));
        record.insert(record.end(), quantity.label, quantity.label + 16);
        AppendInt(record, kColumns);
        AppendInt(record, kRows);
        AppendInt(record, layer);
        if (framed) Frame(record, 0);
        // Taken after the header has been framed, so that the second call encloses the array
        // alone. In a framed file this is 60: 52 header bytes and two markers.
        const std::size_t values_start = record.size();
        // Step, layer and cell can be read back from a value: step 2, layer 3, cell 5 gives
        // 3.002005.
        for (int cell = 0; cell < kColumns * kRows; ++cell) AppendDouble(record, step * 0.001 + layer + cell * 1e-6);
        if (framed) Frame(record, values_start);
        std::fwrite(record.data(), 1, record.size(), file);
        written += static_cast<std::int64_t>(record.size());
      }
    }
  }
  std::fclose(file);
  return step;
}

double Seconds(std::chrono::steady_clock::duration elapsed) {
  return std::chrono::duration<double>(elapsed).count();
}

// The time includes starting the shell and cat, which weighs more on a small file. Any nonzero
// status ends the program, since there would be no baseline to compare with.
double CatSeconds(const std::string& path) {
  const std::string command = "cat '" + path + "' > /dev/null";
  const auto start = std::chrono::steady_clock::now();
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "cat failed\n");
    std::exit(1);
  }
  return Seconds(std::chrono::steady_clock::now() - start);
}

TOptions ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that lacks its value at the end of the line fails this test and falls through to
    // the usage message.
    if (arg == "--megabytes" && i + 1 < argc) {
      options.megabytes = std::atoll(argv[++i]);
    } else if (arg == "--observations" && i + 1 < argc) {
      options.observations = std::atoi(argv[++i]);
    } else if (arg == "--framed") {
      options.framed = true;
    } else if (arg == "--keep") {
      options.keep = true;
    } else {
      std::fprintf(stderr, "usage: subsidence_bench [--megabytes N] [--observations N] [--framed] [--keep]\n");
      std::exit(1);
    }
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const TOptions options = ParseOptions(argc, argv);
  const fs::path folder = fs::temp_directory_path() / ("subsidence_bench_" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  const std::string path = (folder / "subsidence.bin").string();
  const int steps = WriteFile(path, options.megabytes * 1024 * 1024, options.framed);
  const double megabytes = static_cast<double>(fs::file_size(path)) / (1024.0 * 1024.0);

  // The fixed seed repeats the same draws on every run with the same standard library, so runs
  // with equal options are comparable.
  std::mt19937 generator(42);
  // Steps are at times 1, 2, ... up to `steps`, so the drawn times mostly lie between two steps,
  // and a few come before the first or after the last.
  std::uniform_real_distribution<double> time(0.5, steps + 0.5);
  std::uniform_int_distribution<int> column(1, kColumns);
  std::uniform_int_distribution<int> row(1, kRows);
  std::uniform_int_distribution<int> layer(1, kLayers);
  const char* const types[] = {"SUBSIDENCE", "LAYER COMPACTION", "Z DISPLACEMENT"};
  // Owns the observations, while the extractor is given plain pointers. Declared before the
  // extractor, it is destroyed after it, and growth of the vector moves only the owning pointers,
  // not the objects.
  std::vector<std::unique_ptr<quillet::TSubsidenceObsValue>> observations;
  quillet::TSubsidenceObsExtractor extractor;
  extractor.SetModelOutputFileName(path);
  for (int i = 0; i < options.observations; ++i) {
    auto observation = std::make_unique<quillet::TSubsidenceObsValue>();
    observation->ObsName = "OBS" + std::to_string(i + 1);
    observation->ObsType = types[i % 3];
    observation->ObsTime = time(generator);
    const int cells = 1 + i % 4;
    // Braces evaluate their elements from left to right, so layer, row and column are drawn in a
    // fixed order; the arguments of an ordinary call would not guarantee that.
    for (int c = 0; c < cells; ++c) observation->AddCell({layer(generator), row(generator), column(generator), 1.0});
    extractor.AddObservation(observation.get());
    observations.push_back(std::move(observation));
  }

  // The faster of two runs counts, as the first may still be bringing the file into the system's
  // cache. Both come before the reader is timed, so it normally meets a cached file as well.
  const double cat_seconds = std::min(CatSeconds(path), CatSeconds(path));
  const auto start = std::chrono::steady_clock::now();
  extractor.ReadSimulatedValues();
  const double read_seconds = Seconds(std::chrono::steady_clock::now() - start);
  int missing = 0;
  // An observation still holding the MissingValue marker after reading got no value; the count
  // shows whether the timed run did the expected work.
  for (const auto& observation : observations) missing += observation->SimulatedValue == quillet::MissingValue ? 1 : 0;

  std::printf("file: %.0f MB%s, %d time steps, %d observations (%d missing)\n", megabytes,
              options.framed ? " framed" : "", steps, options.observations, missing);
  std::printf("cat > /dev/null: %8.3f s  %8.0f MB/s\n", cat_seconds, megabytes / cat_seconds);
  // Both read the same bytes, so the ratio of times is the ratio of speeds: cat in 0.5 s and the
  // reader in 1.0 s gives 50 %.
  std::printf("SUB reader:      %8.3f s  %8.0f MB/s  (%.0f %% of cat)\n", read_seconds, megabytes / read_seconds,
              100.0 * cat_seconds / read_seconds);
  if (options.keep) {
    std::printf("kept %s\n", path.c_str());
  } else {
    fs::remove_all(folder);
  }
  return 0;
}
