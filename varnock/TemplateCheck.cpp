/*
 * Checks templates against their PVAL and arrays files and reports on the console. RunCheck sorts
 * the command line into member fields, CheckInputs opens and reads the inputs through them and
 * passes each template to substituter_, and the report writers then print what substituter_
 * gathered. The use lists are complete only once CheckInputs has returned, so the report comes
 * after it. Uses refer to a template by its index in template_names_, which must therefore stay as
 * it was during the check. The outcome rests on the problem count of substituter_ alone.
 */
#include <algorithm>
#include <optional>

#include "common/Console.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/Text.h"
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
  // The older form is considered only without options and with two or three names. For "a.tpl
  // b.pval c.dat", where b.pval begins with a count line, a.tpl stays the one template, b.pval
  // becomes the PVAL file and c.dat the arrays file. Without that count line the three names are
  // three templates.
  if (given->options.empty() && (templates.size() == 2 || templates.size() == 3) &&
      StartsWithCountLine(templates[1])) {
    pval = templates[1];
    if (templates.size() == 3) arrays = templates[2];
    // Shortened last, since the names after the first are read from the same vector just above.
    templates.resize(1);
  }
  substituter_.StartCheck();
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
  const std::size_t costly_fields = substituter_.CostlyFields();
  if (costly_fields == 1) common::WriteConsoleLine(msg::strfieldcostsdigitsone);
  if (costly_fields > 1) common::WriteConsoleLine(Format(msg::strfieldscostdigits, costly_fields));
  WriteParameterUses();
  WriteLongNameWarnings();
  const std::string warning = PrecisionWarning();
  if (!warning.empty()) common::WriteConsoleLine(warning);
  // Costly fields, long names and lost precision are written as warnings but add no problem, so a
  // check with only those still returns true.
  return substituter_.Problems() == 0;
}

// The steps of a run, each problem reported and the next step taken where it can be. A file
// that cannot be opened ends the check as it ends a run. Each template is checked as its own
// run would check it: with the arrays of the command line, not those of the templates before.
void TParameterProcessor::CheckInputs() {
  // Reader i belongs to template_names_[i]. The templates are opened here, before anything is
  // read, and each reader is moved out when its template's turn comes below.
  std::vector<std::unique_ptr<common::TSimpleStreamReader>> readers;
  for (const std::string& name : template_names_) {
    if (common::ExtractFileExt(common::ExpandFileName(name)).empty()) substituter_.ReportProblem(msg::strtemplatefilesmust);
    readers.push_back(std::make_unique<common::TSimpleStreamReader>(common::ExpandFileName(name)));
  }
  if (!pval_file_name_.empty()) OpenPvalFile(pval_file_name_, pval_display_name_);
  // The member names are set anew for each template because CheckInputsAreNotOutput takes its
  // template name from them and the output name changes with the template. A template without an
  // extension has no output name, which is left empty here and was reported as a problem above.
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
    // Marks the values as unusable, so that CheckPlaceholders treats the placeholders as having no
    // value instead of looking them up in a table that was read in part.
    substituter_.SetPvalFailed();
    substituter_.ReportProblem(error.what());
  }
  try {
    ReadArraysFile();
  } catch (const std::exception& error) {
    substituter_.ReportProblem(error.what());
  }
  // A copy taken after the arrays file is read and before a template is checked. Directives in a
  // template go to the same arrays_, so the copy is put back before the second template and those
  // after it; the first needs no restoring.
  const TArrays given_arrays = arrays_.Arrays();
  for (std::size_t i = 0; i < template_names_.size(); ++i) {
    TakeTemplate(template_names_[i]);
    output_file_name_ = common::ExtractFileExt(template_file_name_).empty()
                            ? std::string()
                            : std::string(common::RemoveFileExt(template_file_name_));
    template_reader_ = std::move(readers[i]);
    substituter_.SetTemplateIndex(i);
    if (i > 0) arrays_.Restore(given_arrays);
    substituter_.CheckTemplate(*template_reader_);
  }
}

// A file name that was not given is empty and is skipped. The exception is caught inside the loop,
// so a clash of the template does not hide one of the PVAL or arrays file; exceptions of other
// types pass through to the caller.
void TParameterProcessor::CheckInputsAreNotOutput() {
  const std::pair<std::string_view, const std::string*> inputs[] = {
      {"template", &template_file_name_}, {"PVAL file", &pval_file_name_}, {"arrays file", &arrays_file_name_}};
  for (const auto& [kind, file_name] : inputs) {
    if (file_name->empty()) continue;
    try {
      CheckNotOutput(kind, *file_name);
    } catch (const EInputIsOutput& error) {
      substituter_.ReportProblem(error.what());
    }
  }
}

// The parameters the templates use, then those of the PVAL file that none of them uses.
void TParameterProcessor::WriteParameterUses() {
  const auto& uses = substituter_.Uses().InOrder();
  const bool several = template_names_.size() > 1;
  std::size_t width = 0;
  std::size_t template_width = 0;
  // Column widths need the longest names, so the uses are walked once to measure and again to
  // write.
  for (const auto& use : uses) {
    width = std::max(width, use.Name.size());
    template_width = std::max(template_width, template_names_[use.FirstTemplate].size());
  }
  const bool have_values = pval_.IsOpen();
  if (several) {
    common::WriteConsoleLine(common::FormatEither(have_values, msg::strparametersusedbyall,
                                                  msg::strparametersneededbyall, template_names_.size(), uses.size()));
  } else {
    common::WriteConsoleLine(common::FormatEither(have_values, msg::strparametersused, msg::strparametersneeded,
                                                  template_names_[0], uses.size()));
  }
  for (const auto& use : uses) {
    const std::string first =
        several ? common::PadRight(template_names_[use.FirstTemplate], template_width) + "  " : std::string();
    common::WriteConsoleLine(
        Format("  %0:s  %1:d  %2:s%3:d", common::PadRight(use.Name, width), use.Placeholders, first, use.FirstLine));
  }
  if (!have_values) return;
  std::vector<std::string> unused;
  for (const auto& [key, parameter] : Parameters()) {
    if (!substituter_.Uses().Uses(key)) unused.push_back(parameter.Name);
  }
  // Sorted by character code, so the list does not depend on the order of the parameter table;
  // capitals come before small letters.
  std::sort(unused.begin(), unused.end());
  if (several) {
    common::WriteConsoleLine(
        Format(msg::strparametersunusedbyall, pval_.DisplayName(), template_names_.size(), unused.size()));
  } else {
    common::WriteConsoleLine(Format(msg::strparametersunused, pval_.DisplayName(), template_names_[0], unused.size()));
  }
  for (const std::string& name : unused) common::WriteConsoleLine("  " + name);
}

// The classic parameter-estimation program takes parameter names of 12 characters at most.
void TParameterProcessor::WriteLongNameWarnings() const {
  constexpr std::size_t kLongestClassicName = 12;
  for (const auto& use : substituter_.Uses().InOrder()) {
    // A name of 12 characters passes and one of 13 is warned of, once, at its first use. Only
    // names used in templates are looked at, not the unused ones of the PVAL file.
    if (use.Name.size() <= kLongestClassicName) continue;
    common::WriteConsoleLine(
        Format(msg::strlongparametername, use.Name, use.FirstLine, template_names_[use.FirstTemplate]));
  }
}

}  // namespace varnock
