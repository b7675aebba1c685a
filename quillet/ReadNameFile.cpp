#include "quillet/ReadNameFile.h"

#include <memory>
#include <utility>

#include "common/Console.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/ReleaseNotice.h"
#include "common/Text.h"
#include "quillet/LineRoom.h"
#include "quillet/QuilletChecks.h"
#include "quillet/QuilletMessages.h"
#include "quillet/readinstructions.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

struct TInputKeyword {
  std::string_view keyword;
  TInputFileType file_type;
  common::TFormatText<std::string_view> listing_line;
};

constexpr TInputKeyword kInputKeywords[] = {
    {"MNW2", iftMNW2, "MNW2 Instruction File = \"%s\""},
    {"LAK", iftLAK, "LAK Instruction File = \"%s\""},
    {"SFR", iftSFR, "SFR Instruction File = \"%s\""},
    {"SUB", iftSUB, "SUB Instruction File = \"%s\""},
    {"SWT", iftSWT, "SWT Instruction File = \"%s\""},
    {"SWI", iftSWI, "SWI Instruction File = \"%s\""},
    {"HOB", iftHOB, "HOB output File = \"%s\""},
    {"CHOB", iftFlow, "CHOB output File = \"%s\""},
    {"DROB", iftFlow, "DROB output File = \"%s\""},
    {"RVOB", iftFlow, "RVOB output File = \"%s\""},
    {"GBOB", iftFlow, "GBOB output File = \"%s\""},
    {"STOB", iftFlow, "STOB output File = \"%s\""},
    {"DERIVED", iftDerived, "DERIVED Instruction File = \"%s\""},
};

const TInputKeyword* FindInputKeyword(std::string_view keyword) {
  for (const TInputKeyword& entry : kInputKeywords) {
    if (common::SameText(entry.keyword, keyword)) return &entry;
  }
  return nullptr;
}

// "MNW2, LAK, ..., DERIVED": the keywords of the input files, in the order of the table.
std::string InputKeywordList() {
  std::string list;
  for (const TInputKeyword& entry : kInputKeywords) {
    if (!list.empty()) list += ", ";
    list += entry.keyword;
  }
  return list;
}

// Where a line of the control file stands, for the list of the lines that it may be.
enum class TBlockPlace { kOutside, kOutputFiles, kInputFiles };

[[noreturn]] void FailNotRecognized(const TNameFileReader& r, std::string_view line, TBlockPlace place) {
  std::string message = Format(rsLineNotRecognized, r.LineIndex, r.ControlFileName, line);
  switch (place) {
    case TBlockPlace::kOutside: message += rsBlockStartLines; break;
    case TBlockPlace::kOutputFiles: message += rsOutputBlockLines; break;
    case TBlockPlace::kInputFiles: message += Format(rsInputBlockLines, InputKeywordList()); break;
  }
  ThrowCheckFailure(message, checks::kLineNotRecognized);
}

}  // namespace

bool TakeLine(const TLineList& lines, std::int32_t& line_index, TLineList& listing,
              std::string_view& line) {
  while (line_index >= 0 && static_cast<std::size_t>(line_index) < lines.Count()) {
    std::string_view text = common::Trim(lines[static_cast<std::size_t>(line_index)]);
    ++line_index;
    if (text.empty()) continue;
    if (text.front() == '#') {
      listing.Add(text);
      continue;
    }
    line = text;
    return true;
  }
  return false;
}

TNameFileReader::TNameFileReader() {
  ListingLines.Add(rsTitle);
  ListingLines.Add(Format(rsVersion, common::ProgramVersion()));
  ListingLines.Add("");
  for (std::string_view line : common::ReleaseNotice()) ListingLines.Add(line);
  ListingLines.Add("");
}

void TNameFileReader::ReadControlFile(const std::string& file_name) {
  // The control lines are needed only while the control file is read.
  struct ControlLinesGuard {
    TLineList& lines;
    ~ControlLinesGuard() { lines.Clear(); }
  } guard{ControlLines};

  ControlFileName = file_name;
  ControlLines.LoadFromFile(file_name);
  LineIndex = 0;
  bool output_files_read = false;
  std::string_view line;
  while (TakeLine(ControlLines, LineIndex, ListingLines, line)) {
    bool input_files_read = false;
    Guarded([&] { input_files_read = ReadBlockStart(line, output_files_read); });
    // What follows the input files is not part of the control file.
    if (input_files_read) break;
  }
  // A run without input files would write an observations file without observations, which
  // the parameter-estimation program would read as a run that gave nothing.
  if (InputFileLinks.empty()) {
    Guarded([&] { throw EControlFileError(Format(rsNoInputFileNamed, ControlFileName)); });
  }
}

