#include "varnock/ProcessTemplateUnit.h"

#include <span>

#include "common/Console.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/ReleaseNotice.h"
#include "varnock/VarnockErrors.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

using common::Format;
namespace msg = messages;

namespace {

constexpr std::string_view kUsageLines[] = {
    "Usage",
    "  Varnock <template file name>",
    "  Varnock <template file name> <PVAL file name>",
    "  Varnock <template file name> <PVAL file name> <Arrays file name>",
    "A PVAL file is not required if formulas do not require parameter value substitution.",
    "An Arrays file is not required if formulas do not require array value substitution.",
    "File names that include white space must be enclosed in quotation marks",
};

// One line for every option, written after the usage lines: an option is added here.
constexpr std::string_view kOptionLines[] = {
    "  Varnock --check <template file name>... [--pval <PVAL file name>] [--arrays <Arrays file name>]: "
    "checks the templates and their files and writes no model input file",
    "  Varnock --pval-template <template file name>... [-o <output file name>] [--pval <PVAL file name>]: "
    "writes one template of a PVAL file for the parameters of the templates (with --pval, their parameter "
    "data rows on standard output)",
    "  Varnock --strict <template file name> [<PVAL file name> [<Arrays file name>]]: runs as without it, "
    "but a value written with fewer digits than it needs is an error",
    "  Varnock -v, --version: writes the version line",
};

void WriteUsage() {
  for (std::string_view line : kUsageLines) common::WriteConsoleLine(line);
  for (std::string_view line : kOptionLines) common::WriteConsoleLine(line);
}

}  // namespace

TParameterProcessor::TParameterProcessor()
    : pval_(errors_),
      arrays_(errors_, [this](std::string_view kind, const std::string& file_name) { CheckNotOutput(kind, file_name); }),
      substituter_(pval_, arrays_, errors_) {
  common::WriteReleaseNotice();
}

TParameterProcessor::~TParameterProcessor() = default;

bool TParameterProcessor::Run(const std::vector<std::string>& arguments) {
  const std::size_t count = arguments.size() - 1;
  if (count == 0) {
    // Nothing named, as when a script passes an empty variable: the usage, and a failed run.
    WriteUsage();
    return false;
  }
  const std::string& first = arguments[1];
  if (count <= 3 && (first == "?" || first == "-h" || first == "--help")) {
    WriteUsage();
    return true;
  }
  if (count <= 3 && (first == "-v" || first == "--version")) {
    common::WriteConsoleLine(Format(msg::strversion, common::ProgramVersion()));
    closing_line_owed_ = false;
    return true;
  }
  if (first == "--check") return RunCheck(arguments);
  if (first == "--pval-template") return RunPvalTemplate(arguments);
  if (first == "--strict") return RunStrict(arguments);
  if (count >= 4) {
    WriteUsage();
    common::WriteConsoleLine(msg::strfilenamesonthecom);
    for (const std::string& argument : arguments) common::WriteConsoleLine(argument);
    return false;
  }
  TakeFileNames(std::span(arguments).subspan(1));
  Process();
  return true;
}

void TParameterProcessor::TakeTemplate(const std::string& name) {
  template_file_name_ = common::ExpandFileName(name);
  substituter_.SetTemplate(name);
}

void TParameterProcessor::TakeFileNames(std::span<const std::string> names) {
  TakeTemplate(names[0]);
  if (names.size() >= 2) {
    pval_display_name_ = names[1];
    pval_file_name_ = common::ExpandFileName(names[1]);
  }
  if (names.size() >= 3) {
    arrays_display_name_ = names[2];
    arrays_file_name_ = common::ExpandFileName(names[2]);
  }
}

void TParameterProcessor::Process() {
  if (common::ExtractFileExt(template_file_name_).empty()) throw EBadFileName(std::string(msg::strtemplatefilesmust));
  template_reader_ = std::make_unique<common::TSimpleStreamReader>(template_file_name_);
  if (!pval_file_name_.empty()) OpenPvalFile(pval_file_name_, pval_display_name_);
  output_file_name_ = common::RemoveFileExt(template_file_name_);
  // The inputs known now are checked before the output is touched.
  CheckNotOutput("template", template_file_name_);
  if (!pval_file_name_.empty()) CheckNotOutput("PVAL file", pval_file_name_);
  if (!arrays_file_name_.empty()) CheckNotOutput("arrays file", arrays_file_name_);
  output_writer_ = std::make_unique<common::TSimpleStreamWriter>(output_file_name_);
  if (!arrays_file_name_.empty()) OpenArraysFile(arrays_file_name_, arrays_display_name_);
  ReadPvalFile();
  ReadArraysFile();
  ProcessTemplate();
  output_writer_->Close();
  if (substituter_.Precision().Count() == 0) return;
  // The output is complete either way; a strict run fails so that a calibration stops on it.
  if (strict_) throw EPrecisionLost(PrecisionLoss());
  common::WriteConsoleLine(PrecisionWarning());
}

// varnock --strict TEMPLATE [PVAL [ARRAYS]]
bool TParameterProcessor::RunStrict(const std::vector<std::string>& arguments) {
  const std::size_t names = arguments.size() - 2;
  if (names < 1 || names > 3) {
    common::WriteConsoleLine(msg::strstrictusage);
    return false;
  }
  strict_ = true;
  TakeFileNames(std::span(arguments).subspan(2));
  Process();
  return true;
}

// An input that is the output would be read while it is written (a template that is the
// output never ends), or give the text of the run before. A name that is the output's counts
// even while no such file exists, since the output is created under it.
void TParameterProcessor::CheckNotOutput(std::string_view kind, const std::string& file_name) {
  if (output_file_name_.empty()) return;
  if (file_name != output_file_name_ && !common::IsSameFile(file_name, output_file_name_)) return;
  // Met while the output is written: the output of the run before stays as it was.
  if (output_writer_) output_writer_->Discard();
  throw EInputIsOutput(Format(msg::strinputisoutput, kind, file_name, output_file_name_));
}

void TParameterProcessor::UseReaders(std::unique_ptr<common::TSimpleStreamReader> template_reader,
                                     std::unique_ptr<common::TSimpleStreamReader> pval_reader,
                                     std::unique_ptr<common::TSimpleStreamReader> arrays_reader,
                                     std::unique_ptr<common::TSimpleStreamWriter> output_writer) {
  template_reader_ = std::move(template_reader);
  output_writer_ = std::move(output_writer);
  if (template_reader_) {
    template_file_name_ = template_reader_->FileName();
    substituter_.SetTemplate(template_file_name_);
  }
  pval_.Use(std::move(pval_reader));
  arrays_.Use(std::move(arrays_reader));
}

}  // namespace varnock
