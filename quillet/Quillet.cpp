/*
 * Turns a command line into one run of the program and its exit code. RunQuillet builds a
 * TQuillet, calls DoRun, then writes the closing line and the elapsed time. DoRun has CheckOptions
 * vet the arguments first, because the later functions look options up on the strength of that
 * check, and then picks help, version, a tool or a plain run. The plain run, the check, the
 * observation data rows and the estimator files go through ProcessControlFile, which passes a
 * callback to the reader to collect what the tools need. The members failed_ and
 * closing_line_owed_ carry the outcome from these steps to the closing line and the exit code.
 */
#include "quillet/Quillet.h"

#include <chrono>
#include <memory>
#include <new>
#include <stdexcept>

#include "common/Console.h"
#include "common/ElapsedTime.h"
#include "common/FileErrors.h"
#include "common/Format.h"
#include "common/Platform.h"
#include "common/ReleaseNotice.h"
#include "common/TemporaryFiles.h"
#include "quillet/CheckFailure.h"
#include "quillet/DescribeOutput.h"
#include "quillet/EstimatorFile.h"
#include "quillet/EstimatorMessages.h"
#include "quillet/ObservationData.h"
#include "quillet/QuilletErrors.h"
#include "quillet/QuilletMessages.h"
#include "quillet/ReadNameFile.h"

namespace quillet {
namespace {

using namespace messages;
using common::Format;

// One line of the help text. WriteHelp joins the program path and both parts without a separator,
// so each part brings its own leading blank: " -h" and " Displays this help message" give "Usage:
// quillet -h Displays this help message". The views refer to string literals, which live as long
// as the program.
struct THelpLine {
  std::string_view option;
  std::string_view description;
};

constexpr THelpLine kHelpLines[] = {
    {" -h", " Displays this help message"},
    {" -f <filename>", " processes the filename indicated by <filename>"},
    {" --file=<filename>", " processes the filename indicated by <filename>"},
    {" <filename>", " processes the filename indicated by <filename>"},
    // One line for every option: an option is added here.
    {" --check <filename>", " checks the control file and its instruction files and writes no file"},
    {" --observation-data <filename> [<rows file>]",
     " runs the control file and writes the observation data rows of its observations"},
    {" --describe <model output file> [<kind>] [--all-times]",
     " writes what a model output file holds, with its times (--all-times: every distinct time)"},
    {" --estimator-file <filename> <PVAL template> <PVAL file> <command> [-o <output file>]",
     " runs the control file, then writes the parameter-estimation program's control file and instruction file"},
    {" --strict <filename>",
     " processes the filename as a run does, but a printed observation without a simulated value is an error"},
    {" -v, --version", " displays the version line"},
};

// Longest report of an unhandled failure, in characters, heading included. With the kind
// "Exception" the heading and its line break take 40, which leaves 215 for the message and its
// full stop.
constexpr std::size_t kMaxReportLength = 255;

bool StartsWithDash(std::string_view argument) { return !argument.empty() && argument[0] == '-'; }

// Checks one argument of two leading dashes: its name is the text up to the first "=".
std::string CheckLongOption(std::string_view argument, int position) {
  // The caller has seen both dashes, so the argument has at least two characters and substr cannot
  // throw. A bare "--" gives an empty name, which ends as an invalid option.
  const std::string_view rest = argument.substr(2);
  const std::size_t equals = rest.find('=');
  // Without "=", equals is npos and the name is the whole rest.
  const std::string_view name = rest.substr(0, equals);
  const bool has_value = equals != std::string_view::npos;
  // These options take no value after "=", so "--check=run.nam" is an error while "--check
  // run.nam" passes with run.nam as a plain argument. A new long option must be named here too, or
  // CheckOptions refuses it before DoRun can look for it.
  if (name == "help" || name == "version" || name == "check" || name == "strict" || name == "describe" ||
      name == "all-times" || name == "observation-data" || name == "estimator-file") {
    return has_value ? Format(rsOptionNoArgument, position, name) : "";
  }
  // An "=" is enough here: "--file=" passes with an empty value, and ChosenFileName then falls
  // back to a plain argument.
  if (name == "file") return has_value ? "" : Format(rsOptionNeedsArgument, position, name);
  return Format(rsInvalidOption, position, name);
}

// Names the failure for the report by trying the specific types first; what matches none of them
// is a plain "Exception".
std::string_view FailureKind(const std::exception& failure) {
  if (dynamic_cast<const ECheckFailure*>(&failure) != nullptr) return "ECheckFailure";
  if (dynamic_cast<const common::EFileError*>(&failure) != nullptr) return "EFileError";
  if (dynamic_cast<const std::bad_alloc*>(&failure) != nullptr) return "EOutOfMemory";
  return "Exception";
}

// Spelled with their dashes, since OptionGiven compares whole arguments; CheckLongOption compares
// the same names without them.
constexpr std::string_view kDescribeOption = "--describe";
constexpr std::string_view kObservationDataOption = "--observation-data";
constexpr std::string_view kAllTimesOption = "--all-times";
constexpr std::string_view kEstimatorFileOption = "--estimator-file";
constexpr std::string_view kOutputOption = "-o";

// Compares whole arguments. Once CheckOptions has passed, a match cannot be the value of -f or -o,
// because a value that starts with a dash is refused there.
bool OptionGiven(const std::vector<std::string>& arguments, std::string_view option) {
  for (const std::string& argument : arguments) {
    if (argument == option) return true;
  }
  return false;
}

// Whether an argument names the control file as an option value (-f, --file=), which the
// tools do not take: their files are plain arguments.
bool NamesFileByOption(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument.rfind("--file", 0) == 0) return true;
    // A single-dash argument may hold several letters, so the f is looked for anywhere in it:
    // "-hf" counts as well as "-f".
    if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-' && argument.find('f') != std::string::npos) {
      return true;
    }
  }
  return false;
}

}  // namespace

