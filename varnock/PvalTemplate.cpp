#include <algorithm>
#include <charconv>

#include "common/Console.h"
#include "common/FitNumber.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/SimpleTextWriter.h"
#include "common/Text.h"
#include "varnock/ProcessTemplateUnit.h"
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

// varnock --pval-template TEMPLATE [OUTPUT] [--pval PVAL]
bool TParameterProcessor::RunPvalTemplate(const std::vector<std::string>& arguments) {
  std::vector<std::string> names;
  std::string pval;
  for (std::size_t i = 2; i < arguments.size(); ++i) {
    if (arguments[i] != "--pval") {
      names.push_back(arguments[i]);
      continue;
    }
    if (i + 1 == arguments.size() || !pval.empty()) names.clear();
    if (i + 1 == arguments.size()) break;
    pval = arguments[++i];
  }
  if (names.empty() || names.size() > 2) {
    common::WriteConsoleLine(msg::strpvaltemplateusage);
    return false;
  }
  template_display_name_ = names[0];
  template_file_name_ = common::ExpandFileName(names[0]);
  const std::string output = names.size() == 2 ? names[1] : std::string(common::RemoveFileExt(names[0])) + ".pval.tpl";
  template_reader_ = std::make_unique<common::TSimpleStreamReader>(template_file_name_);
  if (!pval.empty()) OpenPvalFile(common::ExpandFileName(pval), pval);
  output_file_name_ = common::ExpandFileName(output);
  CheckNotOutput("template", template_file_name_);
  if (!pval.empty()) CheckNotOutput("PVAL file", pval_file_name_);
  ReadPvalFile();
  FindParameterUses();
  // Every parameter needs its value before anything is written.
  if (pval_reader_) {
    for (const auto& use : parameter_uses_.InOrder()) {
      if (Parameters().count(common::UpperCase(use.Name)) != 0) continue;
      NoteErrorLine(static_cast<std::int64_t>(use.FirstLine), template_display_name_);
      throw EBadParamName(Format(msg::strnoparameternamed, {use.Name}));
    }
  }
  WritePvalTemplate(output_file_name_);
  if (pval_reader_) WriteParameterRows();
  return true;
}

// The placeholders of the template's lines as they stand; directives name no parameter.
void TParameterProcessor::FindParameterUses() {
  try {
    ReadTemplateHeader();
    if (parameter_delimiter_ == ' ') return;
    std::string_view line;
    while (template_reader_->ReadLine(line)) {
      ++line_number_;
      if (line.find(formula_delimiter_) != std::string_view::npos && IsDirective(line)) continue;
      if (!FindAllPlaceholders(line, parameter_delimiter_, found_placeholders_)) {
        throw EUnmatchedDelimiter(Format(msg::strunmatcheddelimiter, {"parameter", line}));
      }
      for (const TFoundPlaceholder& found : found_placeholders_) parameter_uses_.Note(found.name, line_number_);
    }
  } catch (...) {
    NoteErrorLine(std::max<std::int64_t>(template_reader_->LineNumber(), 1), template_display_name_);
    throw;
  }
}

// The header, the count and one line per parameter: its name, then a placeholder of the name.
void TParameterProcessor::WritePvalTemplate(const std::string& file_name) const {
  const auto& uses = parameter_uses_.InOrder();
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

// The parameter data rows: each name with its value, in the shortest text that reads back as it.
void TParameterProcessor::WriteParameterRows() {
  for (const auto& use : parameter_uses_.InOrder()) {
    const double value = Parameters().at(common::UpperCase(use.Name)).Value;
    char text[32];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    common::WriteConsoleLine(use.Name + " " + std::string(text, static_cast<std::size_t>(end - text)));
  }
}

}  // namespace varnock
