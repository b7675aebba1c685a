#include <algorithm>
#include <optional>

#include "common/Console.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/Text.h"
#include "varnock/FieldDigits.h"
#include "varnock/ProcessTemplateUnit.h"
#include "varnock/ToolArguments.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

// varnock --check TEMPLATE... [--pval PVAL] [--arrays ARRAYS], or the older form
// --check TEMPLATE PVAL [ARRAYS], known by the count line that begins its PVAL file.
bool TParameterProcessor::RunCheck(const std::vector<std::string>& arguments) {
  const std::optional<TToolArguments> given = TakeToolArguments(arguments, 2, {"--pval", "--arrays"});
  if (!given || given->names.empty()) {
    common::WriteConsoleLine(msg::strcheckusage);
    return false;
  }
  std::vector<std::string> templates = given->names;
  std::string pval = given->Option("--pval");
  std::string arrays = given->Option("--arrays");
  if (given->options.empty() && (templates.size() == 2 || templates.size() == 3) &&
      StartsWithCountLine(templates[1])) {
    pval = templates[1];
    if (templates.size() == 3) arrays = templates[2];
    templates.resize(1);
  }
  checking_ = true;
  if (!pval.empty()) {
    pval_display_name_ = pval;
    pval_file_name_ = common::ExpandFileName(pval);
  }
  if (!arrays.empty()) {
    arrays_display_name_ = arrays;
    arrays_file_name_ = common::ExpandFileName(arrays);
  }
  template_names_ = templates;
  CheckInputs();
  if (costly_fields_ != 0) common::WriteConsoleLine(Format(msg::strfieldscostdigits, {costly_fields_}));
  WriteParameterUses();
  WriteLongNameWarnings();
  const std::string warning = PrecisionWarning();
  if (!warning.empty()) common::WriteConsoleLine(warning);
  return problem_count_ == 0;
}

// The steps of a run, each problem reported and the next step taken where it can be. A file
// that cannot be opened ends the check as it ends a run. Each template is checked as its own
// run would check it: with the arrays of the command line, not those of the templates before.
void TParameterProcessor::CheckInputs() {
  std::vector<std::unique_ptr<common::TSimpleStreamReader>> readers;
  for (const std::string& name : template_names_) {
    if (common::ExtractFileExt(common::ExpandFileName(name)).empty()) ReportProblem(msg::strtemplatefilesmust);
    readers.push_back(std::make_unique<common::TSimpleStreamReader>(common::ExpandFileName(name)));
  }
  if (!pval_file_name_.empty()) OpenPvalFile(pval_file_name_, pval_display_name_);
  for (const std::string& name : template_names_) {
    template_file_name_ = common::ExpandFileName(name);
    const bool has_extension = !common::ExtractFileExt(template_file_name_).empty();
    output_file_name_ = has_extension ? std::string(common::RemoveFileExt(template_file_name_)) : std::string();
    CheckInputsAreNotOutput();
  }
  if (!arrays_file_name_.empty()) OpenArraysFile(arrays_file_name_, arrays_display_name_);
  try {
    ReadPvalFile();
  } catch (const std::exception& error) {
    pval_failed_ = true;
    ReportProblem(error.what());
  }
  try {
    ReadArraysFile();
  } catch (const std::exception& error) {
    ReportProblem(error.what());
  }
  const auto given_arrays = arrays_;
  const char given_array_delimiter = array_delimiter_;
  for (std::size_t i = 0; i < template_names_.size(); ++i) {
    template_display_name_ = template_names_[i];
    template_file_name_ = common::ExpandFileName(template_names_[i]);
    output_file_name_ = common::ExtractFileExt(template_file_name_).empty()
                            ? std::string()
                            : std::string(common::RemoveFileExt(template_file_name_));
    template_reader_ = std::move(readers[i]);
    parameter_uses_.SetTemplate(i);
    if (i > 0) {
      arrays_ = given_arrays;
      array_delimiter_ = given_array_delimiter;
    }
    line_number_ = 0;
    CheckTemplate();
  }
}