template <typename Step>
void TNameFileReader::Guarded(Step&& step) {
  RunReporting(checking_, step, [this](std::string_view message) { ReportStop(message); });
}

bool TNameFileReader::ReadBlockStart(std::string_view line, bool& output_files_read) {
  SplitLineTokens(line, tokens_);
  if (tokens_.Count() != 2 || !common::SameText(tokens_[0], "BEGIN")) FailNotRecognized(*this, line, TBlockPlace::kOutside);
  if (common::SameText(tokens_[1], "OUTPUT_FILES")) {
    ReadOutputFiles();
    output_files_read = true;
    return false;
  }
  if (!common::SameText(tokens_[1], "INPUT_FILES")) FailNotRecognized(*this, line, TBlockPlace::kOutside);
  if (!output_files_read) {
    // The message does not name the file; a check reads the input files all the same.
    Guarded([&] {
      stop_place_.where = Format(rsErrorProcessingLine, LineIndex, ControlFileName);
      ThrowCheckFailure(rsNoOutputFilesRead, checks::kNoOutputFilesRead);
    });
  }
  ReadInputFiles();
  return true;
}

bool TNameFileReader::ReadBlockLines(bool (TNameFileReader::*read_line)(std::string_view)) {
  std::string_view line;
  while (TakeLine(ControlLines, LineIndex, ListingLines, line)) {
    bool ended = false;
    Guarded([&] { ended = (this->*read_line)(line); });
    if (ended) return true;
  }
  return false;
}

void TNameFileReader::ReadOutputFiles() { ReadBlockLines(&TNameFileReader::ReadOutputLine); }

bool TNameFileReader::ReadOutputLine(std::string_view line) {
  SplitLineTokens(line, tokens_);
  if (tokens_.Count() != 2) FailNotRecognized(*this, line, TBlockPlace::kOutputFiles);
  const std::string keyword = common::UpperCase(tokens_[0]);
  if (keyword == "LIST") {
    QUILLET_CHECK(ListingFileName.empty(), checks::kDuplicateListing,
                  Format(rsDuplicateListing, LineIndex, ControlFileName));
    ListingFileName = tokens_[1];
  } else if (keyword == "OBSERVATIONS_FILE" || keyword == "INSTRUCTION_FILE") {
    QUILLET_CHECK(OutputFileName.empty(), checks::kDuplicateOutput,
                  Format(rsDuplicateOutput, LineIndex, ControlFileName));
    InstructionFileMode = keyword == "INSTRUCTION_FILE";
    OutputFileName = tokens_[1];
    if (InstructionFileMode) {
      for (std::string_view header : kInstructionFileHeader) OutputLines.Add(header);
    }
  } else if (keyword == "END" && common::SameText(tokens_[1], "OUTPUT_FILES")) {
    ListingLines.Add("");
    ListingLines.Add(Format(rsListingFile, ListingFileName));
    ListingLines.Add(
        common::FormatEither(InstructionFileMode, rsInstructionFile, rsObservationsOutputFile, OutputFileName));
    return true;
  } else {
    FailNotRecognized(*this, line, TBlockPlace::kOutputFiles);
  }
  return false;
}

void TNameFileReader::ReadInputFiles() {
  ListingLines.Add("");
  // A control file cut inside the block may have lost input files after the cut, which the
  // run would then leave out without a word.
  if (!ReadBlockLines(&TNameFileReader::ReadInputLine)) {
    Guarded([&] { throw EControlFileError(Format(rsNoEndInputFiles, ControlFileName)); });
  }
}

bool TNameFileReader::ReadInputLine(std::string_view line) {
  SplitLineTokens(line, tokens_);
  if (tokens_.Count() != 2) FailNotRecognized(*this, line, TBlockPlace::kInputFiles);
  if (common::SameText(tokens_[0], "END") && common::SameText(tokens_[1], "INPUT_FILES")) return true;
  const TInputKeyword* entry = FindInputKeyword(tokens_[0]);
  if (entry == nullptr) FailNotRecognized(*this, line, TBlockPlace::kInputFiles);
  InputFileLinks.push_back(TInputFileLink{entry->file_type, std::string(tokens_[1]), entry->keyword});
  ListingLines.Add(Format(entry->listing_line, tokens_[1]));
  return false;
}

