/*
 * Checks a template line by line, reporting what is wrong and going on where a run would stop.
 * CheckTemplate reads the header, which sets the delimiters, and passes each following line to
 * CheckLine, which resolves arrays, then parameters, then formulas in one working copy, as a run
 * does. The helpers share check_, which holds the counts, the parameter uses and a flag for the
 * line at hand. Problems go through ReportProblem, while JudgeField counts fields that are merely
 * too narrow for good precision. NoteParameterUses gathers uses alone and throws at the first
 * error.
 */
#include <algorithm>
#include <optional>

#include "common/Console.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Text.h"
#include "varnock/FieldDigits.h"
#include "varnock/TemplateSubstituter.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

void TTemplateSubstituter::CheckTemplate(common::TSimpleStreamReader& reader) {
  try {
    ReadTemplateHeader(reader);
    std::string_view line;
    while (reader.ReadLine(line)) {
      // ReadTemplateHeader leaves place_.line at the last header line: after a parameter line and
      // a formula line it is 2, so the first line checked is 3.
      ++place_.line;
      CheckLine(line);
    }
  } catch (const std::exception& error) {
    // The header, or a line that cannot be read: the lines after it cannot be checked.
    errors_.Note(std::max<std::int64_t>(reader.LineNumber(), 1), place_.file);
    // CheckLine handles the exceptions of its own line, so the place is taken from the reader
    // here, and is at least 1 when no line was counted.
    ReportProblem(error.what());
  }
}

// The steps depend on each other: an array reference may yield text that holds placeholders, and
// formulas can be evaluated only once their parameters are numbers. The original line is kept
// beside the working copy for the messages.
void TTemplateSubstituter::CheckLine(std::string_view line) {
  check_.line_has_problem = false;
  std::string& working = buffers_.working;
  try {
    if (line.find(formula_delimiter_) != std::string_view::npos && IsDirective(line)) {
      arrays_.ReadDirective(line);
      return;
    }
    working.assign(line);
    if (arrays_.Arrays().delimiter != ' ') SubstituteArrays(line, working);
    // Set when an array reference failed and was left in the text. Later steps would judge that
    // leftover text, so the line ends here.
    if (check_.line_has_problem) return;
    if (parameter_delimiter_ != ' ') {
      // Tells the two reasons for a false result apart: an unchanged count means that only the
      // values are missing, a higher one that a placeholder of this line was reported.
      const std::size_t problems_before = check_.problems;
      if (!CheckPlaceholders(line, working)) {
        // Placeholders without values keep the formulas from being evaluated, not their fields
        // from being judged.
        if (check_.problems == problems_before) JudgeUnevaluatedFormulas(working);
        return;
      }
      SubstituteParameters(line, working);
    }
    // During a check a formula that fails is reported there and its field left blank. An unmatched
    // formula delimiter still throws, and is reported below.
    SubstituteFormulas(line, working);
  } catch (const std::exception& error) {
    ReportLineProblem(error.what());
  }
}

// Returns whether the line can go on to substitution. The loops run through all placeholders found
// instead of stopping at the first bad one, and uses are noted before the lookup, so names missing
// from the PVAL file are listed as well.
bool TTemplateSubstituter::CheckPlaceholders(std::string_view line, std::string_view working) {
  std::vector<TPlaceholder>& found = ahead_.current.placeholders;
  const bool matched = FindPlaceholders(working, parameter_delimiter_, found) ==
                       TPlaceholdersEnd::kLineEnd;
  for (const TPlaceholder& placeholder : found) check_.uses.Note(placeholder.Name(working), place_.line);
  // Without the values (no PVAL file, or one that failed) a placeholder cannot be substituted,
  // nor a formula that holds it.
  bool substitutable = pval_.IsOpen() && !check_.pval_failed;
  if (substitutable) {
    const auto& parameters = pval_.Parameters();
    for (const TPlaceholder& placeholder : found) {
      const std::string_view name = placeholder.Name(working);
      // The table is keyed by upper-case names, so "Rate" and "RATE" are one parameter.
      const auto parameter = parameters.find(common::UpperCase(name));
      if (parameter == parameters.end()) {
        ReportLineProblem(Format(msg::strnoparameternamed, name));
        substitutable = false;
        continue;
      }
      const std::size_t width = placeholder.Width();
      // The width counts both delimiters, since the number replaces them too. A placeholder from
      // index 4 to 9 has width 6 and 4 characters between its delimiters, and is reported as
      // columns 5 to 10. A fitted text longer than the width means that the number cannot be
      // shortened enough.
      if (common::FitNumberWithPrecision(parameter->second.Value, static_cast<int>(width)).text.size() > width) {
        const std::string_view raw = working.substr(placeholder.start + 1, width - 2);
        ReportLineProblem(Format(msg::strnotenoughspace, raw, line, placeholder.start + 1, placeholder.end + 1));
        substitutable = false;
        continue;
      }
      JudgeField(msg::strfewerdigitsparameter, name, parameter->second.Value, width);
    }
  } else {
    for (const TPlaceholder& placeholder : found) {
      JudgeField(msg::strfewerdigitsparameter, placeholder.Name(working), std::nullopt, placeholder.Width());
    }
  }
  // Tested last, so that the placeholders before the stray delimiter have been checked already.
  if (!matched) {
    ReportLineProblem(Format(msg::strunmatcheddelimiter, "parameter", line));
    return false;
  }
  // A line without placeholders goes on to its formulas even when there are no values.
  return substitutable || found.empty();
}

