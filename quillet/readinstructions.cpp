#include "quillet/readinstructions.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/Console.h"
#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/SimpleStreamReader.h"
#include "common/Text.h"
#include "quillet/LineRoom.h"
#include "quillet/QuilletChecks.h"
#include "quillet/QuilletMessages.h"
#include "quillet/readers/MissingValueReasons.h"
#include "quillet/readers/SwiOutputReaderUnit.h"
#include "quillet/readers/SwtObsExtractor.h"
#include "quillet/readers/readgageoutput.h"
#include "quillet/readers/readmnwioutput.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

[[noreturn]] void FailUnrecognizedKeyword(std::string_view keyword) {
  ThrowCheckFailure(Format(rsUnrecognizedKeyword, keyword), checks::kUnrecognizedKeyword);
}

void CheckSwiPackage(bool ok, std::string_view keyword) {
  QUILLET_CHECK(ok, checks::kOutsideSwi, Format(rsOnlyForSwiFiles, keyword));
}

void CheckSwiFormat(bool ok, std::string_view format) {
  QUILLET_CHECK(ok, checks::kSwiFormat, Format(rsInvalidSwiFormat, format, "ASCII", "BINARY", "SINGLE", "DOUBLE"));
}

// Readers that take their values from rows of a table and need an observation to look for.
bool SectionNeedsObservations(TInputFileType file_type) {
  // FinishExtractor refuses a section of these types that had no OBSERVATION line; sections of the
  // SUB, SWT and SWI types may end without one.
  return file_type == iftLAK || file_type == iftSFR || file_type == iftMNW2;
}

// The position of a kind in this list becomes the kind_index of an observation, and for iftMNW2
// also its TypeIndex, so the order there must stay that of the quantities in the well file. An
// empty list marks a file type without OBSERVATIONS blocks, which ReadObservations refuses.
std::vector<std::string> ValidKinds(TInputFileType file_type) {
  switch (file_type) {
    case iftMNW2:
      return {"QIN", "QOUT", "QNET", "QCUMU", "HWELL"};
    case iftLAK:
      return LakeGageColumns();
    case iftSFR: {
      std::vector<std::string> kinds = StreamGageColumns();
      kinds.emplace_back("GW_FLOW");
      return kinds;
    }
    case iftSUB:
      return SubsidenceObsTypes();
    case iftSWT:
      return SwtObsTypes();
    case iftSWI:
      return {"ZETA"};
    default:
      return {};
  }
}

// Covers the same file types as ValidKinds and NewTypedRecord; a new type has to be added to all
// three, or a check on the null result fails while its file is read.
std::unique_ptr<TCustomObsExtractor> CreateExtractor(TInputFileType file_type) {
  switch (file_type) {
    case iftMNW2: return std::make_unique<TMnwiObsExtractor>();
    case iftLAK: return std::make_unique<TLakeGageObsExtractor>();
    case iftSFR: return std::make_unique<TSfrGageObsExtractor>();
    case iftSUB: return std::make_unique<TSubsidenceObsExtractor>();
    case iftSWT: return std::make_unique<TSwtObsExtractor>();
    case iftSWI: return std::make_unique<TSwiObsExtractor>();
    default: return nullptr;
  }
}


}  // namespace

// The sizes of the input files are added up and turned into room for both line lists. Inputs of
// 3200 bytes together lead to Reserve(6400, 200) for the listing and Reserve(3200, 100) for the
// output.
void ReserveForInputs(const std::vector<TInputFileLink>& links, TLineList& listing, TLineList& output) {
  // A line of an input file gives at most one observation; the listing echoes it and later
  // lists its result line, the output gets the result line, each about as long as the line
  // of the file. Room reserved and never written takes only address space on common systems.
  std::size_t input_bytes = 0;
  for (const TInputFileLink& link : links) {
    // Only a positive size is added: a negative one would turn into a huge number in the cast to
    // std::size_t.
    if (const std::int64_t size = common::FileSize(link.FileName); size > 0) input_bytes += static_cast<std::size_t>(size);
  }
  listing.Reserve(2 * input_bytes, input_bytes / 16);
  output.Reserve(input_bytes, input_bytes / 32);
}

// True only when every input exists, none leads to reading further model files, and none is itself
// the output or listing file. One link that fails a test settles the answer; an empty list gives
// true.
bool ReadingSparesFiles(const std::vector<TInputFileLink>& links, bool instruction_file_mode,
                        const std::string& output_file_name, const std::string& listing_file_name) {
  // The observation output files and the derived observations name no other file; the
  // instruction files of the readers name the model's files, which are read with them unless
  // an instruction file is written.
  for (const TInputFileLink& link : links) {
    const bool names_no_file = link.FileType == iftHOB || link.FileType == iftFlow || link.FileType == iftDerived;
    if (!names_no_file && !instruction_file_mode) return false;
    // A missing file would be found once the output file of its name is created.
    if (!common::FileExists(link.FileName)) return false;
    // Writing the output or the listing would change an input that is the same file. IsSameFile is
    // asked instead of comparing the names as text, since one file can be reached by differently
    // written paths.
    if (common::IsSameFile(link.FileName, output_file_name) || common::IsSameFile(link.FileName, listing_file_name)) return false;
  }
  return true;
}