void TParameterProcessor::CheckInputsAreNotOutput() {
  const std::pair<std::string_view, const std::string*> inputs[] = {
      {"template", &template_file_name_}, {"PVAL file", &pval_file_name_}, {"arrays file", &arrays_file_name_}};
  for (const auto& [kind, file_name] : inputs) {
    if (file_name->empty()) continue;
    try {
      CheckNotOutput(kind, *file_name);
    } catch (const EInputIsOutput& error) {
      ReportProblem(error.what());
    }
  }
}

void TParameterProcessor::CheckTemplate() {
  try {
    ReadTemplateHeader();
    std::string_view line;
    while (template_reader_->ReadLine(line)) {
      ++line_number_;
      CheckLine(line);
    }
  } catch (const std::exception& error) {
    // The header, or a line that cannot be read: the lines after it cannot be checked.
    NoteErrorLine(std::max<std::int64_t>(template_reader_->LineNumber(), 1), template_display_name_);
    ReportProblem(error.what());
  }
}

void TParameterProcessor::CheckLine(std::string_view line) {
  line_has_problem_ = false;
  try {
    if (line.find(formula_delimiter_) != std::string_view::npos && IsDirective(line)) {
      ReadArraysDirective(line);
      return;
    }
    working_.assign(line);
    if (array_delimiter_ != ' ') SubstituteArrays(line, working_);
    if (line_has_problem_) return;
    if (parameter_delimiter_ != ' ') {
      const std::size_t problems_before = problem_count_;
      if (!CheckPlaceholders(line, working_)) {
        // Placeholders without values keep the formulas from being evaluated, not their fields
        // from being judged.
        if (problem_count_ == problems_before) JudgeUnevaluatedFormulas(working_);
        return;
      }
      SubstituteParameters(line, working_);
    }
    SubstituteFormulas(line, working_);
  } catch (const std::exception& error) {
    ReportLineProblem(error.what());
  }
}

bool TParameterProcessor::CheckPlaceholders(std::string_view line, std::string_view working) {
  const bool matched = FindAllPlaceholders(working, parameter_delimiter_, found_placeholders_);
  for (const TFoundPlaceholder& found : found_placeholders_) parameter_uses_.Note(found.name, line_number_);
  // Without the values (no PVAL file, or one that failed) a placeholder cannot be substituted,
  // nor a formula that holds it.
  bool substitutable = pval_reader_ && !pval_failed_;
  if (substitutable) {
    const auto& parameters = Parameters();
    for (const TFoundPlaceholder& found : found_placeholders_) {
      const auto parameter = parameters.find(common::UpperCase(found.name));
      if (parameter == parameters.end()) {
        ReportLineProblem(Format(msg::strnoparameternamed, {found.name}));
        substitutable = false;
        continue;
      }
      const std::size_t width = found.end - found.start + 1;
      if (common::FitNumberWithPrecision(parameter->second.Value, static_cast<int>(width)).text.size() > width) {
        const std::string_view raw = working.substr(found.start + 1, width - 2);
        ReportLineProblem(Format(msg::strnotenoughspace, {raw, line, found.start + 1, found.end + 1}));
        substitutable = false;
        continue;
      }
      JudgeField(msg::strfewerdigitsparameter, found.name, parameter->second.Value, width);
    }
  } else {
    for (const TFoundPlaceholder& found : found_placeholders_) {
      JudgeField(msg::strfewerdigitsparameter, found.name, std::nullopt, found.end - found.start + 1);
    }
  }
  if (!matched) {
    ReportLineProblem(Format(msg::strunmatcheddelimiter, {"parameter", line}));
    return false;
  }
  return substitutable || found_placeholders_.empty();
}

// A reference that fails stays as it is, so that the references after it are checked too.
std::string TParameterProcessor::CheckedArrayReferenceText(std::string_view line, std::string_view working,
                                                           std::size_t s, std::size_t e, std::size_t copied_to,
                                                           bool inside_formula) {
  try {
    return ArrayReferenceText(line, working, s, e, copied_to, inside_formula);
  } catch (const std::exception& error) {
    ReportLineProblem(error.what());
    line_has_problem_ = true;
    return std::string(working.substr(s, e - s + 1));
  }
}

