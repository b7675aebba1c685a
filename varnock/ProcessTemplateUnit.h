#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "common/FitNumber.h"
#include "common/SimpleStreamReader.h"
#include "common/SimpleTextWriter.h"
#include "varnock/FormulaEvaluator.h"
#include "varnock/ParameterIndex.h"
#include "varnock/ParameterUses.h"

namespace varnock {

/// A parameter of the PVAL file.
struct TParameter {
  std::string Name;
  double Value = 0.0;
};

/// A named three-dimensional array, stored as one block in layer, row, column order.
struct TNamedArray {
  std::string Name;
  std::size_t Layers = 0;
  std::size_t Rows = 0;
  std::size_t Columns = 0;
  std::vector<double> Values;

  /// The element at 0-based layer, row and column.
  double At(std::size_t layer, std::size_t row, std::size_t column) const {
    return Values[(layer * Rows + row) * Columns + column];
  }
};

/// Writes a model input file from a template, a PVAL file and arrays files.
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

  /// Reads the PVAL file into Parameters; does nothing without one.
  void ReadPvalFile();
  /// Reads the current arrays file into Arrays; does nothing without one.
  void ReadArraysFile();
  /// Reads the template header, then substitutes and writes every body line.
  void ProcessTemplate();
  /// Substitutes one template line (not a directive) into `output`.
  void ProcessLine(std::string_view line, std::string& output);

  /// Parameters by upper-cased name.
  const std::unordered_map<std::string, TParameter>& Parameters() const;
  /// Arrays by upper-cased name.
  const std::unordered_map<std::string, TNamedArray>& Arrays() const { return arrays_; }

  /// Opens the readers used by ReadPvalFile and ReadArraysFile (for tests and the run);
  /// messages name the file as `display_name` (by default its name).
  void OpenPvalFile(const std::string& file_name, const std::string& display_name = "");
  void OpenArraysFile(const std::string& file_name, const std::string& display_name = "");
  /// Uses the given readers and writer in place of files named on the command line, so the
  /// processing can run on text in memory.
  void UseReaders(std::unique_ptr<common::TSimpleStreamReader> template_reader,
                  std::unique_ptr<common::TSimpleStreamReader> pval_reader,
                  std::unique_ptr<common::TSimpleStreamReader> arrays_reader,
                  std::unique_ptr<common::TSimpleStreamWriter> output_writer);
  /// Whether a line of placeholders only is substituted where it is written, its names found
  /// two lines ahead (on by default); off, every line takes the general way, which must give
  /// the same bytes and messages.
  void SetLinesInPlace(bool in_place) { lines_in_place_ = in_place; }
  /// The lines substituted where they were written so far.
  std::size_t LinesSubstitutedInPlace() const { return lines_in_place_count_; }
  /// Sets the delimiters, as the template header does.
  void SetDelimiters(char parameter, char formula) {
    parameter_delimiter_ = parameter;
    formula_delimiter_ = formula;
  }
  /// The warning about the values written with fewer digits than they need, naming the first;
  /// empty when there was none.
  std::string PrecisionWarning() const;
  /// The same text without "WARNING: ", the error of a strict run.
  std::string PrecisionLoss() const;
  /// "Error processing line N of F" for the line of a file at which the last error arose (the
  /// innermost, when a template line read an arrays file that read a data file); empty when
  /// it arose in no line of a file.
  std::string ErrorLine() const;

