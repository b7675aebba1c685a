#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/FileErrors.h"
#include "common/SimpleStreamReader.h"
#include "quillet/CheckFailure.h"
#include "quillet/InstructionChecks.h"
#include "quillet/LineList.h"
#include "quillet/ObExtractorTypes.h"
#include "quillet/ReadNameFile.h"

namespace quillet {

/// Makes room in the listing and the output lines for what the input files will give, so
/// that the large buffers are not copied again and again as they grow.
void ReserveForInputs(const std::vector<TInputFileLink>& links, TLineList& listing, TLineList& output);

/// Whether reading the input files opens no file but themselves (as when an instruction file
/// is written, which only looks for the model's files) and none of them is one of the named
/// output files, so that the output files may be created before they are read.
bool ReadingSparesFiles(const std::vector<TInputFileLink>& links, bool instruction_file_mode,
                        const std::string& output_file_name, const std::string& listing_file_name);

/// Reads one input file of the control file, derives its derived observations and writes
/// its observations. Owns the records it creates.
class TObsProcessor {
 public:
  /// A processor of one input file; the shared fields are set by the caller afterwards.
  TObsProcessor(const TInputFileLink& link, bool instruction_file_mode);
  ~TObsProcessor();
  TObsProcessor(const TObsProcessor&) = delete;
  TObsProcessor& operator=(const TObsProcessor&) = delete;

  /// Reads the file and its direct observations; reports its failures instead of throwing.
  void ReadInstructions();
  /// Reads the derived observations that follow where ReadInstructions stopped; throws.
  void ReadDerivedObservations();
  /// Appends the observations to the output and the listing; throws when none is written.
  void WriteObservations();
  /// Where the failure of the step under way was met, for the lines after its message.
  TFailurePlace FailurePlace() const;
  /// The head or flow observation output file from its start: the file itself where it is a
  /// regular file, read again on each call; else (a pipe) its text, read whole once and held.
  /// Throws EFileError when it cannot be read or holds more than a file read whole may.
  std::unique_ptr<common::TSimpleStreamReader> OpenObservationOutput() const;

  std::int32_t LineIndex = 0;
  TLineList InstructionLines;
  /// The observations of the file in the order read; the processor owns every one.
  std::vector<TCustomWeightedObsValue*> Observations;
  TObservationDictionary* ObservationsByName = nullptr;
  TLineList* ListingLines = nullptr;
  TLineList* OutputLines = nullptr;
  TInputFileLink InputFileLink;
  bool InstructionFileMode = false;
  /// Set when this processor writes an error to standard output or to the listing.
  bool* ErrorWritten = nullptr;
  /// Where the observations written with MissingValue are noted.
  TMissingValueWarnings* MissingValueWarnings = nullptr;
  /// Set for a check of the inputs: no model output is read, nothing is written, and each
  /// step reports its failure and goes on with the next line.
  bool CheckOnly = false;
  /// Set in a check of a run that reads head or flow observation output, whose names the
  /// check does not know: an operand it cannot find is then a warning.
  bool NamesUnknown = false;
  /// The errors and the warnings this processor reported.
  int ErrorsReported = 0;
  int WarningsReported = 0;
  /// In a check with NamesUnknown, the operands not found and the first of them with its line,
  /// for the one warning about them all.
  int UnknownOperands = 0;
  std::string FirstUnknownOperand;
  std::int32_t FirstUnknownOperandLine = 0;

 /// A block of records of one reader's type.
  struct TTypedBlock;

 private:
  struct TBlock;

  enum class TStage { kReading, kDeriving, kWriting };