/// What one OBSERVATIONS block is reading.
struct TObsProcessor::TBlock {
  std::vector<std::string> kinds;
  std::vector<std::string> upper_kinds;
  std::unique_ptr<TCustomObsExtractor> extractor;
  TCustomWeightedObsValue* observation = nullptr;
  std::string kind;
  // The FILENAME line of the section and its OBSERVATION lines, those that failed included.
  std::int32_t section_line = 0;
  int observation_lines = 0;
  bool ended = false;
  // In a check, the observation read last while it may still lack its cells or points, and
  // the errors reported before the section started.
  TCustomWeightedObsValue* incomplete = nullptr;
  std::int32_t incomplete_line = 0;
  int errors_before_section = 0;
};

void TObsProcessor::FinishExtractor(TBlock& block) {
  if (CheckOnly) CheckObservationComplete(block);
  std::unique_ptr<TCustomObsExtractor> finished = std::move(block.extractor);
  if (!finished) return;
  // The fault of a section without observations is its FILENAME line.
  fault_line_ = block.section_line;
  QUILLET_CHECK(block.observation_lines > 0 || !SectionNeedsObservations(InputFileLink.FileType),
                checks::kSectionWithoutObservations,
                Format(rsSectionWithoutObservations, block.section_line, InputFileLink.FileName,
                       finished->ModelOutputFileName, PackageFileText(InputFileLink.FileType)));
  fault_line_ = 0;
  // A check reads the model output that exists, of a section without errors, as a run would.
  if (CheckOnly && (ErrorsReported > block.errors_before_section || !common::FileExists(finished->ModelOutputFileName))) {
    return;
  }
  // A reader that fails keeps the values it set, and with them what it noted about them. Its
  // failure is told at the line of the record it concerns, or else at the FILENAME line.
  try {
    finished->ReadSimulatedValues();
  } catch (...) {
    fault_line_ = finished->FaultLine > 0 ? finished->FaultLine : block.section_line;
    TakeNotes(*finished);
    throw;
  }
  TakeNotes(*finished);
}

void TObsProcessor::TakeNotes(TCustomObsExtractor& extractor) {
  for (TMissingValueNote& note : extractor.MissingValueNotes) {
    if (note.error) {
      RejectValue(*note.observation, note.reason);
    } else {
      NoteMissing(*note.observation, std::move(note.reason));
    }
  }
  extractor.MissingValueNotes.clear();
  // A value the reader took as it stands in the file, which holds -1E31 there.
  for (const TCustomWeightedObsValue* observation : extractor.Observations) {
    if (observation->SimulatedValue != MissingValue || missing_reasons_.contains(observation)) continue;
    missing_reasons_.emplace(observation, Format(reasons::strfilegivesmissing, extractor.ModelOutputFileName));
  }
}

void TObsProcessor::RejectValue(TCustomWeightedObsValue& observation, std::string_view reason) {
  observation.SimulatedValue = MissingValue;
  ReportError(Format(reasons::strvaluenotcomputed, observation.ObsName, reason));
  NoteMissing(observation, std::string(reason));
  if (!CheckOnly) return;
  ++ErrorsReported;
  reported_missing_.insert(&observation);
}

// A later reason replaces an earlier one. The key is the record's address, which works because
// records stay where they were created for as long as their blocks live.
void TObsProcessor::NoteMissing(const TCustomWeightedObsValue& observation, std::string reason) {
  missing_reasons_.insert_or_assign(&observation, std::move(reason));
}

TObsProcessor::TObsProcessor(const TInputFileLink& link, bool instruction_file_mode)
    : InputFileLink(link), InstructionFileMode(instruction_file_mode) {}

TObsProcessor::~TObsProcessor() = default;

// Sends the message to console and listing and raises the optional flag, but does not count it;
// ErrorsReported grows in ReportFailure only.
void TObsProcessor::ReportError(std::string_view message) {
  common::WriteConsoleLine(message);
  ListingLines->Add(message);
  if (ErrorWritten != nullptr) *ErrorWritten = true;
}

TFailurePlace TObsProcessor::FailurePlace() const {
  TFailurePlace place;
  const std::string& file_name = InputFileLink.FileName;
  if (stage_ == TStage::kWriting) {
    const bool observation_output = IsObservationOutput();
    if (!Observations.empty()) {
      place.where = Format(rsEveryObservationUnprinted, file_name);
    } else {
      place.where =
          common::FormatEither(observation_output, rsNoObservationOutputLines, rsNoObservationLines, file_name);
    }
    return place;
  }
  const std::int32_t line = fault_line_ > 0 ? fault_line_ : LineIndex;
  place.where = Format(rsErrorProcessingLine, line, file_name);
  if (line >= 1 && static_cast<std::size_t>(line) <= InstructionLines.Count()) {
    place.line = std::string(InstructionLines[static_cast<std::size_t>(line - 1)]);
  } else if (streamed_failed_line_) {
    place.line = *streamed_failed_line_;
  }
  return place;
}

