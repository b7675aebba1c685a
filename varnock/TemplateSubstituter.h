#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/SimpleStreamReader.h"
#include "common/SimpleTextWriter.h"
#include "varnock/ArraysReader.h"
#include "varnock/ErrorPlace.h"
#include "varnock/FieldWriter.h"
#include "varnock/FormulaEvaluator.h"
#include "varnock/ParameterUses.h"
#include "varnock/PlaceholderFinder.h"
#include "varnock/PrecisionNotes.h"
#include "varnock/PvalReader.h"

namespace varnock {

/// Substitutes the lines of a template: its parameters from the PVAL reader, its array
/// references from the arrays reader (whose directives it follows), then its formulas. A check
/// takes the same steps, writes nothing and reports every problem with the line it arose in.
class TTemplateSubstituter {
 public:
  TTemplateSubstituter(TPvalReader& pval, TArraysReader& arrays, TErrorPlace& errors);

  /// The template whose lines follow, as messages name it; its lines are counted from 0 again.
  void SetTemplate(std::string_view display_name);
  /// Sets the delimiters, as the template header does.
  void SetDelimiters(char parameter, char formula) {
    parameter_delimiter_ = parameter;
    formula_delimiter_ = formula;
  }

  /// Reads the template header, then substitutes and writes every body line.
  void ProcessTemplate(common::TSimpleStreamReader& reader, common::TSimpleStreamWriter& writer);
  /// Substitutes one template line (not a directive) into `output`.
  void ProcessLine(std::string_view line, std::string& output);
  /// The values written with fewer digits than they need.
  const TPrecisionNotes& Precision() const { return precision_; }

  /// From now on every problem is reported and the next step taken where it can be.
  void StartCheck() { check_.checking = true; }
  /// The PVAL file could not be read: placeholders have no values to be checked with.
  void SetPvalFailed() { check_.pval_failed = true; }
  /// Checks every line of the template, noting the parameters it uses.
  void CheckTemplate(common::TSimpleStreamReader& reader);
  /// Notes the parameters of the template's lines as they stand, without substituting them.
  void NoteParameterUses(common::TSimpleStreamReader& reader);
  /// Writes a problem and the line it arose in.
  void ReportProblem(std::string_view message);
  /// The template whose placeholders are noted from now on, counted from 0.
  void SetTemplateIndex(std::size_t index) { check_.uses.SetTemplate(index); }
  const TParameterUses& Uses() const { return check_.uses; }
  std::size_t Problems() const { return check_.problems; }
  std::size_t CostlyFields() const { return check_.costly_fields; }

  /// Whether a line of placeholders only is substituted where it is written, its names found
  /// two lines ahead (on by default); off, every line takes the general way.
  void SetLinesInPlace(bool in_place) { ahead_.in_place = in_place; }
  /// The lines substituted where they were written so far.
  std::size_t LinesSubstitutedInPlace() const { return ahead_.in_place_count; }

 private:
  void ReadTemplateHeader(common::TSimpleStreamReader& reader);
  void ProcessTemplateLines(common::TSimpleStreamReader& reader, common::TSimpleStreamWriter& writer);
  // Processes the lines of a batch one after the other.
  void ProcessLines(const std::vector<std::string_view>& lines, common::TSimpleStreamWriter& writer);
  bool ReadTemplateLines(common::TSimpleStreamReader& reader, std::vector<std::string_view>& lines);
  bool IsDirective(std::string_view line) const;
  void SubstituteArrays(std::string_view line, std::string& working);
  std::string ArrayReferenceText(std::string_view line, std::string_view working, std::size_t s, std::size_t e,
                                 std::size_t copied_to, bool inside_formula);
  void SubstituteParameters(std::string_view line, std::string& working);
  void SubstitutePlainLine(std::string_view line, char* working);
  void SubstituteFormulas(std::string_view line, std::string& working);
  // The formula between the delimiters at s and e of the working line, trimmed, and the width of
  // its field: the opening delimiter and the blanks before the formula.
  struct TFormulaField {
    std::string_view formula;
    std::size_t width;
  };
  static TFormulaField FormulaField(std::string_view working, std::size_t s, std::size_t e);
  // Whether a negative value inside a formula is enclosed in parentheses: not where they are
  // the formula delimiter, which they would end the formula at.
  bool EnclosesNegativeValues() const { return formula_delimiter_ != '(' && formula_delimiter_ != ')'; }

  // The check of a line: a line's problems keep the later steps of that line from running.
  void CheckLine(std::string_view line);
  // Notes the placeholders of the line and reports what keeps them from being substituted;
  // true when they can be.
  bool CheckPlaceholders(std::string_view line, std::string_view working);
  std::string CheckedArrayReferenceText(std::string_view line, std::string_view working, std::size_t s,
                                        std::size_t e, std::size_t copied_to, bool inside_formula);
  // For a problem of the template line being checked: that line.
  void ReportLineProblem(std::string_view message);
  // Warns of a field of the line checked that keeps too few digits of the values the
  // parameter-estimation program will try near `today` (unknown without the values of a PVAL
  // file). `what` names the field as the precision warning does, filled with `name`.
  void JudgeField(const TFieldText& what, std::string_view name, std::optional<double> today, std::size_t width);
  // Judges the formula fields of a line whose placeholders have no values, without evaluating them.
  void JudgeUnevaluatedFormulas(std::string_view working);

  TPvalReader& pval_;
  TArraysReader& arrays_;
  TErrorPlace& errors_;
  std::unique_ptr<FormulaEvaluator> parser_;
  char parameter_delimiter_ = ' ';
  char formula_delimiter_ = ' ';
  TTemplatePlace place_;
  TPrecisionNotes precision_;
  TFieldWriter fields_;

  // What a check has found: whether this is one; whether the template line checked has had a
  // problem; whether the PVAL file failed; the problems reported; the fields warned of for
  // the digits they can cost; the parameters used.
  struct TCheck {
    bool checking = false;
    bool line_has_problem = false;
    bool pval_failed = false;
    std::size_t problems = 0;
    std::size_t costly_fields = 0;
    TParameterUses uses;
  };
  TCheck check_;

  // Reused between lines so that the line loop allocates nothing once warm.
  struct TBuffers {
    std::string working;
    std::string scratch;
    std::string key;
    std::vector<std::string> values;
  };
  TBuffers buffers_;

  // The placeholders of the lines ahead of the one substituted, found while the lines before
  // them are: at most kMost of a line, and where the search stopped.
  static constexpr std::size_t kLinesAhead = 2;
  static constexpr std::size_t kMost = 64;
  struct TFoundLine {
    std::vector<TPlaceholder> placeholders;
    TPlaceholdersEnd end = TPlaceholdersEnd::kLineEnd;
  };
  struct TAhead {
    std::array<TFoundLine, kLinesAhead + 1> lines;
    // The first placeholders of the line being substituted, and where their search stopped.
    TFoundLine current;
    // Whether `current` already holds those of the line now substituted.
    bool found = false;
    // Whether the line now substituted has all its placeholders in `current`, no formula
    // delimiter, and a formula delimiter that no number written can contain.
    bool plain = false;
    bool in_place = true;
    std::size_t in_place_count = 0;
  };
  TAhead ahead_;
};

}  // namespace varnock
