#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "quillet/LineList.h"
#include "quillet/QuilletErrors.h"

namespace quillet {

class TObsProcessor;
class TObservationDataRows;

/// The parameter-estimation program's control file cannot be formed or written; the message is
/// the whole text.
class EEstimatorFileError : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// The parameters of the control file: the names of a PVAL template's placeholders with their
/// values in a PVAL file.
struct TEstimatorParameter {
  std::string name;
  double value = 0;
};

/// Reads the names of the PVAL template and their values in the PVAL file (by the PVAL file's
/// rules, names without regard to case); throws EEstimatorFileError naming the file and line.
std::vector<TEstimatorParameter> ReadEstimatorParameters(const std::string& pval_template, const std::string& pval);

/// The instruction file that reads the observations file of a run: what a run of the control
/// file in INSTRUCTION_FILE mode writes, collected from the processors as they write.
class TInstructionLines {
 public:
  TInstructionLines();
  /// Appends the lines of a processor's printed observations; throws for a name that the
  /// program cannot read through an instruction file.
  void Collect(const TObsProcessor& processor);
  const TLineList& Lines() const { return lines_; }

 private:
  TLineList lines_;
  std::string line_;
};

/// The names that the instruction file reads, in its order: those between "!" marks.
std::vector<std::string> InstructionFileNames(const TLineList& instruction_lines);

/// What the control file names besides the rows.
struct TEstimatorFiles {
  std::string command;
  std::string pval_template;
  std::string pval;
  std::string instruction_file;
  std::string observations_file;
};

/// Checks that the instruction file reads exactly the observations of the rows (names without
/// regard to case); throws EEstimatorFileError naming the first that differs.
void CheckSameObservations(const TLineList& instruction_lines, const TLineList& observation_rows,
                           const std::string& instruction_file);

/// The lines of a control file of a plain estimation run with these parameters, observation
/// data rows ("NAME VALUE WEIGHT GROUP") and files.
TLineList EstimatorFileLines(const std::vector<TEstimatorParameter>& parameters, const TLineList& observation_rows,
                             const TEstimatorFiles& files);

/// Throws EEstimatorFileError when one of the outputs is one of the inputs, by its name or as
/// the same file.
void CheckNotRead(const std::vector<std::string>& outputs, const std::vector<std::string>& inputs);

/// Writes the new text of every file, then puts each in its file's place in their order: a
/// failure to write one changes no file, and each is replaced by a whole new text.
void SaveTogether(const std::vector<std::pair<std::string, const TLineList*>>& files);

}  // namespace quillet