void TObsProcessor::ReportFailure(std::string_view message) {
  ReportError(message);
  const TFailurePlace place = FailurePlace();
  fault_line_ = 0;
  ReportError(place.where);
  if (place.line) ListingLines->Add(*place.line);
  ++ErrorsReported;
}

// Warnings have their own counter and leave ErrorWritten alone, so a warning does not make the run
// count as failed through that flag.
void TObsProcessor::ReportWarning(std::string_view message) {
  common::WriteConsoleLine(message);
  ListingLines->Add(message);
  ++WarningsReported;
}

TLinePlace TObsProcessor::Place() const { return TLinePlace{LineIndex, InputFileLink.FileName}; }

void TObsProcessor::CheckReadableName(std::string_view name) {
  // The classic parameter-estimation program takes observation names of 20 characters at most.
  constexpr std::size_t kLongestClassicName = 20;
  if (CheckOnly && name.size() > kLongestClassicName) {
    ReportWarning(Format(rsLongObservationName, name, LineIndex, InputFileLink.FileName));
  }
  const std::string reason = UnreadableNameReason(name);
  if (reason.empty()) return;
  const std::string message = Format(rsUnreadableName, name, LineIndex, InputFileLink.FileName, reason);
  // The name is written to the instruction file only when that is the output.
  if (InstructionFileMode) throw EInstructionError(message);
  ReportWarning(Format(rsWarningLine, message));
}

void TObsProcessor::CheckObservationComplete(TBlock& block) {
  TCustomWeightedObsValue* observation = std::exchange(block.incomplete, nullptr);
  if (observation == nullptr) return;
  const auto* subsidence = dynamic_cast<const TSubsidenceObsValue*>(observation);
  const auto* swi = dynamic_cast<const TSwiObsValue*>(observation);
  const std::int32_t line = block.incomplete_line;
  // Reported here and not thrown: the line that ended the observation is read on.
  try {
    fault_line_ = line;
    QUILLET_CHECK(subsidence == nullptr || !subsidence->Cells.empty(), checks::kObservationWithoutCells,
                  Format(rsObservationWithoutCells, observation->ObsName, line, InputFileLink.FileName,
                         PackageFileText(InputFileLink.FileType)));
    QUILLET_CHECK(swi == nullptr || !swi->Cells.empty(), checks::kObservationWithoutPoints,
                  Format(rsObservationWithoutPoints, observation->ObsName, line, InputFileLink.FileName));
  } catch (const ECheckFailure& failure) {
    ReportFailure(failure.what());
  }
  fault_line_ = 0;
}

void TObsProcessor::ReadInstructions() {
  try {
    // Head and flow observation output is model output: a check reads it when it exists.
    if (CheckOnly && IsObservationOutput() && !common::FileExists(InputFileLink.FileName)) return;
    if (IsObservationOutput()) {
      ReadObservationOutput();
      return;
    }
    InstructionLines.LoadFromFile(InputFileLink.FileName);
    ReserveForFile();
    LineIndex = 0;
    bool observations_read = false;
    std::string_view line;
    while (TakeLine(InstructionLines, LineIndex, *ListingLines, line)) {
      common::UpperCaseInto(line, line_);
      if (!IsBeginLine(line_)) {
        Guarded([&] {
          ThrowCheckFailure(Format(rsLineWithoutBegin, LineIndex, InputFileLink.FileName, line),
                            checks::kLineWithoutBegin);
        });
        continue;
      }
      const std::string_view rest = BegunBlock(line_);
      if (rest == "DERIVED_OBSERVATIONS") {
        // The derived observations are read after every file's direct observations.
        derived_block_started_ = true;
        return;
      }
      if (rest != "OBSERVATIONS") continue;
      // A check reads the second block as well, so that its lines are checked.
      if (observations_read) {
        Guarded([&] {
          ThrowCheckFailure(Format(rsSecondObservationsBlock, LineIndex, InputFileLink.FileName),
                            checks::kSecondObservationsBlock);
        });
      }
      ListingLines->Add("");
      ListingLines->Add(rsReadingObservations);
      ReadObservations();
      observations_read = true;
    }
    QUILLET_CHECK(observations_read, checks::kNoObservationsRead, rsNoObservationsSpecified);
  } catch (const std::exception& error) {
    reading_failed_ = true;
    // Running out of memory is told with the file and what was held, not as "std::bad_alloc".
    const bool bare_out_of_memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr &&
                                    dynamic_cast<const common::EOutOfMemory*>(&error) == nullptr;
    ReportFailure(bare_out_of_memory ? common::EOutOfMemory(InputFileLink.FileName, rsObservationsHeld).what()
                                     : error.what());
  }
}