// Decides, before the application exists, whether rows will go to standard output: no second plain
// argument means no rows file. A command line that DoRun would answer with an option error, help
// or the version line does not count. The list of plain arguments is scratch, and DoRun builds its
// own.
bool ObservationDataToStandardOutput(const std::vector<std::string>& arguments) {
  std::vector<std::string> non_options;
  return OptionGiven(arguments, kObservationDataOption) && CheckOptions(arguments, non_options).empty() &&
         !HelpRequested(arguments) && !VersionRequested(arguments) && non_options.size() < 2;
}

// Returns the text of the first error, or "" when all arguments pass. Plain arguments are appended
// to non_options in order, without the values of -f and -o, so the tools can count their files
// there. Positions in the messages start at 1.
std::string CheckOptions(const std::vector<std::string>& arguments,
                         std::vector<std::string>& non_options) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    const int position = static_cast<int>(i + 1);
    if (!StartsWithDash(argument)) {
      non_options.push_back(argument);
      continue;
    }
    // A lone dash is refused here, which also makes sure that argument[1] exists below.
    if (argument.size() == 1) return Format(rsInvalidOption, position, argument);
    if (argument[1] == '-') {
      std::string error = CheckLongOption(argument, position);
      if (!error.empty()) return error;
      continue;
    }
    for (std::size_t k = 1; k < argument.size(); ++k) {
      const char letter = argument[k];
      if (letter == 'h' || letter == 'v') continue;
      if (letter != 'f' && letter != 'o') return Format(rsInvalidOption, position, letter);
      // A letter that takes a value must be the last of its argument, and the value is the next
      // argument, neither empty nor starting with a dash. So "-hf run.nam" passes, while
      // "-frun.nam" fails because the f is not last.
      const bool has_value = k + 1 == argument.size() && i + 1 < arguments.size() &&
                             !arguments[i + 1].empty() && !StartsWithDash(arguments[i + 1]);
      if (!has_value) return Format(rsOptionNeedsArgument, position, letter);
      // The value belongs to the option: it is neither an option nor a file name of its own.
      ++i;
    }
  }
  return {};
}

bool HelpRequested(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "-h" || argument == "--help") return true;
  }
  return false;
}

bool VersionRequested(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "-v" || argument == "--version") return true;
  }
  return false;
}

bool CheckRequested(const std::vector<std::string>& arguments) { return OptionGiven(arguments, "--check"); }

bool StrictRequested(const std::vector<std::string>& arguments) { return OptionGiven(arguments, "--strict"); }

// Picks the control file of a plain run: the last "-f" with its value, else the last "--file=",
// else the sole plain argument. Thus "--file=a -f b --file=c" gives b. Two plain arguments without
// an option give "", which DoRun answers with the help and a failure.
std::string ChosenFileName(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& non_options) {
  std::string name;
  bool from_short_option = false;
  // Counts down from the end so that the last one given wins; the test comes before the decrement
  // because the index is unsigned and cannot go below 0.
  for (std::size_t i = arguments.size(); i-- > 0;) {
    if (arguments[i] == "-f" && i + 1 < arguments.size() && !StartsWithDash(arguments[i + 1])) {
      name = arguments[i + 1];
      from_short_option = true;
      break;
    }
  }
  if (!from_short_option) {
    for (std::size_t i = arguments.size(); i-- > 0;) {
      const std::string& argument = arguments[i];
      if (argument.rfind("--file=", 0) == 0) {
        name = argument.substr(argument.find('=') + 1);
        break;
      }
    }
  }
  if (name.empty() && non_options.size() == 1) name = non_options.front();
  return name;
}

