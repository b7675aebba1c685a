#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "quillet/LineList.h"
#include "quillet/ObExtractorTypes.h"

namespace quillet {

/// The kind of an input file of the control file.
enum TInputFileType : std::int32_t {
  iftMNW2,
  iftLAK,
  iftSFR,
  iftSUB,
  iftSWT,
  iftSWI,
  iftHOB,
  iftFlow,
  iftDerived
};

/// One line of the INPUT_FILES block.
struct TInputFileLink {
  TInputFileType FileType = iftMNW2;
  std::string FileName;
};

/// The tokens of one line; their storage is reused from line to line.
class TLineTokens {
 public:
  std::size_t Count() const { return count_; }
  /// The i-th token; valid until the tokens are cleared or refilled.
  std::string_view operator[](std::size_t i) const { return tokens_[i]; }
  void Clear() { count_ = 0; }
  /// Appends an empty token and returns it for filling.
  std::string& Append();

 private:
  std::vector<std::string> tokens_;
  std::size_t count_ = 0;
};

/// Splits a line into tokens: characters of code 32 or less (and `delimiter`) separate them,
/// a token in double quotes may hold blanks and "" inside it stands for one quote.
void SplitLineTokens(std::string_view line, TLineTokens& tokens, char delimiter = ' ');

/// Takes the next line that holds something from `lines`, trimmed: advances `line_index` past
/// it, copies "#" comment lines to `listing` and skips empty lines. False when none remain.
bool TakeLine(const TLineList& lines, std::int32_t& line_index, TLineList& listing,
              std::string_view& line);

/// Reads the control file, holds the output being built and saves it.
class TNameFileReader {
 public:
  TNameFileReader();
  TNameFileReader(const TNameFileReader&) = delete;
  TNameFileReader& operator=(const TNameFileReader&) = delete;

  /// Reads the whole control file; throws on its first error.
  void ReadControlFile(const std::string& file_name);
  /// Reads, derives and writes the observations of every input file in order.
  void ProcessInputs();
  /// Saves the output file and then the listing file; throws when one cannot be saved,
  /// after writing why.
  void Release();

  bool InstructionFileMode = false;
  std::string ListingFileName;
  TLineList ListingLines;
  TLineList OutputLines;
  std::string OutputFileName;
  std::vector<TInputFileLink> InputFileLinks;
  std::int32_t LineIndex = 0;
  TLineList ControlLines;
  std::string ControlFileName;
  TObservationDictionary ObservationsByName;
  /// Set when an error was written to standard output or to the listing.
  bool ErrorWritten = false;

 private:
  void ReadOutputFiles();
  void ReadInputFiles();

  TLineTokens tokens_;
};

}  // namespace quillet
