#pragma once

// What every fuzz target shares: the rule of which exceptions are the expected outcome of bad
// input, the splitting of one input into several files, and a scratch folder in memory for
// the readers that open their input by name.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace fuzz {

/// Between the parts of one input: the main file, then named files. A named part starts with
/// its file name on a line of its own.
inline constexpr std::string_view kSectionSeparator = "\n--8<--\n";

/// One named file of an input.
struct TSection {
  std::string_view name;
  std::string_view content;
};

/// An input taken apart: the main file and the named files after it (at most kMaxSections).
struct TInput {
  static constexpr std::size_t kMaxSections = 16;

  std::string_view main;
  std::vector<TSection> sections;

  /// The first section of that name; nullptr when there is none.
  const TSection* Find(std::string_view name) const;
  /// The first section whose name ends in `suffix`; nullptr when there is none.
  const TSection* FindSuffix(std::string_view suffix) const;
};

/// Splits the fuzzer's bytes at kSectionSeparator.
TInput SplitInput(const std::uint8_t* data, std::size_t size);

/// The bytes as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

/// A folder of this process under /dev/shm (memory), made the current folder, so that the
/// relative names in an input find the files written for it. The files written for one input
/// are removed before the next one is written.
class TScratchFolder {
 public:
  /// Creates and enters the folder of the target; called from LLVMFuzzerInitialize with its
  /// arguments, whose file and folder names are made absolute first (and an artifact prefix
  /// of the folder the fuzzer was started in is added), so libFuzzer finds them as given.
  static void Enter(std::string_view target, int* argc, char*** argv);
  /// The folder entered.
  static TScratchFolder& Instance();
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  /// Removes the files written for the previous input.
  void Clear();
  /// Writes a file of the folder byte for byte and returns its absolute name. A name that is
  /// not a plain file name (empty, too long, with a separator or a control character, or
  /// starting with ".") is not written and gives "".
  std::string Write(std::string_view name, std::string_view content);
  /// Writes every section of the input under its own name.
  void WriteSections(const TInput& input);
  /// The absolute name of a file of the folder.
  std::string PathOf(std::string_view name) const;

 private:
  TScratchFolder() = default;
  ~TScratchFolder();

  std::string folder_;
  std::vector<std::string> written_;
};

/// Sends the programs' console messages to /dev/null; libFuzzer reports on standard error.
void SilenceStandardOutput();

/// Whether an exception of this dynamic type is one of the system's own errors: a class of
/// this code base derived from std::runtime_error.
bool IsOwnError(const std::type_info& type);

/// Aborts with a report of an exception that is not one of the system's own errors, so that
/// libFuzzer keeps the input as a crash.
[[noreturn]] void ReportForeignException(std::string_view when, const std::type_info* type, std::string_view text);

/// Reports a simulated value that is no number and stops.
[[noreturn]] void ReportValueThatIsNoNumber(double value);

/// Stops with a report when a reader gave an observation a value that is no number: a value
/// that cannot be computed must be the missing value, reported as an error.
template <typename Observations>
void ExpectNumbers(const Observations& observations) {
  for (const auto& observation : observations) {
    if (!std::isfinite(observation->SimulatedValue)) ReportValueThatIsNoNumber(observation->SimulatedValue);
  }
}

/// Runs `body`. An error of the system's own is the expected outcome of bad input and ends
/// the run quietly; any other exception that leaves `body` is a defect. (An exception of
/// another kind is reported where it is thrown already, also when the code catches it.)
template <class Body>
void ExpectOwnErrors(Body&& body) {
  try {
    body();
  } catch (const std::exception& error) {
    if (!IsOwnError(typeid(error))) ReportForeignException("left the reader", &typeid(error), error.what());
  } catch (...) {
    ReportForeignException("left the reader", nullptr, "");
  }
}

}  // namespace fuzz