void TObsProcessor::ReadObservations() {
  TBlock block;
  block.kinds = ValidKinds(InputFileLink.FileType);
  QUILLET_CHECK(!block.kinds.empty(), checks::kPackageWithoutKinds, rsProgrammingError);
  for (const std::string& kind : block.kinds) block.upper_kinds.push_back(common::UpperCase(kind));

  std::string_view line;
  while (TakeLine(InstructionLines, LineIndex, *ListingLines, line)) {
    PrefetchAhead(static_cast<std::size_t>(LineIndex));
    SplitLineTokens(line, tokens_);
    Guarded([&] { ReadBlockLine(block); });
    if (block.ended) return;
  }
  // The lines ran out inside the block: the reader of the last section never ran, so its
  // observations hold no model value, and passing them on as results would be wrong.
  block.extractor.reset();
  throw EInstructionError(Format(rsNoEndObservations, InputFileLink.FileName));
}

// The number of tokens picks the handler: 2 for FILENAME, END and the SWI settings, 3 for a binary
// SWI format, 4 for an SWI observation, 5 for a cell, and 6 or 7 for an observation without or
// with its print word.
void TObsProcessor::ReadBlockLine(TBlock& block) {
  const std::size_t count = tokens_.Count();
  // A keyword of the block with a count of tokens of another line is told by its own form.
  const TLineForm* form = FindObservationsLine(tokens_[0]);
  // Counted before the line is examined, so a section whose observation lines all failed is not
  // reported as having none as well.
  if (form == &ObservationLine()) ++block.observation_lines;
  if (form != nullptr && !form->Takes(count)) FailTokenCount(Place(), tokens_, *form);
  switch (count) {
    case 2:
      ReadKeywordLine(block);
      return;
    case 3:
      ReadSwiFormatLine(block);
      return;
    case 4:
      ReadSwiObservationLine(block);
      return;
    case 5:
      // The handlers for 5, 6 and 7 tokens do not look at the first word themselves, so an unknown
      // one has to be refused here. Those for 2 to 4 tokens compare it on their own.
      if (form == nullptr) FailNotObservationsLine(Place(), tokens_);
      ReadCellLine(block);
      return;
    case 6:
    case 7:
      if (form == nullptr) FailNotObservationsLine(Place(), tokens_);
      ReadObservationLine(block);
      return;
    default:
      FailNotObservationsLine(Place(), tokens_);
  }
}

void TObsProcessor::ReadKeywordLine(TBlock& block) {
  const std::string keyword = common::UpperCase(tokens_[0]);
  // Both words must match. END followed by anything else falls through to the unrecognized
  // keyword.
  if (keyword == "END" && common::SameText(tokens_[1], "OBSERVATIONS")) {
    // The block ends here even when its last reader fails.
    block.ended = true;
    FinishExtractor(block);
    ListingLines->Add(rsEndReadingObservations);
    ListingLines->Add("");
    return;
  }
  if (keyword == "FILENAME") {
    StartSection(block);
  } else if (keyword == "NUMBER_OF_ZETA_SURFACES" || keyword == "TOTAL_NUMBER_OF_OBSERVATIONS" ||
             keyword == "SWI_OBS_FORMAT" || keyword == "ZETA_SURFACE_NUMBER") {
    ReadSwiSetting(block, keyword);
  } else {
    FailUnrecognizedKeyword(tokens_[0]);
  }
}

void TObsProcessor::StartSection(TBlock& block) {
  FinishExtractor(block);
  QUILLET_CHECK(!tokens_[1].empty(), checks::kNoFileNamed, Format(rsNoFileNamed, LineIndex, InputFileLink.FileName));
  const std::string file_name = ExtractQuotedText(tokens_[1]);
  // A check is made before the model has written its files.
  QUILLET_CHECK(CheckOnly || common::FileExists(file_name), checks::kModelOutputMissing,
                Format(rsOutputFileMissing, file_name, LineIndex));
  ListingLines->Add(Format(rsObservationsReadFrom, file_name));
  ListingLines->Add(rsObservationColumns);
  block.section_line = LineIndex;
  block.observation_lines = 0;
  block.errors_before_section = ErrorsReported;
  if (InstructionFileMode) return;
  block.extractor = CreateExtractor(InputFileLink.FileType);
  QUILLET_CHECK(block.extractor != nullptr, checks::kReaderClass, "");
  if (block.extractor->ModelOutputFileName != file_name) block.extractor->SetModelOutputFileName(file_name);
}