// Removes the quotes of a name that starts with one. A doubled quote inside stands for one quote,
// and the text after the closing quote is dropped: 'a''b'c gives a'b. A name that does not start
// with the quote found comes back unchanged.
std::string UnquoteFileName(std::string_view name) {
  char quote = 0;
  if (name.find('\'') != std::string_view::npos) {
    quote = '\'';
  } else if (name.find('"') != std::string_view::npos) {
    quote = '"';
  }
  if (quote == 0 || name.empty() || name.front() != quote) return std::string(name);
  std::string result;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] != quote) {
      result += name[i];
      continue;
    }
    if (i + 1 < name.size() && name[i + 1] == quote) {
      result += quote;
      ++i;
      continue;
    }
    break;
  }
  return result;
}

// Builds a heading line with the kind of failure, then the message, ended by a full stop unless it
// has one. The cut to the longest length comes last, so a long message can lose its end and the
// full stop.
std::string UnhandledFailureReport(const std::exception& failure) {
  const std::string_view message = failure.what();
  std::string report = "Exception at TQuillet.DoRun: ";
  report += FailureKind(failure);
  report += ":\n";
  report += message;
  if (message.empty() || message.back() != '.') report += '.';
  if (report.size() > kMaxReportLength) report.resize(kMaxReportLength);
  return report;
}

// Writes the release notice at once, so whatever decides where messages go must be settled before
// an application is built.
TQuillet::TQuillet(std::string program_path, std::vector<std::string> arguments)
    : program_path_(std::move(program_path)), arguments_(std::move(arguments)) {
  common::WriteReleaseNotice();
}

void TQuillet::WriteHelp() const {
  for (const THelpLine& line : kHelpLines) {
    common::WriteConsoleLine("Usage: " + program_path_ + std::string(line.option) +
                             std::string(line.description));
  }
}

// Besides writing the text, marks the run as failed, which decides the closing line and the exit
// code. Callers still have to return by themselves.
void TQuillet::WriteError(std::string_view text) {
  common::WriteConsoleLine(text);
  failed_ = true;
}

// Writes nothing when no control file was taken up, as after help, a usage error or a description
// of a model output file.
void TQuillet::WriteClosingLine() const {
  if (closing_line_owed_) common::WriteConsoleLine(failed_ ? rsTerminatedWithErrors : rsNormalTermination);
}

void TQuillet::ShowException(const std::exception& failure) {
  WriteError(UnhandledFailureReport(failure));
}

// The order of the tests settles which request wins: an option error comes before help, help
// before the version, and both before the tools. Each branch returns, so one command line does one
// job.
void TQuillet::DoRun() {
  std::vector<std::string> non_options;
  const std::string option_error = CheckOptions(arguments_, non_options);
  if (!option_error.empty()) {
    ShowException(EQuilletError(option_error));
    return;
  }
  if (HelpRequested(arguments_)) {
    WriteHelp();
    return;
  }
  if (VersionRequested(arguments_)) {
    common::WriteConsoleLine(Format(rsVersionLine, common::ProgramVersion()));
    return;
  }
  // Handled before the test for -o below, which refuses that option for everything except the
  // estimator file.
  if (OptionGiven(arguments_, kEstimatorFileOption)) {
    WriteEstimatorFile(non_options);
    return;
  }
  if (OptionGiven(arguments_, kOutputOption)) {
    WriteError(rsOutputOptionAlone);
    return;
  }
  const bool describe = OptionGiven(arguments_, kDescribeOption);
  if (!describe && OptionGiven(arguments_, kAllTimesOption)) {
    WriteError(rsAllTimesWithoutDescribe);
    return;
  }
  if (describe || OptionGiven(arguments_, kObservationDataOption)) {
    RunTool(describe, non_options);
    return;
  }
  const std::string name = UnquoteFileName(ChosenFileName(arguments_, non_options));
  if (name.empty()) {
    // Help that was not asked for: a name lost on the way (an empty variable, a name with a
    // blank split in two) must not pass for a run that did its work.
    WriteHelp();
    failed_ = true;
    return;
  }
  ProcessControlFile(name, nullptr);
}

