#include <algorithm>
#include <optional>

#include "common/Console.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/ParameterDataRow.h"
#include "common/Platform.h"
#include "common/PvalTemplateFile.h"
#include "common/SimpleTextWriter.h"
#include "common/Text.h"
#include "varnock/ProcessTemplateUnit.h"
#include "varnock/ToolArguments.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

// The parameter-estimation program writes a value at full double precision in 23 characters.
constexpr std::size_t kPvalPlaceholderWidth = 23;
// Its delimiter in the PVAL template, which has nothing to do with the template's own.
constexpr std::string_view kPvalDelimiter = "~";

}  // namespace

// varnock --pval-template TEMPLATE... [-o OUTPUT] [--pval PVAL], or the older form
// --pval-template TEMPLATE OUTPUT, known by an OUTPUT that does not exist or is a PVAL template.
bool TParameterProcessor::RunPvalTemplate(const std::vector<std::string>& arguments) {
  const std::optional<TToolArguments> given = TakeToolArguments(arguments, 2, {"-o", "--pval"});
  if (!given || given->names.empty()) {
    common::WriteConsoleLine(msg::strpvaltemplateusage);
    return false;
  }
  std::vector<std::string> templates = given->names;
  std::string output = given->Option("-o");
  const std::string pval = given->Option("--pval");
  if (output.empty() && templates.size() == 2 &&
      (!common::FileExists(templates[1]) || common::ReadPvalTemplate(templates[1]))) {
    output = templates[1];
    templates.resize(1);
  }
  template_names_ = templates;
  std::vector<std::unique_ptr<common::TSimpleStreamReader>> readers;
  for (const std::string& name : templates) {
    readers.push_back(std::make_unique<common::TSimpleStreamReader>(common::ExpandFileName(name)));
  }
  if (!pval.empty()) OpenPvalFile(common::ExpandFileName(pval), pval);
  output = PvalTemplateOutput(templates, output);
  output_file_name_ = common::ExpandFileName(output);
  for (const std::string& name : templates) CheckNotOutput("template", common::ExpandFileName(name));
  if (!pval.empty()) CheckNotOutput("PVAL file", pval_file_name_);
  if (common::FileExists(output_file_name_) && !common::ReadPvalTemplate(output_file_name_)) {
    throw EOutputNotPvalTemplate(Format(msg::strnotapvaltemplate, output));
  }
  ReadPvalFile();
  for (std::size_t i = 0; i < templates.size(); ++i) {
    TakeTemplate(templates[i]);
    template_reader_ = std::move(readers[i]);
    substituter_.SetTemplateIndex(i);
    substituter_.NoteParameterUses(*template_reader_);
  }
  // Every parameter needs its value before anything is written.
  if (pval_.IsOpen()) {
    for (const auto& use : substituter_.Uses().InOrder()) {
      if (Parameters().count(common::UpperCase(use.Name)) != 0) continue;
      errors_.Note(static_cast<std::int64_t>(use.FirstLine), templates[use.FirstTemplate]);
      throw EBadParamName(Format(msg::strnoparameternamed, use.Name));
    }
  }
  WritePvalTemplate(output_file_name_);
  if (pval_.IsOpen()) WriteParameterRows();
  return true;
}

// One template's PVAL template takes the template's name, several share model.pval.tpl in the
// current folder.
std::string TParameterProcessor::PvalTemplateOutput(const std::vector<std::string>& templates,
                                                    const std::string& named) const {
  if (!named.empty()) return named;
  if (templates.size() > 1) return "model.pval.tpl";
  return std::string(common::RemoveFileExt(templates[0])) + ".pval.tpl";
}

// The header, the count and one line per parameter: its name, then a placeholder of the name.
void TParameterProcessor::WritePvalTemplate(const std::string& file_name) const {
  const auto& uses = substituter_.Uses().InOrder();
  common::TSimpleStreamWriter writer(file_name);
  writer.WriteLine("ptf " + std::string(kPvalDelimiter));
  writer.WriteLine(std::to_string(uses.size()));
  const std::string delimiter(kPvalDelimiter);
  for (const auto& use : uses) {
    const std::string placeholder =
        delimiter + " " + common::PadRight(use.Name, kPvalPlaceholderWidth - 4) + " " + delimiter;
    writer.WriteLine(use.Name + " " + placeholder);
  }
  writer.Close();
}

// The parameter data rows alone on standard output, where the messages are not.
void TParameterProcessor::WriteParameterRows() {
  for (const auto& use : substituter_.Uses().InOrder()) {
    common::WriteStandardOutputLine(
        common::ParameterDataRow(use.Name, Parameters().at(common::UpperCase(use.Name)).Value));
  }
  if (!common::FinishStandardOutput()) throw EVarnockError(std::string(msg::strrowsnotwritten));
}

}  // namespace varnock