 private:
  void Process();
  // A run in which a value written with fewer digits than it needs is an error.
  bool RunStrict(const std::vector<std::string>& arguments);
  // The template, PVAL and arrays files of the command line (the first alone is required).
  void TakeFileNames(std::span<const std::string> names);
  // Refuses an input file that is the output file; `kind` names the input in the message.
  void CheckNotOutput(std::string_view kind, const std::string& file_name);
  // Reads the PVAL file after its count line.
  void ReadPvalLines();
  // Keeps the line at which the reading of the PVAL file failed.
  void NotePvalErrorLine();
  void ReadTemplateHeader();
  void ProcessTemplateLines();
  // Processes the lines of a batch one after the other.
  void ProcessLines(const std::vector<std::string_view>& lines);
  bool ReadTemplateLines(std::vector<std::string_view>& lines);
  bool IsDirective(std::string_view line) const;
  void ReadArraysDirective(std::string_view line);
  void ReadArrayDefinition(std::string_view line);
  // The data files by their absolute names and by the names the definition gives them.
  void FillArray(TNamedArray& array, const std::vector<std::string>& data_files,
                 const std::vector<std::string>& data_file_names, std::string_view files_text);
  void SubstituteArrays(std::string_view line, std::string& working);
  std::string ArrayReferenceText(std::string_view line, std::string_view working, std::size_t s, std::size_t e,
                                 std::size_t copied_to, bool inside_formula);
  void SubstituteParameters(std::string_view line, std::string& working);
  [[noreturn]] void ThrowUnknownParameter(std::string_view name) const;
  // Keeps the line of the file at which an error arose; the first kept (the innermost) stays.
  void NoteErrorLine(std::int64_t line, std::string_view file);

  void SubstituteFormulas(std::string_view line, std::string& working);
  // The formula between the delimiters at s and e of the working line, trimmed, and the width of
  // its field: the opening delimiter and the blanks before the formula.
  struct TFormulaField {
    std::string_view formula;
    std::size_t width;
  };
  static TFormulaField FormulaField(std::string_view working, std::size_t s, std::size_t e);

  // A check reads everything as a run does, writes no output, and reports every problem with
  // the line it arose in; a line's problems keep the later steps of that line from running.
  bool RunCheck(const std::vector<std::string>& arguments);
  void CheckInputs();
  // Reports each of the template, PVAL file and arrays file that is the template's output.
  void CheckInputsAreNotOutput();
  void CheckTemplate();
  void CheckLine(std::string_view line);
  // Notes the placeholders of the line and reports what keeps them from being substituted;
  // true when they can be.
  bool CheckPlaceholders(std::string_view line, std::string_view working);
  std::string CheckedArrayReferenceText(std::string_view line, std::string_view working, std::size_t s,
                                        std::size_t e, std::size_t copied_to, bool inside_formula);
  // Writes a problem and the line it arose in; for a problem of the template line being
  // checked, that line.
  void ReportProblem(std::string_view message);
  void ReportLineProblem(std::string_view message);
  void WriteParameterUses();
  void WriteLongNameWarnings() const;
  // Warns of a field of the line checked that keeps too few digits of the values the
  // parameter-estimation program will try near `today` (unknown without the values of a PVAL
  // file). `what` names the field as the precision warning does, filled with `name`.
  void JudgeField(std::string_view what, std::string_view name, std::optional<double> today, std::size_t width);
  // Judges the formula fields of a line whose placeholders have no values, without evaluating them.
  void JudgeUnevaluatedFormulas(std::string_view working);

  // The PVAL template: the parameters of the templates, one placeholder each.
  bool RunPvalTemplate(const std::vector<std::string>& arguments);
  // The output named by the command line or the default; throws when it must not be replaced.
  std::string PvalTemplateOutput(const std::vector<std::string>& templates, const std::string& named) const;
  void FindParameterUses();
  void WritePvalTemplate(const std::string& file_name) const;
  void WriteParameterRows();
  // Counts a value whose text lost precision; the first is described for the warning. `what`
  // is the message text that names it, filled with `name`.
  void NotePrecisionLoss(std::string_view what, std::string_view name, double value, std::string_view text);
  // Whether a negative value inside a formula is enclosed in parentheses: not where they are
  // the formula delimiter, which they would end the formula at.
  bool EnclosesNegativeValues() const { return formula_delimiter_ != '(' && formula_delimiter_ != ')'; }

