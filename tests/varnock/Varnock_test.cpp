#include "varnock/Varnock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "VarnockFixture.h"
#include "common/ReleaseNotice.h"

namespace varnock {
namespace {

// The exit status and the closing line agree: a calibration script reads the one, the
// modeller the other.
class ProgramFrame : public VarnockTest {
 protected:
  struct Outcome {
    int status;
    std::string text;  // standard output
  };
  static Outcome RunWith(const std::vector<std::string>& arguments) {
    std::vector<std::string> command_line = {"varnock"};
    command_line.insert(command_line.end(), arguments.begin(), arguments.end());
    ::testing::internal::CaptureStdout();
    const int status = RunVarnock(command_line);
    return {status, ::testing::internal::GetCapturedStdout()};
  }
  // The line before the elapsed-time line, which always comes last.
  static std::string ClosingLine(std::string text) {
    std::erase(text, '\r');
    const std::size_t elapsed = text.rfind("Elapsed time: ");
    if (elapsed == std::string::npos || elapsed == 0) return "";
    const std::size_t start = text.rfind('\n', elapsed - 2);
    return text.substr(start + 1, elapsed - start - 2);
  }
};

TEST_F(ProgramFrame, ExitStatusAndClosingLine) {
  Write("model.tpl", "etf %\n% 1+1%\n");
  Write("bad.tpl", "etf %\n% 1+%\n");
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string closing_line;  // the line before the elapsed time
    std::string_view shown;  // a text standard output holds
  };
  // The version run's one line is its whole answer: no closing line follows it.
  const std::string version_line = "Varnock " + std::string(common::ProgramVersion());
  const Case cases[] = {
      {{"model.tpl"}, 0, "Normal termination", ""},
      {{"?"}, 0, "Normal termination", "Usage"},
      {{"-h"}, 0, "Normal termination", "Usage"},
      {{"--help", "x.tpl"}, 0, "Normal termination", "Usage"},
      {{"-v"}, 0, version_line, "Varnock "},
      {{"--version"}, 0, version_line, "Varnock "},
      // Usage that was not asked for: nothing named, or too many names.
      {{}, 1, "Terminated with an error", "Usage"},
      {{"a", "b", "c", "d"}, 1, "Terminated with an error", "File names on the command line"},
      {{"bad.tpl"}, 1, "Terminated with an error", "Error evaluating the formula"},
      {{"model"}, 1, "Terminated with an error", "Template files must have an extension"},
      // An option varnock does not know is a template name, as it always was.
      {{"-x"}, 1, "Terminated with an error", "Template files must have an extension"},
      {{"--Check", "model.tpl"}, 1, "Terminated with an error", "Template files must have an extension"},
      {{"--check", "model.tpl"}, 0, "Normal termination", "Parameters needed by model.tpl: 0"},
      {{"--check", "bad.tpl"}, 1, "Terminated with an error", "Error processing line 2 of bad.tpl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Outcome outcome = RunWith(c.arguments);
    EXPECT_EQ(c.status, outcome.status);
    EXPECT_EQ(c.closing_line, ClosingLine(outcome.text)) << outcome.text;
    EXPECT_NE(std::string::npos, outcome.text.find(c.shown)) << outcome.text;
  }
}

TEST_F(ProgramFrame, VersionLineIsTheReleaseNoticesVersion) {
  std::string text = RunWith({"--version"}).text;
  std::erase(text, '\r');
  EXPECT_NE(std::string::npos, text.find("\nVarnock " + std::string(common::ProgramVersion()) + "\n")) << text;
  EXPECT_EQ("Release " + std::string(common::ProgramVersion()), common::ReleaseNotice()[1]);
}

}  // namespace
}  // namespace varnock
