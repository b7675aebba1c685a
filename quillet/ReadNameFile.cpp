#include "quillet/ReadNameFile.h"

#include <memory>

#include "common/Console.h"
#include "common/Format.h"
#include "common/ReleaseNotice.h"
#include "common/Text.h"
#include "quillet/CheckFailure.h"
#include "quillet/QuilletMessages.h"
#include "quillet/readinstructions.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

constexpr std::string_view kModule = "readnamefile";

// Every check of the control file has its own line here, ahead of the code, so the line
// that its message reports names the check and stays put when the code below changes.
[[noreturn]] void FailNotRecognized(const TNameFileReader& r, std::string_view line) { QUILLET_CHECK(false, kModule, Format(rsLineNotRecognized, {r.LineIndex, r.ControlFileName, line})); }
void CheckSingleListing(const TNameFileReader& r) { QUILLET_CHECK(r.ListingFileName.empty(), kModule, Format(rsDuplicateListing, {r.LineIndex, r.ControlFileName})); }
void CheckSingleOutput(const TNameFileReader& r) { QUILLET_CHECK(r.OutputFileName.empty(), kModule, Format(rsDuplicateOutput, {r.LineIndex, r.ControlFileName})); }
void CheckOutputFilesRead(bool read) { QUILLET_CHECK(read, kModule, rsNoOutputFilesRead); }

struct TInputKeyword {
  std::string_view keyword;
  TInputFileType file_type;
  std::string_view listing_line;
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
  ListingLines.Add(Format(rsVersion, {common::ProgramVersion()}));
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
    SplitLineTokens(line, tokens_);
    if (tokens_.Count() != 2 || !common::SameText(tokens_[0], "BEGIN")) FailNotRecognized(*this, line);
    if (common::SameText(tokens_[1], "OUTPUT_FILES")) {
      ReadOutputFiles();
      output_files_read = true;
    } else if (common::SameText(tokens_[1], "INPUT_FILES")) {
      CheckOutputFilesRead(output_files_read);
      ReadInputFiles();
      // What follows the input files is not part of the control file.
      return;
    } else {
      FailNotRecognized(*this, line);
    }
  }
}

void TNameFileReader::ReadOutputFiles() {
  std::string_view line;
  while (TakeLine(ControlLines, LineIndex, ListingLines, line)) {
    SplitLineTokens(line, tokens_);
    if (tokens_.Count() != 2) FailNotRecognized(*this, line);
    const std::string keyword = common::UpperCase(tokens_[0]);
    if (keyword == "LIST") {
      CheckSingleListing(*this);
      ListingFileName = tokens_[1];
    } else if (keyword == "OBSERVATIONS_FILE") {
      CheckSingleOutput(*this);
      InstructionFileMode = false;
      OutputFileName = tokens_[1];
    } else if (keyword == "INSTRUCTION_FILE") {
      CheckSingleOutput(*this);
      InstructionFileMode = true;
      OutputFileName = tokens_[1];
      OutputLines.Add("pif @");
      OutputLines.Add("l1");
    } else if (keyword == "END" && common::SameText(tokens_[1], "OUTPUT_FILES")) {
      ListingLines.Add("");
      ListingLines.Add(Format(rsListingFile, {ListingFileName}));
      ListingLines.Add(Format(InstructionFileMode ? rsInstructionFile : rsObservationsOutputFile,
                              {OutputFileName}));
      return;
    } else {
      FailNotRecognized(*this, line);
    }
  }
}

void TNameFileReader::ReadInputFiles() {
  ListingLines.Add("");
  std::string_view line;
  while (TakeLine(ControlLines, LineIndex, ListingLines, line)) {
    SplitLineTokens(line, tokens_);
    if (tokens_.Count() != 2) FailNotRecognized(*this, line);
    if (common::SameText(tokens_[0], "END") && common::SameText(tokens_[1], "INPUT_FILES")) return;
    const TInputKeyword* entry = FindInputKeyword(tokens_[0]);
    if (entry == nullptr) FailNotRecognized(*this, line);
    InputFileLinks.push_back(TInputFileLink{entry->file_type, std::string(tokens_[1]), entry->keyword});
    ListingLines.Add(Format(entry->listing_line, {tokens_[1]}));
  }
}

void TNameFileReader::ProcessInputs() {
  std::vector<std::unique_ptr<TObsProcessor>> processors;
  // The dictionary refers to the processors' records, so it is emptied before they go.
  struct DictionaryGuard {
    TObservationDictionary& dictionary;
    ~DictionaryGuard() { dictionary.Clear(); }
  } guard{ObservationsByName};

  ReserveForInputs(InputFileLinks, ListingLines, OutputLines);
  processors.reserve(InputFileLinks.size());
  for (const TInputFileLink& link : InputFileLinks) {
    auto processor = std::make_unique<TObsProcessor>(link, InstructionFileMode);
    processor->ObservationsByName = &ObservationsByName;
    processor->ListingLines = &ListingLines;
    processor->OutputLines = &OutputLines;
    processor->ErrorWritten = &ErrorWritten;
    processors.push_back(std::move(processor));
  }
  // The output files are created as soon as no input file is read after that.
  if (ReadingSparesFiles(InputFileLinks, InstructionFileMode, OutputFileName, ListingFileName)) WriteOutputsAsTheyGrow();
  for (auto& processor : processors) processor->ReadInstructions();
  if (!OutputLines.WritingAsItGrows()) WriteOutputsAsTheyGrow();
  for (auto& processor : processors) {
    processor->ReadDerivedObservations();
    processor->WriteObservations();
    if (ObservationsWritten) ObservationsWritten(*processor);
  }
}

void TNameFileReader::WriteOutputsAsTheyGrow() {
  // No input file is read after this, so the output file and the listing may be created and
  // take what follows in pieces, where holding it all to the end would take fresh memory
  // for every line. The listing waits for the end when the output does, since a failure to
  // save the output leaves the listing unsaved, and when both names are of one file, since
  // the listing then replaces the output.
  if (!OutputLines.WriteAsItGrows(OutputFileName)) return;
  if (common::IsSameFile(OutputFileName, ListingFileName)) return;
  ListingLines.WriteAsItGrows(ListingFileName);
}

void TNameFileReader::Release() {
  try {
    OutputLines.SaveToFile(OutputFileName);
  } catch (const std::exception& error) {
    ListingLines.Add(error.what());
    const std::string message = OutputFileName.empty()
                                    ? std::string(rsNoObservationsFileName)
                                    : Format(rsErrorSavingObservations, {OutputFileName});
    common::WriteConsoleLine(message);
    ListingLines.Add(message);
    ErrorWritten = true;
    throw;
  }
  // The listing's closing line is the last thing known before it is saved.
  ListingLines.Add(ErrorWritten ? rsTerminatedWithErrors : rsNormalTermination);
  try {
    ListingLines.SaveToFile(ListingFileName);
  } catch (const std::exception&) {
    common::WriteConsoleLine(ListingFileName.empty()
                                 ? std::string(rsNoListingFileName)
                                 : Format(rsErrorSavingListing, {ListingFileName}));
    ErrorWritten = true;
    throw;
  }
  ListingLines.Clear();
  OutputLines.Clear();
  InputFileLinks.clear();
  ObservationsByName.Clear();
}

}  // namespace quillet