// The rows and the instruction file of a normal run, then the control file with both.
void TQuillet::WriteEstimatorFile(const std::vector<std::string>& non_options) {
  const bool with_tool = OptionGiven(arguments_, kDescribeOption) || OptionGiven(arguments_, kObservationDataOption);
  if (with_tool || CheckRequested(arguments_)) {
    WriteError(rsToolsTogether);
    return;
  }
  // The four are the control file, the template, the parameter value file and the command. The
  // value of -o is not among them, as CheckOptions has taken it out.
  if (non_options.size() != 4 || NamesFileByOption(arguments_)) {
    WriteError(rsEstimatorUsage);
    return;
  }
  TEstimatorFiles files;
  const std::string control = UnquoteFileName(non_options[0]);
  files.pval_template = UnquoteFileName(non_options[1]);
  files.pval = UnquoteFileName(non_options[2]);
  files.command = non_options[3];
  std::string output = OptionValue(kOutputOption);
  if (output.empty()) output = std::string(common::RemoveFileExt(control)) + ".pst";
  for (const std::string* input : {&files.pval_template, &files.pval}) {
    if (common::FileExists(*input)) continue;
    WriteError(*input + std::string(rsWasNotFound));
    return;
  }
  std::vector<TEstimatorParameter> parameters;
  try {
    parameters = ReadEstimatorParameters(files.pval_template, files.pval);
  } catch (const std::exception& failure) {
    WriteError(failure.what());
    return;
  }
  TObservationDataRows rows;
  TInstructionLines instructions;
  TRunFiles run;
  // Rows and instruction lines are collected from the same processor in the same call, so both
  // follow the same order of observations; they are compared below before anything is saved.
  ProcessControlFile(control, [&](const TObsProcessor& processor) {
    rows.Collect(processor);
    instructions.Collect(processor);
  }, &run);
  if (failed_) return;
  try {
    if (!rows.Problem().empty()) throw EEstimatorFileError(rows.Problem());
    if (run.instruction_file_mode) throw EEstimatorFileError(Format(rsEstimatorNeedsObservations, control));
    files.observations_file = run.output_file;
    files.instruction_file = std::string(common::RemoveFileExt(run.output_file)) + ".pif";
    // First the two files to write are held against the files that the run used, then against each
    // other. These checks stand before SaveTogether, so a failure thrown by one of them leaves
    // both files unwritten.
    CheckNotRead({output, files.instruction_file},
                 {control, files.pval_template, files.pval, run.output_file, run.listing_file});
    CheckNotRead({output}, {files.instruction_file});
    CheckSameObservations(instructions.Lines(), rows.Rows(), files.instruction_file);
    const TLineList control_lines = EstimatorFileLines(parameters, rows.Rows(), files);
    SaveTogether({{files.instruction_file, &instructions.Lines()}, {output, &control_lines}});
    common::WriteConsoleLine(Format(rsEstimatorFilesWritten, output, files.instruction_file));
  } catch (const std::exception& failure) {
    WriteError(failure.what());
  }
}

// The last value given wins, and "" means that the option is absent. The loop stops one short of
// the end because the value is the next argument.
std::string TQuillet::OptionValue(std::string_view option) const {
  std::string value;
  for (std::size_t i = 0; i + 1 < arguments_.size(); ++i) {
    if (arguments_[i] == option) value = arguments_[i + 1];
  }
  return value;
}

// Refuses combinations of tools, then takes one or two plain arguments. The second is the kind for
// a description, or the rows file for observation data, and is "" when absent. The strict option
// is refused for a description but stays in force for observation data, where ProcessControlFile
// reads it.
void TQuillet::RunTool(bool describe, const std::vector<std::string>& non_options) {
  if ((describe && OptionGiven(arguments_, kObservationDataOption)) || CheckRequested(arguments_)) {
    WriteError(rsToolsTogether);
    return;
  }
  if (describe && StrictRequested(arguments_)) {
    WriteError(rsStrictWithDescribe);
    return;
  }
  if (non_options.empty() || non_options.size() > 2 || NamesFileByOption(arguments_)) {
    WriteError(describe ? rsDescribeUsage : rsObservationDataUsage);
    return;
  }
  const std::string first = UnquoteFileName(non_options[0]);
  const std::string second = non_options.size() > 1 ? UnquoteFileName(non_options[1]) : std::string();
  if (describe) {
    Describe(first, second);
  } else {
    WriteObservationData(first, second);
  }
}