namespace {

// The head and flow observation output files of the control file that do not exist, each in
// double quotes, separated by commas.
std::string MissingObservationOutput(const std::vector<TInputFileLink>& links) {
  std::string files;
  for (const TInputFileLink& link : links) {
    if ((link.FileType != iftHOB && link.FileType != iftFlow) || common::FileExists(link.FileName)) continue;
    if (!files.empty()) files += ", ";
    files += '"' + link.FileName + '"';
  }
  return files;
}

// One processor for each input file, in the order of the control file, sharing the reader's
// listing, output and dictionary.
std::vector<std::unique_ptr<TObsProcessor>> MakeProcessors(TNameFileReader& reader, bool check_only) {
  std::vector<std::unique_ptr<TObsProcessor>> processors;
  processors.reserve(reader.InputFileLinks.size());
  // A check cannot know the names of head and flow observation output that does not exist.
  const bool names_unknown = check_only && !MissingObservationOutput(reader.InputFileLinks).empty();
  for (const TInputFileLink& link : reader.InputFileLinks) {
    auto processor = std::make_unique<TObsProcessor>(link, reader.InstructionFileMode);
    processor->ObservationsByName = &reader.ObservationsByName;
    processor->ListingLines = &reader.ListingLines;
    processor->OutputLines = &reader.OutputLines;
    processor->ErrorWritten = &reader.ErrorWritten;
    processor->MissingValueWarnings = &reader.MissingValueWarnings;
    processor->CheckOnly = check_only;
    processor->NamesUnknown = names_unknown;
    processors.push_back(std::move(processor));
  }
  return processors;
}

// The dictionary refers to the processors' records, so it is emptied before they go.
struct TDictionaryGuard {
  TObservationDictionary& dictionary;
  ~TDictionaryGuard() { dictionary.Clear(); }
};

std::string CountText(int count, std::string_view what) {
  if (count == 0) return "no " + std::string(what) + "s";
  return std::to_string(count) + " " + std::string(what) + (count == 1 ? "" : "s");
}

// Whether two names lead to one file: an existing one by any names or links, or one that does
// not exist yet by one path (with the case of its letters as Windows ignores it).
bool NameOneFile(const std::string& first, const std::string& second) {
  if (common::IsSameFile(first, second)) return true;
  const std::string a = common::ExpandFileName(first);
  const std::string b = common::ExpandFileName(second);
#ifdef _WIN32
  return common::SameText(a, b);
#else
  return a == b;
#endif
}

}  // namespace

void TNameFileReader::ProcessInputs() {
  std::vector<std::unique_ptr<TObsProcessor>> processors;
  TDictionaryGuard guard{ObservationsByName};
  ReserveForInputs(InputFileLinks, ListingLines, OutputLines);
  processors = MakeProcessors(*this, false);
  // The output files are created as soon as no input file is read after that.
  if (ReadingSparesFiles(InputFileLinks, InstructionFileMode, OutputFileName, ListingFileName)) WriteOutputsAsTheyGrow();
  for (auto& processor : processors) processor->ReadInstructions();
  if (!OutputLines.WritingAsItGrows()) WriteOutputsAsTheyGrow();
  for (auto& processor : processors) {
    try {
      processor->ReadDerivedObservations();
      processor->WriteObservations();
      if (ObservationsWritten) ObservationsWritten(*processor);
    } catch (...) {
      // The failure stops the run; the run step reports it, and where it was met with it.
      stop_place_ = processor->FailurePlace();
      throw;
    }
  }
}

void TNameFileReader::ReportStop(std::string_view message) {
  const TFailurePlace place = std::exchange(stop_place_, TFailurePlace{});
  for (const std::string_view line : {message, std::string_view(place.where)}) {
    if (line.empty()) continue;
    common::WriteConsoleLine(line);
    ListingLines.Add(line);
  }
  if (place.line) ListingLines.Add(*place.line);
  ErrorWritten = true;
  ++errors_reported_;
}

void TNameFileReader::CheckControlFile(const std::string& file_name) {
  common::WriteConsoleLine(std::string(rsChecking) + file_name);
  checking_ = true;
  bool read = false;
  RunReporting(
      true, [&] { ReadControlFile(file_name); read = true; }, [this](std::string_view message) { ReportStop(message); });
  // A run would fail for these only when it saves its files.
  if (read && OutputFileName.empty()) ReportStop(Format(rsNoOutputFileNamed, ControlFileName));
  if (read && ListingFileName.empty()) ReportStop(Format(rsNoListingFileNamed, ControlFileName));
  CheckInputs();
  common::WriteConsoleLine(Format(rsCheckSummary, file_name, CountText(errors_reported_, "error"),
                                  CountText(warnings_reported_, "warning")));
}

