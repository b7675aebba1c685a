#include <algorithm>
#include <span>

#include "common/Console.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/Text.h"
#include "varnock/ProcessTemplateUnit.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

// varnock --check TEMPLATE [PVAL [ARRAYS]]
bool TParameterProcessor::RunCheck(const std::vector<std::string>& arguments) {
  if (!TakeFileNamesAfterOption(arguments, msg::strcheckusage)) return false;
  checking_ = true;
  CheckInputs();
  WriteParameterUses();
  const std::string warning = PrecisionWarning();
  if (!warning.empty()) common::WriteConsoleLine(warning);
  return problem_count_ == 0;
}

// The steps of a run, each problem reported and the next step taken where it can be. A file
// that cannot be opened ends the check as it ends a run.
void TParameterProcessor::CheckInputs() {
  if (common::ExtractFileExt(template_file_name_).empty()) {
    ReportProblem(msg::strtemplatefilesmust);
  } else {
    output_file_name_ = common::RemoveFileExt(template_file_name_);
  }
  template_reader_ = std::make_unique<common::TSimpleStreamReader>(template_file_name_);
  if (!pval_file_name_.empty()) OpenPvalFile(pval_file_name_, pval_display_name_);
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
  CheckTemplate();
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
      if (!CheckPlaceholders(line, working_)) return;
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
      }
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

// The parameters the template uses, then those of the PVAL file that it does not use.
void TParameterProcessor::WriteParameterUses() {
  const auto& uses = parameter_uses_.InOrder();
  std::size_t width = 0;
  for (const auto& use : uses) width = std::max(width, use.Name.size());
  const bool have_values = pval_reader_ != nullptr;
  common::WriteConsoleLine(
      Format(have_values ? msg::strparametersused : msg::strparametersneeded, {template_display_name_, uses.size()}));
  for (const auto& use : uses) {
    common::WriteConsoleLine(Format("  %0:s  %1:d  %2:d", {common::PadRight(use.Name, width), use.Placeholders,
                                                           use.FirstLine}));
  }
  if (!have_values) return;
  std::vector<std::string> unused;
  for (const auto& [key, parameter] : Parameters()) {
    if (!parameter_uses_.Uses(key)) unused.push_back(parameter.Name);
  }
  std::sort(unused.begin(), unused.end());
  common::WriteConsoleLine(Format(msg::strparametersunused, {pval_display_name_, template_display_name_, unused.size()}));
  for (const std::string& name : unused) common::WriteConsoleLine("  " + name);
}

}  // namespace varnock