void TObsProcessor::ReadObservationLine(TBlock& block) {
  if (CheckOnly) CheckObservationComplete(block);
  QUILLET_CHECK(InstructionFileMode || block.extractor != nullptr, checks::kNoSectionForObservation, rsNoOutputFile);
  common::UpperCaseInto(tokens_[2], block.kind);
  int kind_index = -1;
  for (std::size_t i = 0; i < block.upper_kinds.size() && kind_index < 0; ++i) {
    if (block.upper_kinds[i] == block.kind) kind_index = static_cast<int>(i);
  }
  QUILLET_CHECK(kind_index >= 0, checks::kKindNotValid,
                Format(rsKindNotValid, LineIndex, InputFileLink.FileName, tokens_[2],
                       PackageFileText(InputFileLink.FileType), KindListText(block.kinds)));
  const double time = ToReal(tokens_[3]);
  const double observed = ToReal(tokens_[4]);
  const double weight = ToReal(tokens_[5]);
  bool print = true;
  const bool print_word_valid = tokens_.Count() == 6 || IsPrintWord(tokens_[6], print);
  // Before the record exists, so that no name is written that cannot be read back.
  if (print_word_valid && print) CheckReadableName(tokens_[1]);

  TCustomWeightedObsValue* observation = NewTypedRecord(kind_index, block.kind);
  QUILLET_CHECK(observation != nullptr, checks::kReaderClass, "");
  Observations.push_back(observation);
  block.observation = observation;
  observation->ObsName = tokens_[1];
  observation->Line = LineIndex;
  observation->ObsTime = time;
  observation->ObservedValue = observed;
  observation->Weight = weight;
  if (!print_word_valid) FailPrintWord(Place(), tokens_[6], ObservationLine(), checks::kPrintWord);
  observation->Print = print;
  if (!InstructionFileMode) block.extractor->AddObservation(observation);
  Register(observation);
  NoteLine(*observation);
  AppendEcho(block.kinds[static_cast<std::size_t>(kind_index)], *observation);
  if (block.extractor != nullptr) {
    block.incomplete = observation;
    block.incomplete_line = LineIndex;
  }
}

void TObsProcessor::ReadCellLine(TBlock& block) {
  QUILLET_CHECK(InputFileLink.FileType == iftSUB || InputFileLink.FileType == iftSWT, checks::kCellOutsideSubsidence,
                Format(rsOnlyForSwt, tokens_[0]));
  auto* observation = dynamic_cast<TSubsidenceObsValue*>(block.observation);
  QUILLET_CHECK(observation != nullptr, checks::kCellWithoutObservation,
                Format(rsCellWithoutObservation, LineIndex, InputFileLink.FileName));
  const TCellID cell{ToInteger(tokens_[1]), ToInteger(tokens_[2]), ToInteger(tokens_[3]),
                     ToReal(tokens_[4]), LineIndex};
  observation->AddCell(cell);
}

namespace {

TSwiObsExtractor* SwiExtractor(TCustomObsExtractor* extractor, std::string_view keyword) {
  QUILLET_CHECK(extractor != nullptr, checks::kNoSectionForSwiSetting, rsNoOutputFile);
  auto* swi = dynamic_cast<TSwiObsExtractor*>(extractor);
  QUILLET_CHECK(swi != nullptr, checks::kSwiSettingOutsideSwi, Format(rsOnlyForSwiFiles, keyword));
  return swi;
}

TSwiObsValue* SwiObservation(TCustomWeightedObsValue* observation, std::string_view keyword) {
  QUILLET_CHECK(observation != nullptr, checks::kNoObservationDefined, rsNoObservationDefined);
  auto* swi = dynamic_cast<TSwiObsValue*>(observation);
  QUILLET_CHECK(swi != nullptr, checks::kSwiLineOutsideSwiObservation, Format(rsOnlyForSwiObservations, keyword));
  return swi;
}

}  // namespace

void TObsProcessor::ReadSwiSetting(TBlock& block, std::string_view keyword) {
  CheckSwiPackage(InputFileLink.FileType == iftSWI, tokens_[0]);
  if (keyword == "ZETA_SURFACE_NUMBER") {
    const int number = ToInteger(tokens_[1]);
    ListingLines->Add(Format(rsZetaSurfaceNumber, number));
    SwiObservation(block.observation, "ZETA_SURFACE_NUMBER")->ZetaSurfaceNumber = number;
    return;
  }
  if (keyword == "SWI_OBS_FORMAT") {
    CheckSwiFormat(common::SameText(tokens_[1], "ASCII"), tokens_[1]);
    ListingLines->Add(rsSwiAscii);
    if (!InstructionFileMode) SwiExtractor(block.extractor.get(), tokens_[0])->SwiFileFormat = 0;
    return;
  }
  const int count = ToInteger(tokens_[1]);
  const bool surfaces = keyword == "NUMBER_OF_ZETA_SURFACES";
  ListingLines->Add(common::FormatEither(surfaces, rsZetaSurfaces, rsSwiObservationCount, count));
  if (InstructionFileMode) return;
  TSwiObsExtractor* extractor = SwiExtractor(block.extractor.get(), tokens_[0]);
  if (surfaces) {
    extractor->NumberOfZetaSurfaces = count;
  } else {
    extractor->TotalNumberOfObservations = count;
  }
}

