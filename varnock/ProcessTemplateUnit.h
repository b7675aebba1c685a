#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/SimpleStreamReader.h"
#include "common/SimpleTextWriter.h"
#include "varnock/ArraysReader.h"
#include "varnock/ErrorPlace.h"
#include "varnock/PvalReader.h"
#include "varnock/TemplateSubstituter.h"

namespace varnock {

/// Writes a model input file from a template, a PVAL file and arrays files: takes the command
/// line, opens the files and runs the PVAL reader, the arrays reader and the template
/// substituter in the order the run, the check or the PVAL template needs.
class TParameterProcessor {
 public:
  /// Writes the release notice.
  TParameterProcessor();
  ~TParameterProcessor();
  TParameterProcessor(const TParameterProcessor&) = delete;
  TParameterProcessor& operator=(const TParameterProcessor&) = delete;

  /// Runs for the command-line arguments (arguments[0] is the program's own path); throws the
  /// first error. Returns false when the usage text was written without being asked for (no
  /// argument, or too many).
  bool Run(const std::vector<std::string>& arguments);
  /// Whether the run ends with the closing line: every run but the version's, whose one line
  /// is its whole answer.
  bool ClosingLineOwed() const { return closing_line_owed_; }

  /// Reads the PVAL file into Parameters; does nothing without one.
  void ReadPvalFile() { pval_.Read(); }
  /// Reads the current arrays file into Arrays; does nothing without one.
  void ReadArraysFile() { arrays_.Read(); }
  /// Reads the template header, then substitutes and writes every body line.
  void ProcessTemplate() { substituter_.ProcessTemplate(*template_reader_, *output_writer_); }
  /// Substitutes one template line (not a directive) into `output`.
  void ProcessLine(std::string_view line, std::string& output) { substituter_.ProcessLine(line, output); }

  /// Parameters by upper-cased name.
  const std::unordered_map<std::string, TParameter>& Parameters() const { return pval_.Parameters(); }
  /// Arrays by upper-cased name.
  const std::unordered_map<std::string, TNamedArray>& Arrays() const { return arrays_.Arrays().by_name; }

  /// Opens the readers used by ReadPvalFile and ReadArraysFile (for tests and the run);
  /// messages name the file as `display_name` (by default its name).
  void OpenPvalFile(const std::string& file_name, const std::string& display_name = "") {
    pval_.Open(file_name, display_name);
  }
  void OpenArraysFile(const std::string& file_name, const std::string& display_name = "") {
    arrays_.Open(file_name, display_name);
  }
  /// Uses the given readers and writer in place of files named on the command line, so the
  /// processing can run on text in memory.
  void UseReaders(std::unique_ptr<common::TSimpleStreamReader> template_reader,
                  std::unique_ptr<common::TSimpleStreamReader> pval_reader,
                  std::unique_ptr<common::TSimpleStreamReader> arrays_reader,
                  std::unique_ptr<common::TSimpleStreamWriter> output_writer);
  /// Sets the delimiters, as the template header does.
  void SetDelimiters(char parameter, char formula) { substituter_.SetDelimiters(parameter, formula); }
  /// Whether a line of placeholders only is substituted where it is written, its names found
  /// two lines ahead (on by default); off, every line takes the general way, which must give
  /// the same bytes and messages.
  void SetLinesInPlace(bool in_place) { substituter_.SetLinesInPlace(in_place); }
  /// The lines substituted where they were written so far.
  std::size_t LinesSubstitutedInPlace() const { return substituter_.LinesSubstitutedInPlace(); }
  /// The warning about the values written with fewer digits than they need, naming the first;
  /// empty when there was none.
  std::string PrecisionWarning() const { return substituter_.Precision().Warning(); }
  /// The same text without "WARNING: ", the error of a strict run.
  std::string PrecisionLoss() const { return substituter_.Precision().Loss(); }
  /// "Error processing line N of F" for the line of a file at which the last error arose (the
  /// innermost, when a template line read an arrays file that read a data file); empty when
  /// it arose in no line of a file.
  std::string ErrorLine() const { return errors_.Text(); }

 private:
  void Process();
  // A run in which a value written with fewer digits than it needs is an error.
  bool RunStrict(const std::vector<std::string>& arguments);
  // The template, PVAL and arrays files of the command line (the first alone is required).
  void TakeFileNames(std::span<const std::string> names);
  // Refuses an input file that is the output file; `kind` names the input in the message.
  void CheckNotOutput(std::string_view kind, const std::string& file_name);
  // The template as the command line names it, and its absolute name.
  void TakeTemplate(const std::string& name);

  // A check reads everything as a run does, writes no output, and reports every problem with
  // the line it arose in.
  bool RunCheck(const std::vector<std::string>& arguments);
  void CheckInputs();
  // Reports each of the template, PVAL file and arrays file that is the template's output.
  void CheckInputsAreNotOutput();
  void WriteParameterUses();
  void WriteLongNameWarnings() const;

  // The PVAL template: the parameters of the templates, one placeholder each.
  bool RunPvalTemplate(const std::vector<std::string>& arguments);
  // The output named by the command line, or the default name for these templates.
  std::string PvalTemplateOutput(const std::vector<std::string>& templates, const std::string& named) const;
  void WritePvalTemplate(const std::string& file_name) const;
  void WriteParameterRows();

  std::string template_file_name_;
  // The template as the command line names it, for messages.
  // The templates of --check and --pval-template as the command line names them.
  std::vector<std::string> template_names_;
  // The PVAL file and the arrays file, and their names as the command line gives them.
  std::string pval_file_name_;
  std::string pval_display_name_;
  std::string arrays_file_name_;
  std::string arrays_display_name_;
  std::string output_file_name_;
  std::unique_ptr<common::TSimpleStreamReader> template_reader_;
  std::unique_ptr<common::TSimpleStreamWriter> output_writer_;
  // Whether values written with fewer digits than they need fail the run.
  bool strict_ = false;
  // Whether the run ends with the closing line (the version run does not).
  bool closing_line_owed_ = true;
  TErrorPlace errors_;
  TPvalReader pval_;
  TArraysReader arrays_;
  TTemplateSubstituter substituter_;
};

}  // namespace varnock