  void ReadObservations();
  void ReadBlockLine(TBlock& block);
  bool ReadDerivedLine();
  // Moves LineIndex past the BEGIN DERIVED_OBSERVATIONS line after it; false when there is none.
  bool SkipToDerivedBlock();
  // Reports a failure: its message, then where it was met.
  void ReportFailure(std::string_view message);
  void ReportWarning(std::string_view message);
  // Runs one step; in a check a failure is reported and the caller goes on.
  template <typename Step>
  void Guarded(Step&& step);
  TLinePlace Place() const;
  // The error (instruction file written) or warning of a printed name that the
  // parameter-estimation program cannot read.
  void CheckReadableName(std::string_view name);
  // In a check, the observation read last of a reader that needs cells or points gets them.
  void CheckObservationComplete(TBlock& block);
  // Runs the reader of the current section, if any, releases it and takes what it noted.
  void FinishExtractor(TBlock& block);
  void TakeNotes(TCustomObsExtractor& extractor);
  // Gives the observation MissingValue for a value that cannot be computed, and reports it.
  void RejectValue(TCustomWeightedObsValue& observation, std::string_view reason);
  // Notes why a derived observation has no value.
  void NoteMissing(const TCustomWeightedObsValue& observation, std::string reason);
  // Notes an observation written with MissingValue for the warnings.
  void WarnMissing(const TCustomWeightedObsValue& observation);
  // Why an observation has MissingValue.
  std::string MissingReason(const TCustomWeightedObsValue& observation) const;
  bool IsObservationOutput() const;
  // In a check, notes the line of the file on which the observation stands.
  void NoteLine(TCustomWeightedObsValue& observation);
  // In a check, reports every observation read that would be written with MissingValue.
  void ReportMissingValues();
  // Reads head or flow observation output as it streams by; each line that holds something
  // gives an observation.
  void ReadObservationOutput();
  void ReadObservationOutputLine(std::string_view line, std::string_view kind);
  // Whether the observation output's last line has no line end.
  bool OutputEndsInsideLine() const;
  // How many lines ahead of the one read their names' slots are fetched.
  static constexpr std::size_t kLinesAhead = 16;
  void ReadKeywordLine(TBlock& block);
  void StartSection(TBlock& block);
  void ReadObservationLine(TBlock& block);
  void ReadCellLine(TBlock& block);
  void ReadSwiSetting(TBlock& block, std::string_view keyword);
  void ReadSwiFormatLine(TBlock& block);
  void ReadSwiObservationLine(TBlock& block);
  void ReadDifference();
  void ReadSum();
  void Register(TCustomWeightedObsValue* observation);
  void PrefetchAhead(std::size_t line_index) const;
  void ReserveForFile();
  void ReportError(std::string_view message);
  void ReportNotFound(std::string_view operand);
  void AppendEcho(std::string_view kind, const TCustomWeightedObsValue& observation);

  // A new record owned by this processor; the Add function also appends it to Observations.
  TCustomWeightedObsValue* NewPlainRecord();
  TCustomWeightedObsValue* AddPlainRecord();
  // A new record of the reader's type of the file, or nullptr for a file without a reader.
  TCustomWeightedObsValue* NewTypedRecord(int kind_index, const std::string& kind);
  template <typename T>
  T* NewFromTypedBlocks();

  TLineTokens tokens_;
  std::string line_;
  // The records of the readers' own types and the plain records of observation output and
  // derived observations, both in blocks of many.
  std::vector<std::unique_ptr<TTypedBlock>> typed_blocks_;
  std::size_t typed_used_ = 0;
  const std::type_info* typed_type_ = nullptr;
  std::vector<std::unique_ptr<TCustomWeightedObsValue[]>> plain_blocks_;
  std::size_t plain_used_ = 0;
  // Why each observation that got MissingValue has no value, as the readers and the derived
  // observations noted it.
  std::unordered_map<const TCustomWeightedObsValue*, std::string> missing_reasons_;
  // In a check: the line of each observation, and the observations whose missing value was
  // reported as an error of its own (a value that cannot be computed, an operand not found).
  std::unordered_set<const TCustomWeightedObsValue*> reported_missing_;
  TStage stage_ = TStage::kReading;
  // The line of streamed observation output at which the reading failed, and the text of
  // observation output that is no regular file.
  std::optional<std::string> streamed_failed_line_;
  mutable std::optional<std::string> held_output_text_;
  bool reading_failed_ = false;
  // The line that holds the fault of the failure being reported when it is not the line being
  // read (the FILENAME line of a model output file, the line of an observation or a cell); 0
  // when it is.
  std::int32_t fault_line_ = 0;
  // Whether ReadInstructions stopped at a BEGIN DERIVED_OBSERVATIONS line.
  bool derived_block_started_ = false;
};

template <typename Step>
void TObsProcessor::Guarded(Step&& step) {
  RunReporting(CheckOnly, step, [this](std::string_view message) { ReportFailure(message); });
}

}  // namespace quillet