void TParameterProcessor::JudgeField(std::string_view what, std::string_view name, std::optional<double> today,
                                     std::size_t width) {
  const TFieldDigits judged = JudgeFieldDigits(today, width);
  if (judged.kept >= kFieldDigitsWanted) return;
  ++costly_fields_;
  common::WriteConsoleLine(Format(msg::strfieldcostsdigits, {line_number_, template_display_name_, Format(what, {name}),
                                                             width, judged.kept, judged.near, judged.full_width}));
}

void TParameterProcessor::JudgeUnevaluatedFormulas(std::string_view working) {
  for (std::size_t s = working.find(formula_delimiter_); s != std::string_view::npos;) {
    const std::size_t e = working.find(formula_delimiter_, s + 1);
    if (e == std::string_view::npos) return;
    const TFormulaField field = FormulaField(working, s, e);
    JudgeField(msg::strfewerdigitsformula, field.formula, std::nullopt, field.width);
    s = working.find(formula_delimiter_, e + 1);
  }
}

void TParameterProcessor::ReportProblem(std::string_view message) {
  ++problem_count_;
  common::WriteConsoleLine(message);
  const std::string where = ErrorLine();
  if (!where.empty()) common::WriteConsoleLine(where);
  error_line_.reset();
}

void TParameterProcessor::ReportLineProblem(std::string_view message) {
  NoteErrorLine(static_cast<std::int64_t>(line_number_), template_display_name_);
  ReportProblem(message);
}

// The parameters the templates use, then those of the PVAL file that none of them uses.
void TParameterProcessor::WriteParameterUses() {
  const auto& uses = parameter_uses_.InOrder();
  const bool several = template_names_.size() > 1;
  std::size_t width = 0;
  std::size_t template_width = 0;
  for (const auto& use : uses) {
    width = std::max(width, use.Name.size());
    template_width = std::max(template_width, template_names_[use.FirstTemplate].size());
  }
  const bool have_values = pval_reader_ != nullptr;
  if (several) {
    common::WriteConsoleLine(Format(have_values ? msg::strparametersusedbyall : msg::strparametersneededbyall,
                                    {template_names_.size(), uses.size()}));
  } else {
    common::WriteConsoleLine(Format(have_values ? msg::strparametersused : msg::strparametersneeded,
                                    {template_names_[0], uses.size()}));
  }
  for (const auto& use : uses) {
    const std::string first =
        several ? common::PadRight(template_names_[use.FirstTemplate], template_width) + "  " : std::string();
    common::WriteConsoleLine(Format("  %0:s  %1:d  %2:s%3:d", {common::PadRight(use.Name, width), use.Placeholders,
                                                                first, use.FirstLine}));
  }
  if (!have_values) return;
  std::vector<std::string> unused;
  for (const auto& [key, parameter] : Parameters()) {
    if (!parameter_uses_.Uses(key)) unused.push_back(parameter.Name);
  }
  std::sort(unused.begin(), unused.end());
  if (several) {
    common::WriteConsoleLine(
        Format(msg::strparametersunusedbyall, {pval_display_name_, template_names_.size(), unused.size()}));
  } else {
    common::WriteConsoleLine(Format(msg::strparametersunused, {pval_display_name_, template_names_[0], unused.size()}));
  }
  for (const std::string& name : unused) common::WriteConsoleLine("  " + name);
}

// The classic parameter-estimation program takes parameter names of 12 characters at most.
void TParameterProcessor::WriteLongNameWarnings() const {
  constexpr std::size_t kLongestClassicName = 12;
  for (const auto& use : parameter_uses_.InOrder()) {
    if (use.Name.size() <= kLongestClassicName) continue;
    common::WriteConsoleLine(
        Format(msg::strlongparametername, {use.Name, use.FirstLine, template_names_[use.FirstTemplate]}));
  }
}

}  // namespace varnock