  std::string template_file_name_;
  // The template as the command line names it, for messages.
  std::string template_display_name_;
  // The templates of --check and --pval-template as the command line names them.
  std::vector<std::string> template_names_;
  std::string pval_file_name_;
  std::string arrays_file_name_;
  // The PVAL file and the current arrays file as the command line or the directive names them.
  std::string pval_display_name_;
  std::string arrays_display_name_;
  std::string output_file_name_;
  std::unique_ptr<common::TSimpleStreamReader> template_reader_;
  std::unique_ptr<common::TSimpleStreamReader> pval_reader_;
  std::unique_ptr<common::TSimpleStreamReader> arrays_reader_;
  std::unique_ptr<common::TSimpleStreamWriter> output_writer_;
  // The parameters indexed for the line loop; the map by name is made from them only when
  // asked for, since the run itself does not need it.
  TParameterIndex parameter_index_;
  mutable std::unordered_map<std::string, TParameter> parameters_;
  mutable bool parameters_current_ = true;
  std::unique_ptr<FormulaEvaluator> parser_;
  char parameter_delimiter_ = ' ';
  char formula_delimiter_ = ' ';
  char array_delimiter_ = ' ';
  std::unordered_map<std::string, TNamedArray> arrays_;
  // The template line being processed, counted from 1 (header lines included).
  std::size_t line_number_ = 0;
  // Whether values written with fewer digits than they need fail the run.
  bool strict_ = false;
  // Whether this is a check; whether the template line checked has had a problem; whether
  // the PVAL file failed; the problems reported.
  bool checking_ = false;
  bool line_has_problem_ = false;
  bool pval_failed_ = false;
  std::size_t problem_count_ = 0;
  // The fields warned of for the digits they can cost.
  std::size_t costly_fields_ = 0;
  TParameterUses parameter_uses_;
  std::vector<TFoundPlaceholder> found_placeholders_;
  // The PVAL file's count line (0 until it is read) and count.
  std::int64_t pval_count_line_ = 0;
  long long pval_count_ = 0;
  // Where the last error arose, the innermost file first.
  struct TErrorLine {
    std::int64_t line;
    std::string file;
  };
  std::optional<TErrorLine> error_line_;
  // The values written with fewer digits than they need, and the first described.
  std::size_t imprecise_count_ = 0;
  std::string first_imprecise_;

  // Reused between lines so that the line loop allocates nothing once warm.
  std::string working_;
  std::string scratch_;
  std::string key_;
  std::vector<std::string> values_;
  // The first placeholders of the line being substituted: positions of the delimiters and of
  // the trimmed name, and the name's key.
  struct TPlaceholder {
    std::size_t start;
    std::size_t end;
    std::size_t name_start;
    std::size_t name_size;
    TParameterKey key;
    std::size_t likely;  // the parameter the name most likely has, for TParameterIndex::Find
  };
  std::vector<TPlaceholder> placeholders_;
  // Finds the first placeholders of the line; true when they are all of them.
  bool FindPlaceholders(std::string_view working, std::vector<TPlaceholder>& found) const;
  void SubstitutePlainLine(std::string_view line, char* working);
  // The parameter's text for a field whose delimiters messages place at at_s and at_e (0-based),
  // checked and counted as every written value is.
  common::TFittedNumber FitParameter(double value, std::string_view name, std::string_view line,
                                     std::string_view raw, std::size_t at_s, std::size_t at_e);
  // Writes a new text for the parameter into the field from s to e, and keeps it if asked. The
  // field stands `shift` characters right of where the line had it before negative values
  // inside formulas were enclosed, which messages leave out.
  void WriteParameterText(std::size_t parameter, std::string_view name, std::string_view line, char* working,
                          std::size_t s, std::size_t e, bool left, std::size_t shift, bool keep);
  // Writes a negative value inside a formula, enclosed in parentheses, into the field from s to
  // e (`shift` as above); returns the length written.
  std::size_t WriteEnclosedParameterText(std::size_t parameter, std::string_view name,
                                         std::string_view line, std::string& working, std::size_t s,
                                         std::size_t e, std::size_t shift);
  // The placeholders of the lines ahead of the one substituted, found while the lines before
  // them are; whether placeholders_ already holds those of the line now substituted.
  static constexpr std::size_t kLinesAhead = 2;
  struct TFoundLine {
    std::vector<TPlaceholder> placeholders;
    bool complete = false;
  };
  std::array<TFoundLine, kLinesAhead + 1> found_lines_;
  bool placeholders_found_ = false;
  // Whether the line now substituted has all its placeholders in placeholders_, no formula
  // delimiter, and a formula delimiter that no number written can contain.
  bool plain_line_ = false;
  bool lines_in_place_ = true;
  std::size_t lines_in_place_count_ = 0;
};

}  // namespace varnock