void TNameFileReader::CheckInputs() {
  TDictionaryGuard guard{ObservationsByName};
  std::vector<std::unique_ptr<TObsProcessor>> processors = MakeProcessors(*this, true);
  for (auto& processor : processors) processor->ReadInstructions();
  for (auto& processor : processors) {
    processor->ReadDerivedObservations();
    processor->WriteObservations();
  }
  const TObsProcessor* first_unknown = nullptr;
  int unknown_operands = 0;
  for (const auto& processor : processors) {
    errors_reported_ += processor->ErrorsReported;
    warnings_reported_ += processor->WarningsReported;
    if (first_unknown == nullptr && processor->UnknownOperands > 0) first_unknown = processor.get();
    unknown_operands += processor->UnknownOperands;
  }
  // Operands of head and flow observations are common, so they are told once.
  if (first_unknown == nullptr) return;
  common::WriteConsoleLine(Format(rsOperandsNotChecked, unknown_operands, first_unknown->FirstUnknownOperand,
                                  first_unknown->FirstUnknownOperandLine, first_unknown->InputFileLink.FileName,
                                  MissingObservationOutput(InputFileLinks)));
  ++warnings_reported_;
}

void TNameFileReader::WriteOutputsAsTheyGrow() {
  // No input file is read after this, so the output file and the listing may be created and
  // take what follows in pieces, where holding it all to the end would take fresh memory
  // for every line. The listing waits for the end when the output does, since a failure to
  // save the output leaves the listing unsaved, and when both names are of one file, since
  // the listing then replaces the output.
  // A name that the control file did not give is no file to create.
  if (OutputFileName.empty() || !OutputLines.WriteAsItGrows(OutputFileName)) return;
  if (ListingFileName.empty() || common::IsSameFile(OutputFileName, ListingFileName)) return;
  ListingLines.WriteAsItGrows(ListingFileName);
}

void TNameFileReader::Release() {
  if (OutputFileName.empty()) {
    // Nothing is created without a name, and the listing, which would tell of the output,
    // is not written either.
    common::WriteConsoleLine(rsNoOutputFileLine);
    ErrorWritten = true;
    ClearLines();
    return;
  }
  // The new observations file is written whole first, so that a failure to write it is in the
  // listing; it takes its place last, after the listing, so that the file the estimator reads
  // is new only when the listing beside it is new too. Under one name for both, the listing is
  // what the file holds, so it goes last.
  const bool one_file = NameOneFile(OutputFileName, ListingFileName);
  try {
    OutputLines.WriteToFile(OutputFileName);
    if (one_file) OutputLines.CommitFile();
  } catch (const std::exception& error) {
    ListingLines.Add(error.what());
    const std::string message = Format(rsErrorSavingObservations, OutputFileName);
    common::WriteConsoleLine(message);
    ListingLines.Add(message);
    ErrorWritten = true;
    throw;
  }
  MissingValueWarnings.AppendTo(ListingLines);
  // In a strict run a printed observation without a value is an error like any other.
  MissingValueWarnings.WriteErrors();
  if (MissingValueWarnings.ErrorCount() > 0) ErrorWritten = true;
  // The listing's closing line is the last thing known before it is saved.
  ListingLines.Add(ErrorWritten ? rsTerminatedWithErrors : rsNormalTermination);
  // A listing without a name is not created: the observations are saved without it.
  if (ListingFileName.empty()) {
    common::WriteConsoleLine(rsNoListingFileName);
    SaveObservationsWithoutListing();
    ClearLines();
    return;
  }
  try {
    ListingLines.SaveToFile(ListingFileName);
  } catch (const std::exception&) {
    common::WriteConsoleLine(Format(rsErrorSavingListing, ListingFileName));
    SaveObservationsWithoutListing();
    throw;
  }
  CommitObservations();
  // The count points to the listing, so it is told only once the listing is saved.
  MissingValueWarnings.WriteSummary();
  ClearLines();
}

void TNameFileReader::SaveObservationsWithoutListing() {
  ErrorWritten = true;
  // The observations are saved all the same, as a run saves them after its other errors.
  try {
    OutputLines.CommitFile();
  } catch (const std::exception& error) {
    common::WriteConsoleLine(error.what());
  }
}

void TNameFileReader::ClearLines() {
  ListingLines.Clear();
  OutputLines.Clear();
  InputFileLinks.clear();
  ObservationsByName.Clear();
}

void TNameFileReader::CommitObservations() {
  try {
    OutputLines.CommitFile();
  } catch (const std::exception& error) {
    // The listing is in place already with its closing line: what went wrong follows it.
    const std::string message = Format(rsErrorSavingObservations, OutputFileName);
    common::WriteConsoleLine(message);
    ErrorWritten = true;
    AppendLinesToFile(ListingFileName, {error.what(), message, rsTerminatedWithErrors});
    throw;
  }
}

}  // namespace quillet
