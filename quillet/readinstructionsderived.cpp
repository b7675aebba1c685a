#include "quillet/readinstructions.h"

#include <cmath>
#include <string>

#include "common/Format.h"
#include "common/GeneralFormat.h"
#include "common/Text.h"
#include "quillet/LineRoom.h"
#include "quillet/QuilletChecks.h"
#include "quillet/QuilletMessages.h"
#include "quillet/readers/MissingValueReasons.h"

// The derived observations of an input file: its DERIVED_OBSERVATIONS block.
namespace quillet {

using namespace messages;
using common::Format;

void TObsProcessor::ReadDerivedObservations() {
  stage_ = TStage::kDeriving;
  if (IsObservationOutput()) return;
  if (LineIndex < 0 || static_cast<std::size_t>(LineIndex) >= InstructionLines.Count()) return;
  // A check has read the whole file, its DERIVED_OBSERVATIONS line included when it has one.
  if (CheckOnly && !derived_block_started_) return;
  // After a failure the rest of an OBSERVATIONS block is not taken for derived observations:
  // a run goes on with the file's DERIVED_OBSERVATIONS block, when it has one after the
  // failure, and then with the next file.
  if (reading_failed_ && !derived_block_started_ && !SkipToDerivedBlock()) return;
  ListingLines->Add("");
  ListingLines->Add(common::UpperCase(Format(rsReadingDerived, InputFileLink.FileName)));
  ListingLines->Add("");
  ListingLines->Add(rsDerivedColumns);
  std::string_view line;
  while (TakeLine(InstructionLines, LineIndex, *ListingLines, line)) {
    PrefetchAhead(static_cast<std::size_t>(LineIndex));
    SplitLineTokens(line, tokens_);
    bool ended = false;
    Guarded([&] { ended = ReadDerivedLine(); });
    if (ended) return;
  }
}

bool TObsProcessor::SkipToDerivedBlock() {
  for (std::size_t i = static_cast<std::size_t>(LineIndex); i < InstructionLines.Count(); ++i) {
    common::UpperCaseInto(common::Trim(InstructionLines[i]), line_);
    if (!IsBeginLine(line_) || BegunBlock(line_) != "DERIVED_OBSERVATIONS") continue;
    LineIndex = static_cast<std::int32_t>(i + 1);
    derived_block_started_ = true;
    return true;
  }
  return false;
}

bool TObsProcessor::ReadDerivedLine() {
  const std::size_t count = tokens_.Count();
  const TLineForm* form = FindDerivedLine(tokens_[0]);
  const bool end_line = form != nullptr && form->keyword == "END";
  if (form == nullptr || (end_line && count == 2 && !common::SameText(tokens_[1], "DERIVED_OBSERVATIONS"))) {
    FailNotDerivedLine(Place(), tokens_);
  }
  if (!form->Takes(count)) FailTokenCount(Place(), tokens_, *form);
  if (end_line) {
    ListingLines->Add(rsEndReadingDerived);
    return true;
  }
  if (form->keyword == "SUM") {
    ReadSum();
  } else {
    ReadDifference();
  }
  return false;
}

void TObsProcessor::ReadDifference() {
  bool print = true;
  const bool print_word_valid = tokens_.Count() == 6 || IsPrintWord(tokens_[6], print);
  if (print_word_valid && print) CheckReadableName(tokens_[1]);
  TCustomWeightedObsValue* observation = NewPlainRecord();
  observation->ObsName = tokens_[1];
  Register(observation);
  NoteLine(*observation);
  Observations.push_back(observation);
  if (!print_word_valid) FailPrintWord(Place(), tokens_[6], *FindDerivedLine("DIFFERENCE"), checks::kDerivedPrintWord);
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
    NoteMissing(*observation, Format(reasons::stroperandnotfound, tokens_[first == nullptr ? 2 : 3]));
    if (CheckOnly) reported_missing_.insert(observation);
    return;
  }
  // A missing operand leaves the difference missing: a number computed from -1E31 would
  // read as a value (+1E31 for a missing second operand).
  if (first->SimulatedValue == MissingValue || second->SimulatedValue == MissingValue) {
    NoteMissing(*observation,
                Format(reasons::stroperandnovalue, tokens_[first->SimulatedValue == MissingValue ? 2 : 3]));
    return;
  }
  observation->SimulatedValue = first->SimulatedValue - second->SimulatedValue;
  // No value is written to an instruction file, so none is checked there.
  if (!InstructionFileMode && !std::isfinite(observation->SimulatedValue)) {
    RejectValue(*observation, Format(reasons::strdifferenceoverflows, LineIndex, InputFileLink.FileName,
                                     first->SimulatedValue, second->SimulatedValue));
  }
}

void TObsProcessor::ReadSum() {
  const std::size_t count = tokens_.Count();
  bool print = true;
  const bool has_print_word = IsPrintWord(tokens_[count - 1], print);
  if (print) CheckReadableName(tokens_[1]);
  TCustomWeightedObsValue* observation = NewPlainRecord();
  observation->ObsName = tokens_[1];
  Register(observation);
  NoteLine(*observation);
  Observations.push_back(observation);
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
      // Stops the run; a check reports it and looks at the other operands.
      if (!CheckOnly) throw EInstructionError(Format(rsNotFound, tokens_[i]));
      ReportNotFound(tokens_[i]);
      continue;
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
    NoteMissing(*observation, Format(reasons::stroperandnovalue, tokens_[missing_operand]));
    return;
  }
  observation->SimulatedValue = sum;
  // No value is written to an instruction file, so none is checked there.
  if (!InstructionFileMode && overflowing != 0) {
    const double addend = ObservationsByName->Find(tokens_[overflowing])->SimulatedValue;
    RejectValue(*observation,
                Format(reasons::strsumoverflows, LineIndex, InputFileLink.FileName, tokens_[overflowing], addend));
  }
}

void TObsProcessor::ReportNotFound(std::string_view operand) {
  if (!CheckOnly) {
    // Only in the listing: the difference is written as missing and the run goes on.
    ListingLines->Add(Format(rsNotFound, operand));
    if (ErrorWritten != nullptr) *ErrorWritten = true;
    return;
  }
  if (NamesUnknown) {
    if (UnknownOperands++ == 0) {
      FirstUnknownOperand = operand;
      FirstUnknownOperandLine = LineIndex;
    }
  } else {
    ReportFailure(Format(rsNotFound, operand));
  }
}

}  // namespace quillet
