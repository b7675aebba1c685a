#include "varnock/Varnock.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>

#include "common/Console.h"
#include "common/ElapsedTime.h"
#include "common/TemporaryFiles.h"
#include "varnock/ProcessTemplateUnit.h"
#include "varnock/VarnockMessages.h"

namespace varnock {
namespace {

// The run step: one processor, one run; any error becomes one line of output.
int RunStep(const std::vector<std::string>& arguments, bool& closing_line_owed) {
  try {
    auto processor = std::make_unique<TParameterProcessor>();
    try {
      const bool succeeded = processor->Run(arguments);
      closing_line_owed = processor->ClosingLineOwed();
      return succeeded ? 0 : 1;
    } catch (const std::exception& error) {
      // The processor closes every file before the message is written.
      const std::string where = processor->ErrorLine();
      processor.reset();
      common::WriteConsoleLine(error.what());
      if (!where.empty()) common::WriteConsoleLine(where);
      return 1;
    }
  } catch (const std::exception& error) {
    common::WriteConsoleLine(error.what());
    return 1;
  }
}

// The parameter data rows of --pval-template with --pval are standard output's only lines, so
// that they can be taken into a file as they are.
bool RowsToStandardOutput(const std::vector<std::string>& arguments) {
  return arguments.size() > 1 && arguments[1] == "--pval-template" &&
         std::find(arguments.begin() + 2, arguments.end(), "--pval") != arguments.end();
}

}  // namespace

int RunVarnock(const std::vector<std::string>& arguments) {
  const auto start = std::chrono::steady_clock::now();
  common::TagTemporaryFiles("varnock");
  if (RowsToStandardOutput(arguments)) common::SendMessagesToStandardError();
  bool closing_line_owed = true;
  const int status = RunStep(arguments, closing_line_owed);
  // The closing line says what the exit status says, for the modeller who reads the screen.
  if (closing_line_owed) {
    common::WriteConsoleLine(status == 0 ? messages::strnormaltermination : messages::strterminatedwithanerror);
  }
  common::WriteConsoleLine(common::ElapsedTimeLine(start));
  common::SendMessagesToStandardError(false);
  return status;
}

}  // namespace varnock
