/*
 * Checks the command line from its raw arguments to the exit status and the text shown.
 * CheckOptions comes first: it either names the first error or hands over the plain arguments,
 * from which ChosenFileName then picks the file. The tests of the single requests show that these
 * go by exact spelling, so an argument may be a valid option and still request nothing.
 * CommandLineOutcome runs the program's entry function in the test process and reads what it
 * printed. The last tests cover quotes around file names and the report for a failure nobody
 * handled.
 */
#include "quillet/Quillet.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "TestSupport.h"
#include "common/FileErrors.h"
#include "common/ReleaseNotice.h"
#include "quillet/CheckFailure.h"

namespace quillet {
namespace {

using Arguments = std::vector<std::string>;

// An empty result means that the options are valid. The second argument then holds what is neither
// an option nor the value of one, in the order given: from -f a b -f c only b is left, because a
// and c belong to the two -f options.
TEST(CheckOptions, AcceptedCommandLines) {
  struct Case {
    Arguments arguments;
    Arguments non_options;
  };
  // Short options can be combined, and an f at the end of such a group takes the next argument as
  // its value: -hf run.nam leaves no plain argument. A long option carries its value after the
  // equals sign, and that value may be empty or hold another equals sign. Options and plain
  // arguments may be mixed in any order.
  const Case cases[] = {
      {{}, {}},
      {{"run.nam"}, {"run.nam"}},
      {{"-f", "run.nam"}, {}},
      {{"--file=run.nam"}, {}},
      {{"--file="}, {}},
      {{"--file=a=b"}, {}},
      {{"-h"}, {}},
      {{"--help"}, {}},
      {{"-v"}, {}},
      {{"--version"}, {}},
      {{"--check", "run.nam"}, {"run.nam"}},
      {{"run.nam", "--check"}, {"run.nam"}},
      {{"--strict", "run.nam"}, {"run.nam"}},
      {{"--strict", "-f", "run.nam"}, {}},
      {{"--file=run.nam", "--strict"}, {}},
      {{"-hh"}, {}},
      {{"-hv"}, {}},
      {{"-hf", "run.nam"}, {}},
      {{"-h", "-f", "run.nam"}, {}},
      {{"a", "b"}, {"a", "b"}},
      {{"", "b"}, {"", "b"}},               // an empty argument is not an option
      {{"-f", "a", "b", "-f", "c"}, {"b"}},
      {{"--describe", "lake.gag", "lak"}, {"lake.gag", "lak"}},
      {{"--observation-data", "run.nam"}, {"run.nam"}},
      {{"--estimator-file", "run.nam", "a.tpl", "a.pval", "sh run.sh", "-o", "a.pst"},
       {"run.nam", "a.tpl", "a.pval", "sh run.sh"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Arguments non_options;
    EXPECT_EQ("", CheckOptions(c.arguments, non_options));
    EXPECT_EQ(c.non_options, non_options);
  }
}

// The position counts all arguments from 1, plain ones and values included: in -f a -f the option
// without a value is the third. The name is quoted without its leading dashes and without the text
// from the equals sign on, so --files=a is reported as files.
TEST(CheckOptions, Errors) {
  struct Case {
    Arguments arguments;
    std::string_view error;
  };
  // What follows -f is not taken as its value when it is empty or is an option such as -h,
  // although --file= with nothing after it is accepted. In -fh the f is not the last letter, so
  // the next argument does not become its value either.
  const Case cases[] = {
      {{"-x"}, "Invalid option at position 1: \"x\""},
      {{"-H"}, "Invalid option at position 1: \"H\""},   // option names are case-sensitive
      {{"run.nam", "-hx"}, "Invalid option at position 2: \"x\""},
      {{"-"}, "Invalid option at position 1: \"-\""},
      {{"-f"}, "Option at position 1 needs an argument : f"},
      {{"-f", "-h"}, "Option at position 1 needs an argument : f"},
      {{"-f", ""}, "Option at position 1 needs an argument : f"},
      {{"-fh", "run.nam"}, "Option at position 1 needs an argument : f"},
      {{"-f", "a", "-f"}, "Option at position 3 needs an argument : f"},
      {{"--file"}, "Option at position 1 needs an argument : file"},
      {{"--help=yes"}, "Option at position 1 does not allow an argument: help"},
      {{"--version="}, "Option at position 1 does not allow an argument: version"},
      {{"--check=run.nam"}, "Option at position 1 does not allow an argument: check"},
      {{"run.nam", "--strict=yes"}, "Option at position 2 does not allow an argument: strict"},
      {{"--Strict", "run.nam"}, "Invalid option at position 1: \"Strict\""},
      {{"--Check", "run.nam"}, "Invalid option at position 1: \"Check\""},
      {{"-c", "run.nam"}, "Invalid option at position 1: \"c\""},
      {{"-V"}, "Invalid option at position 1: \"V\""},
      {{"--Help"}, "Invalid option at position 1: \"Help\""},
      {{"--files=a"}, "Invalid option at position 1: \"files\""},
      {{"--"}, "Invalid option at position 1: \"\""},
      {{"-x", "-y"}, "Invalid option at position 1: \"x\""},   // the first error wins
      {{"a.gag", "--describe=lak"}, "Option at position 2 does not allow an argument: describe"},
      {{"--observation-data=rows.txt"}, "Option at position 1 does not allow an argument: observation-data"},
      {{"--Describe"}, "Invalid option at position 1: \"Describe\""},
      {{"--estimator-file=a.pst"}, "Option at position 1 does not allow an argument: estimator-file"},
      {{"--estimator-file", "a", "b", "c", "d", "-o"}, "Option at position 6 needs an argument : o"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Arguments non_options;
    EXPECT_EQ(c.error, CheckOptions(c.arguments, non_options));
  }
}

// The order of choice is the last -f value, then the last --file value, then a plain argument if
// there is exactly one. An empty --file= counts as not given, so --file= c.nam chooses c.nam. An
// empty result means that no file could be chosen.
TEST(ChosenFileName, Table) {
  struct Case {
    Arguments arguments;
    std::string_view name;
  };
  const Case cases[] = {
      {{}, ""},
      {{"run.nam"}, "run.nam"},
      {{"a", "b"}, ""},                       // two names: none chosen
      {{"-f", "a.nam"}, "a.nam"},
      {{"-f", "a.nam", "-f", "b.nam"}, "b.nam"},
      {{"--file=a.nam"}, "a.nam"},
      {{"--file=a.nam", "--file=b.nam"}, "b.nam"},
      {{"--file=x=y"}, "x=y"},
      {{"--file=a.nam", "-f", "b.nam"}, "b.nam"},
      {{"-f", "b.nam", "--file=a.nam"}, "b.nam"},   // -f comes first whatever the order
      {{"--file=", "c.nam"}, "c.nam"},
      {{"-f", "a.nam", "c.nam"}, "a.nam"},
      {{"-hf", "a.nam"}, ""},                  // the value of a combined -hf is no -f value
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    Arguments non_options;
    // Must succeed first: it fills the plain arguments that the choice falls back on. For -hf
    // a.nam it leaves none, because a.nam was used up as the value of f, so nothing is chosen.
    ASSERT_EQ("", CheckOptions(c.arguments, non_options));
    EXPECT_EQ(c.name, ChosenFileName(c.arguments, non_options));
  }
}

// A combined -hh passes CheckOptions but does not ask for help, since whole arguments are
// compared.
TEST(HelpRequested, OnlyTheExactOptions) {
  EXPECT_TRUE(HelpRequested({"-f", "a", "-h"}));
  EXPECT_TRUE(HelpRequested({"--help"}));
  EXPECT_FALSE(HelpRequested({"-hh"}));
  EXPECT_FALSE(HelpRequested({"run.nam"}));
}

// With a value attached, --check=run.nam is another text and so no request. CheckOptions reports
// it as an error of its own.
TEST(CheckRequested, OnlyTheExactOption) {
  EXPECT_TRUE(CheckRequested({"--check", "run.nam"}));
  EXPECT_TRUE(CheckRequested({"-f", "run.nam", "--check"}));
  EXPECT_FALSE(CheckRequested({"run.nam"}));
  EXPECT_FALSE(CheckRequested({"--check=run.nam"}));
}

TEST(StrictRequested, OnlyTheExactOption) {
  EXPECT_TRUE(StrictRequested({"--strict", "run.nam"}));
  EXPECT_TRUE(StrictRequested({"-f", "run.nam", "--strict"}));
  EXPECT_TRUE(StrictRequested({"--check", "--strict", "--file=run.nam"}));
  EXPECT_FALSE(StrictRequested({"run.nam"}));
  EXPECT_FALSE(StrictRequested({"--strict=yes", "run.nam"}));
}

// The combined -hv is a valid argument to CheckOptions, yet it asks neither for help nor for the
// version.
TEST(VersionRequested, OnlyTheExactOptions) {
  EXPECT_TRUE(VersionRequested({"run.nam", "-v"}));
  EXPECT_TRUE(VersionRequested({"--version"}));
  EXPECT_FALSE(VersionRequested({"-hv"}));
  EXPECT_FALSE(VersionRequested({"-h"}));
}

// The exit status is 0 only for a run that did what was asked: help that was not asked for
// comes from a name lost on the way (an empty variable, a name split at a blank).
class CommandLineOutcome : public testing::ScratchFolder {
 protected:
  struct Outcome {
    int status;
    std::string text;  // standard output, line breaks as LF
  };
  // Puts a program name in front, as the arguments of a real process have, and captures standard
  // output around the call alone. Carriage returns are removed so that the expected texts can use
  // LF on every platform.
  static Outcome RunWith(const Arguments& arguments) {
    Arguments command_line = {"quillet"};
    command_line.insert(command_line.end(), arguments.begin(), arguments.end());
    ::testing::internal::CaptureStdout();
    const int status = RunQuillet(command_line);
    std::string text = ::testing::internal::GetCapturedStdout();
    std::erase(text, '\r');
    return {status, text};
  }
};

TEST_F(CommandLineOutcome, ExitStatusTellsHelpAskedForFromHelpForLackOfAName) {
  WriteFile("my run.nam", "");
  struct Case {
    Arguments arguments;
    int status;
    std::string_view shown;  // a text standard output holds
  };
  // A file name with a blank that was not quoted arrives as two plain arguments, so none is chosen
  // and the help comes with status 1. The model command line has to be one argument for the same
  // reason: sh run.sh in one piece makes four plain arguments, while sh and run.sh apart make five
  // and are refused. Options that exclude each other are reported as such even where the number of
  // plain arguments would suit one of them.
  const Case cases[] = {
      {{"-h"}, 0, "Usage: quillet -h Displays this help message\n"},
      {{"--help", "-f", "my run.nam"}, 0, "Usage: quillet -h"},
      {{"-v"}, 0, "\nQuillet "},
      {{"--version"}, 0, "\nQuillet "},
      {{"-v", "-h"}, 0, "Usage: quillet -h"},  // help wins
      {{}, 1, "Usage: quillet -h"},
      {{""}, 1, "Usage: quillet -h"},
      {{"--file="}, 1, "Usage: quillet -h"},
      {{"my", "run.nam"}, 1, "Usage: quillet -h"},
      {{"-x"}, 1, "Invalid option at position 1: \"x\"."},
      {{"none.nam"}, 1, "none.nam was not found.\n"},
      {{"-h", "--describe", "lake.gag"}, 0, "Usage: quillet -h"},
      {{"--describe"}, 1, "\n--describe takes the model output file and, optionally, its kind as plain arguments: "
                          "--describe FILE [KIND]\n"},
      {{"--describe", "a", "b", "c"}, 1, "\n--describe takes the model output file"},
      {{"--describe", "-f", "my run.nam"}, 1, "\n--describe takes the model output file"},
      {{"--describe", "none.gag"}, 1, "\nnone.gag was not found.\n"},
      {{"--observation-data", "a.nam", "rows.txt", "c"}, 1,
       "\n--observation-data takes the control file and, optionally, the file for the rows as plain arguments: "
       "--observation-data CONTROL [OUTPUT]\n"},
      // (Rows asked for on standard output would send these messages to standard error for
      // the rest of the process.)
      {{"--observation-data", "--file=my run.nam", "a", "rows.txt"}, 1, "\n--observation-data takes the control file"},
      {{"--observation-data", "--describe", "a", "b"}, 1,
       "\n--check, --describe, --observation-data and --estimator-file cannot be given together.\n"},
      {{"--check", "--observation-data", "a.nam", "rows.txt"}, 1,
       "\n--check, --describe, --observation-data and --estimator-file cannot be given together.\n"},
      {{"--describe", "--check", "a.gag"}, 1, "\n--check, --describe, --observation-data and --estimator-file cannot be given together.\n"},
      {{"--observation-data", "none.nam", "rows.txt"}, 1, "\nnone.nam was not found.\n"},
      {{"--all-times", "run.nam"}, 1, "\n--all-times goes with --describe: --describe FILE [KIND] --all-times\n"},
      {{"--describe", "--strict", "a.gag"}, 1,
       "\n--strict applies to a run or a check of a control file, not to --describe.\n"},
      {{"--estimator-file", "a.nam", "a.tpl", "a.pval"}, 1,
       "\n--estimator-file takes the control file, the PVAL template, the PVAL file and the model command line as "
       "plain arguments: --estimator-file CONTROL PVAL_TEMPLATE PVAL COMMAND [-o OUTPUT]\n"},
      {{"--estimator-file", "a.nam", "a.tpl", "a.pval", "sh", "run.sh"}, 1, "\n--estimator-file takes the control"},
      {{"--estimator-file", "--describe", "a.nam", "a.tpl", "a.pval", "sh run.sh"}, 1,
       "\n--check, --describe, --observation-data and --estimator-file cannot be given together.\n"},
      {{"--estimator-file", "a.nam", "none.tpl", "a.pval", "sh run.sh"}, 1, "\nnone.tpl was not found.\n"},
      {{"run.nam", "-o", "a.pst"}, 1, "\n-o names the output file of --estimator-file only.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Outcome outcome = RunWith(c.arguments);
    EXPECT_EQ(c.status, outcome.status);
    // The expected text is looked for anywhere in the output, so a case may give only the start of
    // a long message. The whole output is shown when it is missing.
    EXPECT_NE(std::string::npos, outcome.text.find(c.shown)) << outcome.text;
    // Nothing was processed, so there is no closing line.
    EXPECT_EQ(std::string::npos, outcome.text.find("termination")) << outcome.text;
    // Both closing lines are ruled out: "normal termination" by the test above and "terminated
    // with errors" by this one.
    EXPECT_EQ(std::string::npos, outcome.text.find("terminated")) << outcome.text;
  }
  // The table looks only for the start of the version line. Here the whole line is compared with
  // the version that the program itself reports, so a new version needs no change in this test.
  const std::string version_line = "\nQuillet " + std::string(common::ProgramVersion()) + "\n";
  EXPECT_NE(std::string::npos, RunWith({"-v"}).text.find(version_line));
}

// One plain argument is the control file alone, so the rows have nowhere else to go. A second one
// names the file for the rows and keeps standard output free for messages.
TEST(ObservationDataToStandardOutput, OnlyWhenRowsAreAskedForWithoutAFile) {
  EXPECT_TRUE(ObservationDataToStandardOutput({"--observation-data", "run.nam"}));
  EXPECT_TRUE(ObservationDataToStandardOutput({"run.nam", "--observation-data"}));
  EXPECT_FALSE(ObservationDataToStandardOutput({"--observation-data", "run.nam", "rows.txt"}));
  EXPECT_FALSE(ObservationDataToStandardOutput({"run.nam"}));
  EXPECT_FALSE(ObservationDataToStandardOutput({"--describe", "run.nam"}));
  // Help, the version and option errors are shown where they always are.
  EXPECT_FALSE(ObservationDataToStandardOutput({"--observation-data", "run.nam", "-h"}));
  // A request for the version or an option error outranks the rows, so the answer is false even
  // though no file for the rows is given.
  EXPECT_FALSE(ObservationDataToStandardOutput({"--observation-data", "run.nam", "--version"}));
  EXPECT_FALSE(ObservationDataToStandardOutput({"--observation-data", "run.nam", "-x"}));
}

// The quote character is the single quote if the name holds one anywhere, otherwise the double
// quote. A name that does not begin with that character stays as it is. If it does, the text runs
// up to the closing quote and a doubled quote inside stands for one, so 'it''s.nam' gives
// it's.nam. In "it's.nam" the apostrophe makes the single quote decide; the name begins with a
// double quote, and so its quotes are kept.
TEST(UnquoteFileName, Table) {
  struct Case {
    std::string_view name;
    std::string_view unquoted;
  };
  const Case cases[] = {
      {"run.nam", "run.nam"},
      {"\"my run.nam\"", "my run.nam"},
      {"'my run.nam'", "my run.nam"},
      {"'it''s.nam'", "it's.nam"},
      {"\"a\"\"b\"", "a\"b"},
      {"'open", "open"},                 // no closing quote: the rest is taken
      {"'a'tail", "a"},                  // text after the closing quote is dropped
      {"o'brien.nam", "o'brien.nam"},    // an apostrophe inside is kept
      {"\"it's.nam\"", "\"it's.nam\""},  // a single quote anywhere decides the quote character
      {"a\"b", "a\"b"},
      {"''", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.unquoted, UnquoteFileName(c.name));
  }
}

// The report has a fixed start, the kind of failure, a colon and the message on a new line. A full
// stop is added only where the message lacks one, which is why "Done." does not end in two.
TEST(UnhandledFailureReport, NamesTheKindAndEndsWithAFullStop) {
  EXPECT_EQ("Exception at TQuillet.DoRun: EFileError:\nUnable to create file \"\": No such file or directory.",
            UnhandledFailureReport(common::EFileError("Unable to create file \"\": No such file or directory")));
  // A standard exception has no kind of its own here and is reported under the general name
  // Exception.
  EXPECT_EQ("Exception at TQuillet.DoRun: Exception:\nInvalid option at position 1: \"x\".",
            UnhandledFailureReport(std::runtime_error("Invalid option at position 1: \"x\"")));
  EXPECT_EQ("Exception at TQuillet.DoRun: ECheckFailure:\nDone.",
            UnhandledFailureReport(ECheckFailure("Done.")));
  // The message alone has 400 characters, so the report must be cut: with its fixed start and the
  // kind it may have 255 in all.
  const std::string report = UnhandledFailureReport(std::runtime_error(std::string(400, 'm')));
  EXPECT_EQ(255u, report.size());
}

}  // namespace
}  // namespace quillet
