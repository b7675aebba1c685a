#include "quillet/readinstructions.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "common/Console.h"
#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Numbers.h"
#include "common/Platform.h"
#include "common/Text.h"
#include "quillet/CheckFailure.h"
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

constexpr std::string_view kModule = "readinstructions";

// Every check of the instruction files has its own line here, ahead of the code, so the line
// that its message reports names the check and stays put when the code below changes.
void CheckStartsWithBegin(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckSingleObservationsBlock(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckObservationsRead(bool ok) { QUILLET_CHECK(ok, kModule, rsNoObservationsSpecified); }
void CheckPackageHasKinds(bool ok) { QUILLET_CHECK(ok, kModule, rsProgrammingError); }
void CheckTokenCount(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
[[noreturn]] void FailUnrecognizedKeyword(std::string_view keyword) { QUILLET_CHECK(false, kModule, Format(rsUnrecognizedKeyword, {keyword})); }
void CheckOutputFileExists(bool ok, std::string_view name, std::int32_t line) { QUILLET_CHECK(ok, kModule, Format(rsOutputFileMissing, {name, line})); }
void CheckObservationKeyword(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckExtractorForObservation(bool ok) { QUILLET_CHECK(ok, kModule, rsNoOutputFile); }
void CheckKindValid(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckReaderClass(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckPrintWord(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckCellKeyword(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckCellPackage(bool ok, std::string_view keyword) { QUILLET_CHECK(ok, kModule, Format(rsOnlyForSwt, {keyword})); }
void CheckCellObservation(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckSwiPackage(bool ok, std::string_view keyword) { QUILLET_CHECK(ok, kModule, Format(rsOnlyForSwiFiles, {keyword})); }
void CheckExtractorForSwiSetting(bool ok) { QUILLET_CHECK(ok, kModule, rsNoOutputFile); }
void CheckSwiExtractor(bool ok, std::string_view keyword) { QUILLET_CHECK(ok, kModule, Format(rsOnlyForSwiFiles, {keyword})); }
void CheckSwiFormat(bool ok, std::string_view format) { QUILLET_CHECK(ok, kModule, Format(rsInvalidSwiFormat, {format, "ASCII", "BINARY", "SINGLE", "DOUBLE"})); }
void CheckObservationDefined(bool ok) { QUILLET_CHECK(ok, kModule, rsNoObservationDefined); }
void CheckSwiObservation(bool ok, std::string_view keyword) { QUILLET_CHECK(ok, kModule, Format(rsOnlyForSwiObservations, {keyword})); }
void CheckOutputLine(bool ok, std::int32_t line, std::string_view file_name) { QUILLET_CHECK(ok, kModule, Format(rsErrorReadingLine, {line, file_name})); }
void CheckDerivedLine(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckDerivedPrintWord(bool ok) { QUILLET_CHECK(ok, kModule, ""); }
void CheckObservationsToWrite(bool ok) { QUILLET_CHECK(ok, kModule, rsNoObservationsToWrite); }
void CheckObservationsPrinted(bool ok) { QUILLET_CHECK(ok, kModule, rsNoObservationsPrinted); }

/// An error of an instruction or observation file whose message is the whole text.
class EInstructionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

double ToReal(std::string_view token) {
  std::optional<double> value = common::ParseReal(token);
  if (!value) throw EInstructionError(Format(rsInvalidFloat, {token}));
  return *value;
}

int ToInteger(std::string_view token) {
  std::optional<std::int64_t> value = common::ParseInteger(token);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) {
    throw EInstructionError(Format(rsInvalidInteger, {token}));
  }
  return static_cast<int>(*value);
}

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

// Room for a line of at most `size` characters at the start of `buffer`, whose storage is
// reused from line to line: the line is written through a pointer, not appended piece by piece.
char* LineRoom(std::string& buffer, std::size_t size) {
  if (buffer.size() < size) buffer.resize(size);
  return buffer.data();
}

char* Put(char* at, std::string_view text) {
  if (text.empty()) return at;
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

std::string_view Written(const char* begin, const char* end) {
  return std::string_view(begin, static_cast<std::size_t>(end - begin));
}

bool IsPrintWord(std::string_view token, bool& print) {
  if (common::SameText(token, "PRINT")) {
    print = true;
    return true;
  }
  if (common::SameText(token, "NO_PRINT")) {
    print = false;
    return true;
  }
  return false;
}

}  // namespace

void ReserveForInputs(const std::vector<TInputFileLink>& links, TLineList& listing, TLineList& output) {
  // A line of an input file gives at most one observation; the listing echoes it and later
  // lists its result line, the output gets the result line, each about as long as the line
  // of the file. Room reserved and never written takes only address space on common systems.
  std::size_t input_bytes = 0;
  for (const TInputFileLink& link : links) {
    if (const std::int64_t size = common::FileSize(link.FileName); size > 0) input_bytes += static_cast<std::size_t>(size);
  }
  listing.Reserve(2 * input_bytes, input_bytes / 16);
  output.Reserve(input_bytes, input_bytes / 32);
}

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
};

void TObsProcessor::FinishExtractor(TBlock& block) {
  std::unique_ptr<TCustomObsExtractor> finished = std::move(block.extractor);
  if (!finished) return;
  // A reader that fails keeps the values it set, and with them what it noted about them.
  try {
    finished->ReadSimulatedValues();
  } catch (...) {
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
    missing_reasons_.emplace(observation, Format(reasons::strfilegivesmissing, {extractor.ModelOutputFileName}));
  }
}

void TObsProcessor::RejectValue(TCustomWeightedObsValue& observation, std::string_view reason) {
  observation.SimulatedValue = MissingValue;
  ReportError(Format(reasons::strvaluenotcomputed, {observation.ObsName, reason}));
  NoteMissing(observation, std::string(reason));
}

void TObsProcessor::NoteMissing(const TCustomWeightedObsValue& observation, std::string reason) {
  missing_reasons_.insert_or_assign(&observation, std::move(reason));
}

TObsProcessor::TObsProcessor(const TInputFileLink& link, bool instruction_file_mode)
    : InputFileLink(link), InstructionFileMode(instruction_file_mode) {}

TObsProcessor::~TObsProcessor() = default;

void TObsProcessor::ReportError(std::string_view message) {
  common::WriteConsoleLine(message);
  ListingLines->Add(message);
  if (ErrorWritten != nullptr) *ErrorWritten = true;
}

void TObsProcessor::ReadInstructions() {
  try {
    InstructionLines.LoadFromFile(InputFileLink.FileName);
    ReserveForFile();
    if (InputFileLink.FileType == iftHOB || InputFileLink.FileType == iftFlow) {
      ReadObservationOutput();
      return;
    }
    LineIndex = 0;
    bool observations_read = false;
    std::string_view line;
    std::string upper;
    while (TakeLine(InstructionLines, LineIndex, *ListingLines, line)) {
      common::UpperCaseInto(line, upper);
      CheckStartsWithBegin(upper.starts_with("BEGIN"));
      const std::string_view rest = upper.size() > 6 ? common::Trim(std::string_view(upper).substr(6))
                                                     : std::string_view();
      if (rest == "OBSERVATIONS") {
        CheckSingleObservationsBlock(!observations_read);
        ListingLines->Add("");
        ListingLines->Add(rsReadingObservations);
        ReadObservations();
        observations_read = true;
      } else if (rest == "DERIVED_OBSERVATIONS") {
        // The derived observations are read after every file's direct observations.
        return;
      }
    }
    CheckObservationsRead(observations_read);
  } catch (const std::exception& error) {
    // Running out of memory is told with the file and what was held, not as "std::bad_alloc".
    const bool bare_out_of_memory = dynamic_cast<const std::bad_alloc*>(&error) != nullptr &&
                                    dynamic_cast<const common::EOutOfMemory*>(&error) == nullptr;
    ReportError(bare_out_of_memory ? common::EOutOfMemory(InputFileLink.FileName, rsObservationsHeld).what()
                                   : error.what());
    ReportError(Format(rsErrorProcessingLine, {LineIndex, InputFileLink.FileName}));
    if (LineIndex >= 1 && static_cast<std::size_t>(LineIndex) <= InstructionLines.Count()) {
      ListingLines->Add(InstructionLines[static_cast<std::size_t>(LineIndex - 1)]);
    }
  }
}

void TObsProcessor::ReadObservations() {
  TBlock block;
  block.kinds = ValidKinds(InputFileLink.FileType);
  CheckPackageHasKinds(!block.kinds.empty());
  for (const std::string& kind : block.kinds) block.upper_kinds.push_back(common::UpperCase(kind));

  std::string_view line;
  while (TakeLine(InstructionLines, LineIndex, *ListingLines, line)) {
    PrefetchAhead(static_cast<std::size_t>(LineIndex));
    SplitLineTokens(line, tokens_);
    switch (tokens_.Count()) {
      case 2:
        if (ReadKeywordLine(block)) return;
        break;
      case 3:
        ReadSwiFormatLine(block);
        break;
      case 4:
        ReadSwiObservationLine(block);
        break;
      case 5:
        ReadCellLine(block);
        break;
      case 6:
      case 7:
        ReadObservationLine(block);
        break;
      default:
        CheckTokenCount(false);
    }
  }
  // The lines ran out inside the block: the reader of the last section never ran, so its
  // observations hold no model value, and passing them on as results would be wrong.
  block.extractor.reset();
  throw EInstructionError(Format(rsNoEndObservations, {InputFileLink.FileName}));
}

bool TObsProcessor::ReadKeywordLine(TBlock& block) {
  const std::string keyword = common::UpperCase(tokens_[0]);
  if (keyword == "END" && common::SameText(tokens_[1], "OBSERVATIONS")) {
    FinishExtractor(block);
    ListingLines->Add(rsEndReadingObservations);
    ListingLines->Add("");
    return true;
  }
  if (keyword == "FILENAME") {
    StartSection(block);
  } else if (keyword == "NUMBER_OF_ZETA_SURFACES" || keyword == "TOTAL_NUMBER_OF_OBSERVATIONS" ||
             keyword == "SWI_OBS_FORMAT" || keyword == "ZETA_SURFACE_NUMBER") {
    ReadSwiSetting(block, keyword);
  } else {
    FailUnrecognizedKeyword(tokens_[0]);
  }
  return false;
}

void TObsProcessor::StartSection(TBlock& block) {
  FinishExtractor(block);
  const std::string file_name = ExtractQuotedText(tokens_[1]);
  CheckOutputFileExists(common::FileExists(file_name), file_name, LineIndex);
  ListingLines->Add(Format(rsObservationsReadFrom, {file_name}));
  ListingLines->Add(rsObservationColumns);
  if (InstructionFileMode) return;
  block.extractor = CreateExtractor(InputFileLink.FileType);
  CheckReaderClass(block.extractor != nullptr);
  if (block.extractor->ModelOutputFileName != file_name) block.extractor->SetModelOutputFileName(file_name);
}

void TObsProcessor::ReadObservationLine(TBlock& block) {
  CheckObservationKeyword(common::SameText(tokens_[0], "OBSERVATION"));
  CheckExtractorForObservation(InstructionFileMode || block.extractor != nullptr);
  common::UpperCaseInto(tokens_[2], block.kind);
  int kind_index = -1;
  for (std::size_t i = 0; i < block.upper_kinds.size() && kind_index < 0; ++i) {
    if (block.upper_kinds[i] == block.kind) kind_index = static_cast<int>(i);
  }
  CheckKindValid(kind_index >= 0);
  const double time = ToReal(tokens_[3]);
  const double observed = ToReal(tokens_[4]);
  const double weight = ToReal(tokens_[5]);

  TCustomWeightedObsValue* observation = NewTypedRecord(kind_index, block.kind);
  CheckReaderClass(observation != nullptr);
  Observations.push_back(observation);
  block.observation = observation;
  observation->ObsName = tokens_[1];
  observation->ObsTime = time;
  observation->ObservedValue = observed;
  observation->Weight = weight;
  bool print = true;
  if (tokens_.Count() == 7) CheckPrintWord(IsPrintWord(tokens_[6], print));
  observation->Print = print;
  if (!InstructionFileMode) block.extractor->AddObservation(observation);
  Register(observation);
  AppendEcho(block.kinds[static_cast<std::size_t>(kind_index)], *observation);
}

void TObsProcessor::ReadCellLine(TBlock& block) {
  CheckCellKeyword(common::SameText(tokens_[0], "CELL"));
  CheckCellPackage(InputFileLink.FileType == iftSUB || InputFileLink.FileType == iftSWT, tokens_[0]);
  auto* observation = dynamic_cast<TSubsidenceObsValue*>(block.observation);
  CheckCellObservation(observation != nullptr);
  const TCellID cell{ToInteger(tokens_[1]), ToInteger(tokens_[2]), ToInteger(tokens_[3]),
                     ToReal(tokens_[4])};
  observation->AddCell(cell);
}

namespace {

TSwiObsExtractor* SwiExtractor(TCustomObsExtractor* extractor, std::string_view keyword) {
  CheckExtractorForSwiSetting(extractor != nullptr);
  auto* swi = dynamic_cast<TSwiObsExtractor*>(extractor);
  CheckSwiExtractor(swi != nullptr, keyword);
  return swi;
}

TSwiObsValue* SwiObservation(TCustomWeightedObsValue* observation, std::string_view keyword) {
  CheckObservationDefined(observation != nullptr);
  auto* swi = dynamic_cast<TSwiObsValue*>(observation);
  CheckSwiObservation(swi != nullptr, keyword);
  return swi;
}

}  // namespace

void TObsProcessor::ReadSwiSetting(TBlock& block, std::string_view keyword) {
  CheckSwiPackage(InputFileLink.FileType == iftSWI, tokens_[0]);
  if (keyword == "ZETA_SURFACE_NUMBER") {
    const int number = ToInteger(tokens_[1]);
    ListingLines->Add(Format(rsZetaSurfaceNumber, {number}));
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
  ListingLines->Add(Format(surfaces ? rsZetaSurfaces : rsSwiObservationCount, {count}));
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
  SwiObservation(block.observation, "SWI_OBSERVATION")->Cells.push_back(std::move(cell));
}

void TObsProcessor::Register(TCustomWeightedObsValue* observation) {
  if (ObservationsByName->Add(observation->ObsName, observation)) return;
  ListingLines->Add(kDuplicatesNotAllowed);
  const std::string message =
      Format(rsDuplicateObservation, {LineIndex, InputFileLink.FileName, observation->ObsName});
  ListingLines->Add(message);
  throw EInstructionError(message);
}

void TObsProcessor::AppendEcho(std::string_view kind, const TCustomWeightedObsValue& observation) {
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

void TObsProcessor::ReadObservationOutput() {
  const bool hob = InputFileLink.FileType == iftHOB;
  ListingLines->Add(Format(hob ? rsReadingHob : rsReadingFlow, {InputFileLink.FileName}));
  const std::string_view kind = hob ? "HOB" : "Flow Observation";
  const std::size_t count = InstructionLines.Count();
  Observations.reserve(Observations.size() + count);
  // A HOB file starts with a header line; a flow file has none.
  for (std::size_t n = hob ? 2 : 1; n <= count; ++n) {
    LineIndex = static_cast<std::int32_t>(n);
    const std::string_view line = InstructionLines[n - 1];
    PrefetchAhead(n - 1);
    if (line.empty()) continue;
    SplitLineTokens(line, tokens_, ',');
    CheckOutputLine(tokens_.Count() == 3, LineIndex, InputFileLink.FileName);
    const double simulated = ToReal(tokens_[0]);
    TCustomWeightedObsValue* observation = AddPlainRecord();
    observation->ObsName = tokens_[2];
    observation->SimulatedValue = simulated;
    observation->Weight = 1.0;
    observation->Print = true;
    Register(observation);
    AppendEcho(kind, *observation);
  }
}

void TObsProcessor::ReserveForFile() {
  // A line of the file gives at most one observation: room for them in the name table up
  // front, so that it is not rebuilt while it grows.
  ObservationsByName->Reserve(ObservationsByName->Count() + InstructionLines.Count());
}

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
  virtual ~TTypedBlock() = default;
};

namespace {

constexpr std::size_t kTypedBlockSize = 4096;

template <typename T>
struct TTypedBlockOf : TObsProcessor::TTypedBlock {
  std::unique_ptr<T[]> records = std::make_unique<T[]>(kTypedBlockSize);
};

}  // namespace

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
  constexpr std::size_t kLinesAhead = 16;
  const std::size_t ahead = line_index + kLinesAhead;
  if (ahead < InstructionLines.Count()) ObservationsByName->PrefetchWords(InstructionLines[ahead]);
}

void TObsProcessor::ReadDerivedObservations() {
  if (InputFileLink.FileType == iftHOB || InputFileLink.FileType == iftFlow) return;
  if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= InstructionLines.Count()) return;
  ListingLines->Add("");
  ListingLines->Add(common::UpperCase(Format(rsReadingDerived, {InputFileLink.FileName})));
  ListingLines->Add("");
  ListingLines->Add(rsDerivedColumns);
  std::string_view line;
  while (TakeLine(InstructionLines, LineIndex, *ListingLines, line)) {
    PrefetchAhead(static_cast<std::size_t>(LineIndex));
    SplitLineTokens(line, tokens_);
    const std::size_t count = tokens_.Count();
    const std::string_view first = count > 0 ? tokens_[0] : std::string_view();
    if (count == 2 && common::SameText(first, "END") &&
        common::SameText(tokens_[1], "DERIVED_OBSERVATIONS")) {
      ListingLines->Add(rsEndReadingDerived);
      return;
    }
    if (common::SameText(first, "DIFFERENCE") && (count == 6 || count == 7)) {
      ReadDifference();
    } else if (common::SameText(first, "SUM") && count >= 6) {
      ReadSum();
    } else {
      CheckDerivedLine(false);
    }
  }
}

void TObsProcessor::ReadDifference() {
  TCustomWeightedObsValue* observation = NewPlainRecord();
  observation->ObsName = tokens_[1];
  Register(observation);
  Observations.push_back(observation);
  bool print = true;
  if (tokens_.Count() == 7) CheckDerivedPrintWord(IsPrintWord(tokens_[6], print));
  observation->Print = print;
  observation->SimulatedValue = MissingValue;
  observation->ObservedValue = ToReal(tokens_[4]);
  observation->Weight = ToReal(tokens_[5]);

  char* const begin = LineRoom(line_, observation->ObsName.size() + tokens_[2].size() + tokens_[3].size() +
                                          2 * common::kGeneralTextSize + 24);
  char* p = Put(begin, observation->ObsName);
  p = Put(p, ", ");
  p = Put(p, tokens_[2]);
  p = Put(p, " - ");
  p = Put(p, tokens_[3]);
  p = Put(p, ", ");
  p = common::WriteGeneral(p, observation->ObservedValue);
  p = Put(p, ", ");
  p = common::WriteGeneral(p, observation->Weight);
  p = Put(p, print ? ", PRINT" : ", NO_PRINT");
  ListingLines->Add(Written(begin, p));

  // An operand that is not found is reported and leaves the value missing; the run goes on.
  const TCustomWeightedObsValue* first = ObservationsByName->Find(tokens_[2]);
  if (first == nullptr) ReportNotFound(tokens_[2]);
  const TCustomWeightedObsValue* second = ObservationsByName->Find(tokens_[3]);
  if (second == nullptr) ReportNotFound(tokens_[3]);
  if (first == nullptr || second == nullptr) {
    NoteMissing(*observation, Format(reasons::stroperandnotfound, {tokens_[first == nullptr ? 2 : 3]}));
    return;
  }
  // A missing operand leaves the difference missing: a number computed from -1E31 would
  // read as a value (+1E31 for a missing second operand).
  if (first->SimulatedValue == MissingValue || second->SimulatedValue == MissingValue) {
    NoteMissing(*observation,
                Format(reasons::stroperandnovalue, {tokens_[first->SimulatedValue == MissingValue ? 2 : 3]}));
    return;
  }
  observation->SimulatedValue = first->SimulatedValue - second->SimulatedValue;
  // No value is written to an instruction file, so none is checked there.
  if (!InstructionFileMode && !std::isfinite(observation->SimulatedValue)) {
    RejectValue(*observation, Format(reasons::strdifferenceoverflows, {LineIndex, InputFileLink.FileName,
                                                                       first->SimulatedValue, second->SimulatedValue}));
  }
}

void TObsProcessor::ReadSum() {
  TCustomWeightedObsValue* observation = NewPlainRecord();
  observation->ObsName = tokens_[1];
  Register(observation);
  Observations.push_back(observation);
  const std::size_t count = tokens_.Count();
  bool print = true;
  const bool has_print_word = IsPrintWord(tokens_[count - 1], print);
  observation->Print = print;
  // Operands run from the third token up to the observed value and the weight.
  const std::size_t first_operand = 2;
  const std::size_t end_operands = has_print_word ? count - 3 : count - 2;
  observation->SimulatedValue = MissingValue;
  observation->ObservedValue = ToReal(tokens_[end_operands]);
  observation->Weight = ToReal(tokens_[end_operands + 1]);

  line_.assign(observation->ObsName);
  line_ += ", ";
  for (std::size_t i = first_operand; i < end_operands; ++i) {
    line_ += ' ';
    line_ += tokens_[i];
    line_ += " +";
  }
  line_.resize(line_.size() - 2);
  line_ += ", ";
  common::AppendGeneral(line_, observation->ObservedValue);
  line_ += ", ";
  common::AppendGeneral(line_, observation->Weight);
  line_ += print ? ", PRINT" : ", NO_PRINT";
  ListingLines->Add(line_);

  // Every operand is looked up, so that one that is not found stops the run even after a
  // missing one; a missing operand leaves the sum missing.
  std::size_t missing_operand = 0;  // the first operand without a value
  double sum = 0.0;
  std::size_t overflowing = 0;  // the operand whose addition overflows
  for (std::size_t i = first_operand; i < end_operands; ++i) {
    const TCustomWeightedObsValue* operand = ObservationsByName->Find(tokens_[i]);
    if (operand == nullptr) {
      const std::string message = ReportNotFound(tokens_[i]);
      throw EInstructionError(message);
    }
    if (operand->SimulatedValue == MissingValue) {
      if (missing_operand == 0) missing_operand = i;
    } else if (i == first_operand) {
      sum = operand->SimulatedValue;
    } else {
      sum += operand->SimulatedValue;
      if (overflowing == 0 && !std::isfinite(sum)) overflowing = i;
    }
  }
  if (missing_operand != 0) {
    NoteMissing(*observation, Format(reasons::stroperandnovalue, {tokens_[missing_operand]}));
    return;
  }
  observation->SimulatedValue = sum;
  // No value is written to an instruction file, so none is checked there.
  if (!InstructionFileMode && overflowing != 0) {
    const double addend = ObservationsByName->Find(tokens_[overflowing])->SimulatedValue;
    RejectValue(*observation,
                Format(reasons::strsumoverflows, {LineIndex, InputFileLink.FileName, tokens_[overflowing], addend}));
  }
}

std::string TObsProcessor::ReportNotFound(std::string_view operand) {
  std::string message = Format(rsNotFound, {operand});
  ListingLines->Add(message);
  if (ErrorWritten != nullptr) *ErrorWritten = true;
  return message;
}

void TObsProcessor::WriteObservations() {
  CheckObservationsToWrite(!Observations.empty());
  ListingLines->Add("");
  ListingLines->Add(rsObservationHeader);
  if (!InstructionFileMode && OutputLines->Empty()) OutputLines->Add(rsObservationHeader);
  bool printed = false;
  for (const TCustomWeightedObsValue* observation : Observations) {
    const std::string& name = observation->ObsName;
    char* const begin = LineRoom(line_, 2 * name.size() + 3 * common::kGeneralTextSize + 24);
    char* p = begin;
    if (InstructionFileMode) {
      p = Put(p, "l1 @\"");
      p = Put(p, name);
      p = Put(p, "\",@ w !");
      p = Put(p, name);
      p = Put(p, "! @,@");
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
  CheckObservationsPrinted(printed);
}

void TObsProcessor::WarnMissing(const TCustomWeightedObsValue& observation) {
  if (MissingValueWarnings == nullptr) return;
  const auto noted = missing_reasons_.find(&observation);
  // Else the value is the file's own: the observation output files are read as they stand.
  MissingValueWarnings->Add(observation.ObsName, noted != missing_reasons_.end()
                                                     ? noted->second
                                                     : Format(reasons::strfilegivesmissing, {InputFileLink.FileName}));
}

}  // namespace quillet