void TObsProcessor::ReadSwiFormatLine(TBlock& block) {
  if (!common::SameText(tokens_[0], "SWI_OBS_FORMAT")) FailUnrecognizedKeyword(tokens_[0]);
  CheckSwiPackage(InputFileLink.FileType == iftSWI, tokens_[0]);
  const bool single = common::SameText(tokens_[2], "SINGLE");
  // Both words have to fit. "ASCII SINGLE" makes `single` true but `binary` false and is refused
  // in the next line, so from there on `single` alone separates the two formats.
  const bool binary = common::SameText(tokens_[1], "BINARY") && (single || common::SameText(tokens_[2], "DOUBLE"));
  CheckSwiFormat(binary, std::string(tokens_[1]) + " " + std::string(tokens_[2]));
  ListingLines->Add(single ? rsSwiSingle : rsSwiDouble);
  if (InstructionFileMode) return;
  SwiExtractor(block.extractor.get(), tokens_[0])->SwiFileFormat = single ? 1 : 2;
}

void TObsProcessor::ReadSwiObservationLine(TBlock& block) {
  CheckSwiPackage(InputFileLink.FileType == iftSWI, tokens_[0]);
  if (!common::SameText(tokens_[0], "SWI_OBSERVATION")) FailUnrecognizedKeyword(tokens_[0]);
  TSwiCell cell;
  cell.SwiObsNumber = ToInteger(tokens_[1]);
  cell.Fraction = ToReal(tokens_[2]);
  cell.SwiObsName = tokens_[3];
  cell.Line = LineIndex;
  SwiObservation(block.observation, "SWI_OBSERVATION")->Cells.push_back(std::move(cell));
}

void TObsProcessor::Register(TCustomWeightedObsValue* observation) {
  if (ObservationsByName->Add(observation)) return;
  ListingLines->Add(kDuplicatesNotAllowed);
  const std::string message = Format(rsDuplicateObservation, LineIndex, InputFileLink.FileName, observation->ObsName);
  ListingLines->Add(message);
  throw EInstructionError(message);
}

void TObsProcessor::AppendEcho(std::string_view kind, const TCustomWeightedObsValue& observation) {
  // Put and WriteGeneral are given no end of the buffer, so the room asked for here must cover the
  // whole line. The fixed text needs at most 22 of the 24 characters: four separators of 2 and "
  // Do_not_Print," with 14. Longer text needs a larger number.
  char* const begin = LineRoom(line_, observation.ObsName.size() + kind.size() + 3 * common::kGeneralTextSize + 24);
  char* p = Put(begin, observation.ObsName);
  p = Put(p, ", ");
  p = Put(p, kind);
  p = Put(p, ", ");
  p = common::WriteGeneral(p, observation.ObsTime);
  p = Put(p, ", ");
  p = common::WriteGeneral(p, observation.ObservedValue);
  p = Put(p, ", ");
  p = common::WriteGeneral(p, observation.Weight);
  p = Put(p, observation.Print ? " Print," : " Do_not_Print,");
  ListingLines->Add(Written(begin, p));
}

std::unique_ptr<common::TSimpleStreamReader> TObsProcessor::OpenObservationOutput() const {
  const std::string& name = InputFileLink.FileName;
  constexpr std::size_t kMost = TLineList::kMaxLoadedFileBytes;
  const std::int64_t size = common::FileSize(name);
  if (size > static_cast<std::int64_t>(kMost)) common::ThrowTooLongError(name, kMost);
  if (size >= 0) return std::make_unique<common::TSimpleStreamReader>(name);
  if (!held_output_text_) {
    common::TSimpleStreamReader reader(name);
    std::string text;
    reader.ReadRest(text, kMost);
    held_output_text_ = std::move(text);
  }
  return common::TSimpleStreamReader::FromText(*held_output_text_, name);
}

bool TObsProcessor::OutputEndsInsideLine() const {
  if (held_output_text_) {
    return !held_output_text_->empty() && held_output_text_->back() != '\n' && held_output_text_->back() != '\r';
  }
  std::FILE* file = common::OpenForSharedReading(InputFileLink.FileName);
  const int last = common::SeekFile(file, -1, SEEK_END) == 0 ? std::fgetc(file) : EOF;
  std::fclose(file);
  return last != EOF && last != '\n' && last != '\r';
}