// A reference that fails stays as it is, so that the references after it are checked too.
std::string TTemplateSubstituter::CheckedArrayReferenceText(std::string_view line, std::string_view working,
                                                            std::size_t s, std::size_t e, std::size_t copied_to,
                                                            bool inside_formula) {
  try {
    return ArrayReferenceText(line, working, s, e, copied_to, inside_formula);
  } catch (const std::exception& error) {
    ReportLineProblem(error.what());
    check_.line_has_problem = true;
    // Both delimiters belong to the reference: from 3 to 8 it is 6 characters, returned unchanged.
    return std::string(working.substr(s, e - s + 1));
  }
}

// Without a value for today the field is judged by its width alone. The count kept here is
// separate from the problems, so a narrow field does not fail the check.
void TTemplateSubstituter::JudgeField(const TFieldText& what, std::string_view name, std::optional<double> today,
                                      std::size_t width) {
  const TFieldDigits judged = JudgeFieldDigits(today, width);
  if (judged.kept >= kFieldDigitsWanted) return;
  ++check_.costly_fields;
  common::WriteConsoleLine(
      Format(msg::strfieldcostsdigits, place_.line, place_.file, Format(what, name),
             common::CountOf(static_cast<std::int64_t>(width), "character", "characters"),
             common::CountOf(static_cast<std::int64_t>(judged.kept), "significant digit", "significant digits"),
             judged.near, judged.full_width));
}

void TTemplateSubstituter::JudgeUnevaluatedFormulas(std::string_view working) {
  for (std::size_t s = working.find(formula_delimiter_); s != std::string_view::npos;) {
    const std::size_t e = working.find(formula_delimiter_, s + 1);
    if (e == std::string_view::npos) return;
    // The width runs from the opening delimiter to the first character of the formula, not to the
    // closing one: "~   a+b~" is a field of 4.
    const TFormulaField field = FormulaField(working, s, e);
    JudgeField(msg::strfewerdigitsformula, field.formula, std::nullopt, field.width);
    // Starts after the closing delimiter, which would otherwise be taken as the opening one of the
    // next formula.
    s = working.find(formula_delimiter_, e + 1);
  }
}

void TTemplateSubstituter::ReportProblem(std::string_view message) {
  ++check_.problems;
  common::WriteConsoleLine(message);
  const std::string where = errors_.Text();
  if (!where.empty()) common::WriteConsoleLine(where);
  // Cleared once written, so that the next problem does not carry this one's place.
  errors_.Reset();
}

// The place must be noted first, because ReportProblem writes it and then clears it.
void TTemplateSubstituter::ReportLineProblem(std::string_view message) {
  errors_.Note(static_cast<std::int64_t>(place_.line), place_.file);
  ReportProblem(message);
}

// The placeholders of the template's lines as they stand; directives name no parameter.
void TTemplateSubstituter::NoteParameterUses(common::TSimpleStreamReader& reader) {
  try {
    ReadTemplateHeader(reader);
    if (parameter_delimiter_ == ' ') return;
    std::vector<TPlaceholder>& found = ahead_.current.placeholders;
    std::string_view line;
    while (reader.ReadLine(line)) {
      ++place_.line;
      // Comes after the line count is raised, so skipped directives still count and later uses
      // keep their true line numbers.
      if (line.find(formula_delimiter_) != std::string_view::npos && IsDirective(line)) continue;
      if (FindPlaceholders(line, parameter_delimiter_, found) !=
          TPlaceholdersEnd::kLineEnd) {
        throw EUnmatchedDelimiter(Format(msg::strunmatcheddelimiter, "parameter", line));
      }
      for (const TPlaceholder& placeholder : found) check_.uses.Note(placeholder.Name(line), place_.line);
    }
  } catch (...) {
    errors_.Note(std::max<std::int64_t>(reader.LineNumber(), 1), place_.file);
    throw;
  }
}

}  // namespace varnock
