#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

class TObsProcessor;

/// Checks the command-line arguments (the program's path not included) against the options
/// -h, --help, -v, --version, --check, --strict, --describe, --all-times, --observation-data,
/// -f <name> and --file=<name>. Returns the error text of the first bad argument, or "" when
/// all are fine; the arguments that are neither options nor option values are appended to
/// `non_options`.
std::string CheckOptions(const std::vector<std::string>& arguments,
                         std::vector<std::string>& non_options);

/// Whether an argument asks for the help text.
bool HelpRequested(const std::vector<std::string>& arguments);

/// Whether an argument asks for the version (-v or --version).
bool VersionRequested(const std::vector<std::string>& arguments);

/// Whether an argument asks for a check of the control file and its instruction files (--check).
bool CheckRequested(const std::vector<std::string>& arguments);

/// Whether an argument makes every printed observation without a simulated value an error
/// (--strict).
bool StrictRequested(const std::vector<std::string>& arguments);

/// The control-file name the arguments give, still quoted as written: the value of the last
/// -f, else of the last --file=, else the only non-option argument; "" when none.
std::string ChosenFileName(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& non_options);

/// The name without its enclosing single (or else double) quotes, doubled quotes made single.
std::string UnquoteFileName(std::string_view name);

/// Whether the command line asks for the observation data rows on standard output, which then
/// carries nothing else: the run's messages go to standard error.
bool ObservationDataToStandardOutput(const std::vector<std::string>& arguments);

/// The report of a failure that ends the run: "Exception at ...: <kind>:" and the message.
std::string UnhandledFailureReport(const std::exception& failure);

/// The application object of the observation extractor.
class TQuillet {
 public:
  /// Writes the release notice.
  TQuillet(std::string program_path, std::vector<std::string> arguments);

  /// The run step: checks the command line, reads the control file, processes its inputs
  /// and saves the output files. A failure to save is thrown.
  void DoRun();
  /// Writes the report of a failure that ended the run step.
  void ShowException(const std::exception& failure);
  /// Writes "normal termination", or "terminated with errors" after a failure, once a control
  /// file was processed; called when the run step has ended.
  void WriteClosingLine() const;
  /// Whether the run failed: an error was written to standard output or to the listing, or
  /// the help text was written without being asked for.
  bool Failed() const { return failed_; }

 private:
  void WriteHelp() const;
  void WriteError(std::string_view text);
  // --describe or --observation-data with the arguments that are not options.
  void RunTool(bool describe, const std::vector<std::string>& non_options);
  void Describe(const std::string& file_name, const std::string& kind);
  void WriteObservationData(const std::string& control_file_name, const std::string& output_file_name);
  // --estimator-file CONTROL PVAL_TEMPLATE PVAL COMMAND [-o OUTPUT].
  void WriteEstimatorFile(const std::vector<std::string>& non_options);
  // The value after the last `option` ("" when there is none).
  std::string OptionValue(std::string_view option) const;
  // The files that the control file names for a run to write.
  struct TRunFiles {
    std::string output_file;
    std::string listing_file;
    bool instruction_file_mode = false;
  };
  // Reads the control file, processes its inputs and saves the output files; `written`, when
  // set, is called with each processor once it has written its observations, and `run` takes
  // the files that the control file names.
  void ProcessControlFile(const std::string& name, const std::function<void(const TObsProcessor&)>& written,
                          TRunFiles* run = nullptr);

  std::string program_path_;
  std::vector<std::string> arguments_;
  bool failed_ = false;
  bool closing_line_owed_ = false;
};

/// The main sequence for the command line (the program's path first): runs quillet once and
/// writes the elapsed time; returns the exit status, 1 when the run failed and 0 otherwise.
int RunQuillet(const std::vector<std::string>& command_line);

}  // namespace quillet
