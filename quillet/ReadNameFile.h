#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "quillet/LineList.h"
#include "quillet/MissingValueWarnings.h"
#include "quillet/ObExtractorTypes.h"
#include "quillet/QuilletErrors.h"

namespace quillet {

class TObsProcessor;

/// A control file that is not whole: cut before the end of its INPUT_FILES block, or naming
/// no input file.
class EControlFileError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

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
  /// The keyword of the line as the table of input keywords spells it (DROB, not drob).
  std::string_view Keyword = {};
};

/// Where a failure was met, as the lines that follow its message: one for standard output
/// and the listing ("" for none), and the line of the file as written, for the listing alone.
struct TFailurePlace {
  std::string where;
  std::optional<std::string> line;
};

/// The tokens of one line: views into the line where the token is written as it reads, and
/// into the object's own text where a quoted token holds doubled quotes. Storage is reused
/// from line to line.
class TLineTokens {
 public:
  std::size_t Count() const { return tokens_.size(); }
  /// The i-th token; valid while the line lives and until the tokens are cleared or refilled.
  std::string_view operator[](std::size_t i) const { return tokens_[i]; }
  void Clear() {
    tokens_.clear();
    unquoted_.clear();
    unquoted_at_.clear();
  }
  /// Appends a token that is a part of the line.
  void Append(std::string_view token) { tokens_.push_back(token); }
  /// Appends a token built by the caller: the text it appends to the returned buffer until
  /// the next call, or until Finish.
  std::string& AppendUnquoted();
  /// Points the built tokens at their texts, once the line is split.
  void Finish();

 private:
  std::vector<std::string_view> tokens_;
  // The texts of the built tokens one after the other, and for each its token and start.
  std::string unquoted_;
  std::vector<std::pair<std::size_t, std::size_t>> unquoted_at_;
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
  /// Writes a failure that stopped the run, to standard output and to the listing, and after
  /// it where the failure was met when its message does not say.
  void ReportStop(std::string_view message);
  /// Checks the control file and every instruction file it names as a run would read them,
  /// but reads no model output and writes no file: reports every problem with its file and
  /// line, then how many it found. ErrorWritten is then set when one of them is an error.
  void CheckControlFile(const std::string& file_name);
  /// Saves the output file and then the listing file, which ends with the closing line of
  /// the run ("terminated with errors" once ErrorWritten is set); throws when one cannot be
  /// saved, after writing why. A file that the control file does not name is not created:
  /// without an output file name nothing is saved, and the error is written.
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
  /// The observations written with the missing value, for the warnings before the closing lines.
  TMissingValueWarnings MissingValueWarnings;
  /// When set, called with each processor right after it has written its observations.
  std::function<void(const TObsProcessor&)> ObservationsWritten;

 private:
  bool ReadBlockStart(std::string_view line, bool& output_files_read);
  // Empties what a run gathered, once its files are saved or given up.
  void ClearLines();
  // Puts the observations file written in its place when the listing cannot be saved.
  void SaveObservationsWithoutListing();
  // Reads the lines of a block with `read_line`, which tells the block's end line; false when
  // the lines ran out before it.
  bool ReadBlockLines(bool (TNameFileReader::*read_line)(std::string_view));
  void ReadOutputFiles();
  bool ReadOutputLine(std::string_view line);
  void ReadInputFiles();
  bool ReadInputLine(std::string_view line);
  void CheckInputs();
  void WriteOutputsAsTheyGrow();
  // Puts the observations file written at Release in its place, after the listing.
  void CommitObservations();
  // Runs one step of reading the control file; in a check a failure is reported and the
  // reading goes on.
  template <typename Step>
  void Guarded(Step&& step);

  TLineTokens tokens_;
  // Where a failure that is about to stop the run was met, when its message does not say.
  TFailurePlace stop_place_;
  bool checking_ = false;
  int errors_reported_ = 0;
  int warnings_reported_ = 0;
};

}  // namespace quillet