void TQuillet::Describe(const std::string& file_name, const std::string& kind) {
  if (!common::FileExists(file_name)) {
    WriteError(file_name + std::string(rsWasNotFound));
    return;
  }
  try {
    DescribeModelOutput(file_name, kind, [](std::string_view line) { common::WriteConsoleLine(line); },
                        OptionGiven(arguments_, kAllTimesOption));
  } catch (const std::exception& failure) {
    WriteError(failure.what());
  }
}

void TQuillet::WriteObservationData(const std::string& control_file_name, const std::string& output_file_name) {
  TObservationDataRows rows;
  ProcessControlFile(control_file_name, [&rows](const TObsProcessor& processor) { rows.Collect(processor); });
  // A run that wrote an error gives no rows: values of a failed run must not reach the
  // parameter-estimation program's control file.
  if (failed_) return;
  // A problem with an observed value does not stop the run itself, so it becomes an error here,
  // after the run has ended well.
  if (!rows.Problem().empty()) {
    WriteError(rows.Problem());
    return;
  }
  try {
    rows.Write(output_file_name);
  } catch (const std::exception& failure) {
    WriteError(failure.what());
  }
}

// Runs or checks one control file and records in failed_ whether the reader wrote an error. The
// callback may be empty, and run may be null when the caller does not need the file names; a check
// uses neither.
void TQuillet::ProcessControlFile(const std::string& name, const std::function<void(const TObsProcessor&)>& written,
                                  TRunFiles* run) {
  if (!common::FileExists(name)) {
    WriteError(name + std::string(rsWasNotFound));
    return;
  }
  // Set before the reader starts, so that a failure that leaves this method by an exception still
  // gets its closing line from RunQuillet.
  closing_line_owed_ = true;
  if (CheckRequested(arguments_)) {
    TNameFileReader reader;
    reader.MissingValueWarnings.SetStrict(StrictRequested(arguments_));
    reader.CheckControlFile(name);
    failed_ = reader.ErrorWritten;
    return;
  }
  common::WriteConsoleLine(std::string(rsProcessing) + name);

  auto reader = std::make_unique<TNameFileReader>();
  reader->MissingValueWarnings.SetStrict(StrictRequested(arguments_));
  reader->ObservationsWritten = written;
  try {
    reader->ReadControlFile(name);
    // Filled after the control file has been read and before the inputs are processed, so the
    // names are there for the caller even when the processing stops.
    if (run != nullptr) *run = {reader->OutputFileName, reader->ListingFileName, reader->InstructionFileMode};
    reader->ProcessInputs();
  } catch (const std::exception& failure) {
    // The output file and the listing are still saved with what they hold, and the listing
    // ends by saying that the run failed.
    reader->ReportStop(failure.what());
  }
  // Release is called after a finished run and after one stopped by a standard exception alike.
  // The error flag is read after it, so that an error written during the release counts too. If
  // Release throws, the flag is recorded first and the failure goes on to RunQuillet, which
  // reports it.
  try {
    reader->Release();
  } catch (...) {
    failed_ = failed_ || reader->ErrorWritten;
    throw;
  }
  failed_ = failed_ || reader->ErrorWritten;
}

// Returns 0 for success and 1 for failure. The clock starts first so that the elapsed time covers
// the whole run.
int RunQuillet(const std::vector<std::string>& command_line) {
  const auto start = std::chrono::steady_clock::now();
  common::TagTemporaryFiles("quillet");
  bool failed = false;
  {
    std::vector<std::string> arguments;
    if (command_line.size() > 1) arguments.assign(command_line.begin() + 1, command_line.end());
    // Must come before the application is built, whose constructor already writes a notice, so
    // that messages stay apart from the rows on standard output. It also needs the arguments
    // before they are moved away in the next statement.
    if (ObservationDataToStandardOutput(arguments)) common::SendMessagesToStandardError();
    TQuillet application(command_line.empty() ? std::string("quillet") : command_line.front(), std::move(arguments));
    try {
      application.DoRun();
    } catch (const std::exception& failure) {
      application.ShowException(failure);
    } catch (...) {
      application.ShowException(EQuilletError("Unknown failure"));
    }
    // Only now are both output files saved and closed, or known to be lost.
    application.WriteClosingLine();
    failed = application.Failed();
  }
  // Written after the block has destroyed the application, which makes it the last line of the
  // run, for help and errors as well.
  common::WriteConsoleLine(common::ElapsedTimeLine(start));
  return failed ? 1 : 0;
}

}  // namespace quillet