void TObsProcessor::ReadObservationOutput() {
  // The file streams by twice, its text not held: first its lines are counted, so that the
  // records and the name table are made once at their size.
  std::vector<std::string_view> lines;
  std::size_t count = 0;
  for (auto counted = OpenObservationOutput(); counted->ReadLines(lines);) count += lines.size();
  // The model writes each line whole: a last line without its end was cut by a stop, and is
  // not read, as a line in error is not.
  const bool cut = count > 0 && OutputEndsInsideLine();
  const bool hob = InputFileLink.FileType == iftHOB;
  ListingLines->Add(common::FormatEither(hob, rsReadingHob, rsReadingFlow, InputFileLink.FileName));
  const std::string_view kind = hob ? "HOB" : "Flow Observation";
  Observations.reserve(Observations.size() + count);
  ObservationsByName->Reserve(ObservationsByName->Count() + count);
  const std::unique_ptr<common::TSimpleStreamReader> reader = OpenObservationOutput();
  std::size_t n = 0;
  while (reader->ReadLines(lines)) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // The name table is larger than the cache: each new name would wait for its slot. The
      // names of a line a few lines ahead are fetched meanwhile.
      if (i + kLinesAhead < lines.size()) ObservationsByName->PrefetchLastWord(lines[i + kLinesAhead]);
      LineIndex = static_cast<std::int32_t>(++n);
      try {
        if (cut && n == count) common::ThrowCutLineError(InputFileLink.FileName, LineIndex);
        // A HOB file starts with a header line; a flow file has none.
        if (lines[i].empty() || (hob && n == 1)) continue;
        ReadObservationOutputLine(lines[i], kind);
      } catch (...) {
        streamed_failed_line_ = std::string(lines[i]);
        throw;
      }
    }
  }
}

void TObsProcessor::ReadObservationOutputLine(std::string_view line, std::string_view kind) {
  SplitLineTokens(line, tokens_, ',');
  QUILLET_CHECK(tokens_.Count() == 3, checks::kObservationOutputLine,
                Format(rsErrorReadingLine, LineIndex, InputFileLink.FileName));
  const double simulated = ToReal(tokens_[0]);
  CheckReadableName(tokens_[2]);
  TCustomWeightedObsValue* observation = AddPlainRecord();
  observation->ObsName = tokens_[2];
  observation->SimulatedValue = simulated;
  observation->Weight = 1.0;
  observation->Print = true;
  Register(observation);
  NoteLine(*observation);
  AppendEcho(kind, *observation);
}

void TObsProcessor::ReserveForFile() {
  // A line of the file gives at most one observation: room for them in the name table up
  // front, so that it is not rebuilt while it grows.
  ObservationsByName->Reserve(ObservationsByName->Count() + InstructionLines.Count());
}

// Hands out records from blocks of 4096; call 4097 starts a second block at index 0. When
// plain_blocks_ grows, only the pointers to the blocks move, so the addresses held in
// Observations, ObservationsByName and missing_reasons_ stay valid.
TCustomWeightedObsValue* TObsProcessor::NewPlainRecord() {
  constexpr std::size_t kBlockSize = 4096;
  if (plain_blocks_.empty() || plain_used_ == kBlockSize) {
    plain_blocks_.push_back(std::make_unique<TCustomWeightedObsValue[]>(kBlockSize));
    plain_used_ = 0;
  }
  return &plain_blocks_.back()[plain_used_++];
}

TCustomWeightedObsValue* TObsProcessor::AddPlainRecord() {
  TCustomWeightedObsValue* record = NewPlainRecord();
  Observations.push_back(record);
  return record;
}

/// A block of records of one reader's type.
struct TObsProcessor::TTypedBlock {
  // Blocks are deleted through pointers to this base, so the destructor must be virtual for the
  // array of the actual record type to be destroyed.
  virtual ~TTypedBlock() = default;
};

namespace {

constexpr std::size_t kTypedBlockSize = 4096;

template <typename T>
struct TTypedBlockOf : TObsProcessor::TTypedBlock {
  std::unique_ptr<T[]> records = std::make_unique<T[]>(kTypedBlockSize);
};

}  // namespace

// The typed counterpart of NewPlainRecord, with the same stable addresses. typed_type_ tells the
// record type of the last block, and the static_cast below is valid only because a change of type
// starts a new block first.
template <typename T>
T* TObsProcessor::NewFromTypedBlocks() {
  // The records of one block are all of one type; a record of another type starts a block.
  if (typed_blocks_.empty() || typed_used_ == kTypedBlockSize || typed_type_ != &typeid(T)) {
    typed_blocks_.push_back(std::make_unique<TTypedBlockOf<T>>());
    typed_used_ = 0;
    typed_type_ = &typeid(T);
  }
  return &static_cast<TTypedBlockOf<T>&>(*typed_blocks_.back()).records[typed_used_++];
}

// Creates the record type that the extractor of this file type works with and stores the kind in
// it: as an index for well records, as upper-case text for the others. A type without a reader
// gives null, which the caller checks.
TCustomWeightedObsValue* TObsProcessor::NewTypedRecord(int kind_index, const std::string& kind) {
  switch (InputFileLink.FileType) {
    case iftMNW2: {
      auto* record = NewFromTypedBlocks<TMnwiObsValue>();
      record->TypeIndex = kind_index;
      return record;
    }
    case iftLAK:
    case iftSFR: {
      auto* record = NewFromTypedBlocks<TGageObsValue>();
      record->ObsType = kind;
      return record;
    }
    case iftSUB:
    case iftSWT: {
      auto* record = NewFromTypedBlocks<TSubsidenceObsValue>();
      record->ObsType = kind;
      return record;
    }
    case iftSWI: {
      auto* record = NewFromTypedBlocks<TSwiObsValue>();
      record->SetObsType(kind);
      return record;
    }
    default:
      return nullptr;
  }
}

void TObsProcessor::PrefetchAhead(std::size_t line_index) const {
  // The name table is larger than the cache: each new name would wait for its slot. The
  // names of a line a few lines ahead are fetched meanwhile.
  const std::size_t ahead = line_index + kLinesAhead;
  if (ahead < InstructionLines.Count()) ObservationsByName->PrefetchWords(InstructionLines[ahead]);
}

void TObsProcessor::WriteObservations() {
  stage_ = TStage::kWriting;
  if (CheckOnly) {
    // No value is written to an instruction file.
    if (!InstructionFileMode) ReportMissingValues();
    // Head and flow observation output that does not exist is not read, so it has no
    // observations; a file without any after the errors reported of it has no other problem
    // to report.
    if ((IsObservationOutput() && !common::FileExists(InputFileLink.FileName)) || ErrorsReported > 0) return;
    Guarded([&] {
      QUILLET_CHECK(!Observations.empty(), checks::kNoObservationsToWrite, rsNoObservationsToWrite);
      const bool printed = std::any_of(Observations.begin(), Observations.end(),
                                       [](const TCustomWeightedObsValue* observation) { return observation->Print; });
      QUILLET_CHECK(printed, checks::kNoObservationsPrinted, rsNoObservationsPrinted);
    });
    return;
  }
  // A file whose reading failed has had its error reported: what it gave is written, and the
  // run goes on with the next file even when that is nothing, or nothing printed.
  if (reading_failed_ && Observations.empty()) return;
  QUILLET_CHECK(!Observations.empty(), checks::kNoObservationsToWrite, rsNoObservationsToWrite);
  ListingLines->Add("");
  ListingLines->Add(rsObservationHeader);
  if (!InstructionFileMode && OutputLines->Empty()) OutputLines->Add(rsObservationHeader);
  bool printed = false;
  for (const TCustomWeightedObsValue* observation : Observations) {
    const std::string& name = observation->ObsName;
    char* const begin = LineRoom(line_, 2 * name.size() + 3 * common::kGeneralTextSize + 24);
    char* p = begin;
    if (InstructionFileMode) {
      p = PutInstructionLine(p, name);
    } else {
      p = Put(p, "\"");
      p = Put(p, name);
      p = Put(p, "\", ");
      p = common::WriteGeneral(p, observation->SimulatedValue);
      p = Put(p, ", ");
      p = common::WriteGeneral(p, observation->ObservedValue);
      p = Put(p, ", ");
      p = common::WriteGeneral(p, observation->Weight);
    }
    const std::string_view line = Written(begin, p);
    if (observation->Print) {
      printed = true;
      OutputLines->Add(line);
    }
    ListingLines->Add(line);
    if (!InstructionFileMode && observation->SimulatedValue == MissingValue) WarnMissing(*observation);
  }
  ListingLines->Add("");
  QUILLET_CHECK(printed || reading_failed_, checks::kNoObservationsPrinted, rsNoObservationsPrinted);
}

std::string TObsProcessor::MissingReason(const TCustomWeightedObsValue& observation) const {
  const auto noted = missing_reasons_.find(&observation);
  // Else the value is the file's own: the observation output files are read as they stand.
  return noted != missing_reasons_.end() ? noted->second : Format(reasons::strfilegivesmissing, InputFileLink.FileName);
}

void TObsProcessor::WarnMissing(const TCustomWeightedObsValue& observation) {
  if (MissingValueWarnings == nullptr) return;
  MissingValueWarnings->Add(observation.ObsName, MissingReason(observation), observation.Print);
}

bool TObsProcessor::IsObservationOutput() const {
  return InputFileLink.FileType == iftHOB || InputFileLink.FileType == iftFlow;
}

void TObsProcessor::NoteLine(TCustomWeightedObsValue& observation) { observation.Line = LineIndex; }

void TObsProcessor::ReportMissingValues() {
  const bool strict = MissingValueWarnings != nullptr && MissingValueWarnings->Strict();
  for (const TCustomWeightedObsValue* observation : Observations) {
    // A value is missing for a reason noted while the model output was read, or because head
    // or flow observation output holds -1E31; the observations of files the check did not read
    // have none. Some have had an error of their own reported.
    if (observation->SimulatedValue != MissingValue) continue;
    const bool read_as_missing = missing_reasons_.contains(observation) || IsObservationOutput();
    if (!read_as_missing || reported_missing_.contains(observation)) continue;
    const std::string message = Format(rsWouldHaveNoValue, observation->ObsName, observation->Line,
                                       InputFileLink.FileName, MissingReason(*observation));
    if (strict && observation->Print) {
      ReportError(Format(rsErrorLine, message));
      ++ErrorsReported;
    } else {
      ReportWarning(Format(rsWarningLine, message));
    }
  }
}

}  // namespace quillet
