/*
 * Runs the program with --check on small template, PVAL and arrays files and compares its exit
 * status and screen text with expected ones. Most tests are tables of cases: a shared routine
 * empties the folder, writes the case's files, runs the program there and compares the whole
 * screen, so the order of messages is tested as well as their wording. Two small builders make the
 * repeated warning and count lines, while errors and parameter lists are spelled out. A file left
 * by one case would be visible to the next, which is why the folder is emptied before the files
 * are written.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "ScreenOfRun.h"
#include "VarnockFixture.h"

namespace varnock {
namespace {

// A check reads every input as a run does and writes no output file; it reports every problem
// with the line it arose in and goes on, then the parameters the template uses.
class TemplateCheck : public VarnockTest {
 protected:
  // One input file of a case. The name is relative to the test folder and may contain a folder of
  // its own, as "sub/more.arr" does.
  struct File {
    const char* name;
    std::string content;
  };
  // One run: the files it finds, its arguments without the program's name, and what it must leave.
  // Cases are built by position, so a new field in the middle would shift the values of every
  // table below.
  struct Case {
    // Shown by SCOPED_TRACE when an expectation fails. The cases of a table run from one loop
    // line, so this text is what tells them apart.
    const char* what;
    std::vector<File> files;
    std::vector<std::string> arguments;
    int status;
    // The text as RunProgram returns it, without the release notice and the elapsed-time line but
    // with the closing line. In the CommandLine test an empty string means that just the start of
    // the screen is compared.
    std::string screen;
  };
  // Works from a clean folder, so a case neither depends on its place in the table nor on files of
  // the cases before it. The expectations are non-fatal: a wrong status still lets the screen be
  // compared, and the following cases still run.
  void Expect(const Case& c) {
    SCOPED_TRACE(c.what);
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry.path());
    for (const File& file : c.files) {
      // Write gets a name that may lie in a subfolder, which has to exist first. For a plain name
      // the parent is the test folder itself, and create_directories leaves an existing folder as
      // it is.
      std::filesystem::create_directories((folder_ / file.name).parent_path());
      Write(file.name, file.content);
    }
    // The arguments are names without a path, so the case works only while folder_ is the current
    // folder.
    const TScreenOfRun run = RunProgram(c.arguments);
    EXPECT_EQ(c.status, run.status);
    // An exact comparison of the whole screen: an extra warning, a missing one or two in another
    // order fails the case.
    EXPECT_EQ(c.screen, run.screen);
    // "model" is "model.tpl" without its extension, the file that a check must not produce. The
    // line bears on the cases whose template is model.tpl.
    EXPECT_FALSE(std::filesystem::exists(folder_ / "model"));
  }
};

// The warning of a field that keeps fewer than 6 digits of the values the estimator will try.
std::string FieldWarning(std::string_view template_name, int line, std::string_view what, int width, int kept,
                         std::string_view near, int full_width) {
  // Both counts choose singular or plural; the full width is 18 in every case, so its noun is
  // fixed. The callers' numbers fit a value written as 0.0 and then digits, which leaves the width
  // minus 3 and at least 0: 6 characters keep 3 digits, 8 keep 5, and 2 or 3 keep none. The value
  // after "near" is a hundredth of the current one, so 1.2345 gives 0.012345.
  return "WARNING: line " + std::to_string(line) + " of " + std::string(template_name) + ": the field of " +
         std::string(what) + " holds " + std::to_string(width) + (width == 1 ? " character" : " characters") +
         " and keeps " + std::to_string(kept) + (kept == 1 ? " significant digit" : " significant digits") +
         " of values near " + std::string(near) + "; " + std::to_string(full_width) +
         " characters keep full precision.\n";
}

// The line that counts them.
std::string CostlyFields(int count) {
  // Call it with 1 or more. A check that warns of no field prints no such line, so those cases
  // leave the call out instead of passing 0.
  if (count == 1) return "1 field can cost the parameter-estimation program digits; widen it.\n";
  return std::to_string(count) + " fields can cost the parameter-estimation program digits; widen them.\n";
}

// K1 takes exactly 6 characters, so "$ K1 $" holds it unshortened. K2 needs 5 characters even with
// one digit, as in -1E-4, so the 4 of "$K2$" cannot hold it at all. UNUSED appears in no template
// and so fills the list of parameters that are not used.
const char* const kPval = "3\nK1 1.2345\nK2 -0.000123456\nUNUSED 7\n";

// Warnings leave the exit status at 0 and the closing line normal. Two kinds are told apart here:
// a field too narrow for values the estimator will try, and a value already shortened in this run.
// "$ K1 $" gets just the first, since 1.2345 fits its 6 characters; "$K1$" gets both, since 4
// characters give 1.23.
TEST_F(TemplateCheck, ATemplateWithoutProblems) {
  const Case cases[] = {
      {"every parameter listed with its placeholders and first line, the unused ones after",
       {{"model.tpl", "ptf $\netf %\nline $ K1 $\n\n$  k1  $ %     2*$ K1 $%\n$     K2     $\n"},
        {"model.pval", kPval}},
       {"--check", "model.tpl", "model.pval"},
       0,
       FieldWarning("model.tpl", 3, "parameter \"K1\"", 6, 3, "0.012345", 18) +
           FieldWarning("model.tpl", 5, "parameter \"k1\"", 8, 5, "0.012345", 18) +
           FieldWarning("model.tpl", 5, "parameter \"K1\"", 6, 3, "0.012345", 18) +
           FieldWarning("model.tpl", 5, "the formula \"2*1.2345\"", 6, 3, "0.02469", 18) + CostlyFields(4) +
           "Parameters used by model.tpl: 2 (name, placeholders, first line)\n"
           "  K1  3  3\n"
           "  K2  1  6\n"
           "Parameters of model.pval that model.tpl does not use: 1\n"
           "  UNUSED\n"
           "Normal termination\n"},
      {"without a PVAL file the parameters needed, and no error for them",
       {{"model.tpl", "ptf $\netf %\n$ HK_1 $ %   1+1%\n$ VANI $ $ hk_1 $\n"}},
       {"--check", "model.tpl"},
       0,
       FieldWarning("model.tpl", 3, "parameter \"HK_1\"", 8, 5, "0.01", 18) +
           FieldWarning("model.tpl", 3, "the formula \"1+1\"", 4, 1, "0.01", 18) +
           FieldWarning("model.tpl", 4, "parameter \"VANI\"", 8, 5, "0.01", 18) +
           FieldWarning("model.tpl", 4, "parameter \"hk_1\"", 8, 5, "0.01", 18) + CostlyFields(4) +
           "Parameters needed by model.tpl: 2 (name, placeholders, first line); no PVAL file was given\n"
           "  HK_1  2  3\n"
           "  VANI  1  4\n"
           "Normal termination\n"},
      {"a template without a parameter line",
       {{"model.tpl", "etf %\n%   1+1%\n"}},
       {"--check", "model.tpl"},
       0,
       FieldWarning("model.tpl", 2, "the formula \"1+1\"", 4, 1, "0.02", 18) + CostlyFields(1) +
           "Parameters needed by model.tpl: 0 (name, placeholders, first line); no PVAL file was given\n"
           "Normal termination\n"},
      {"values written with fewer digits than they need are warned as in a run",
       {{"model.tpl", "ptf $\netf %\n$K1$ $     K2     $\n"}, {"model.pval", kPval}},
       {"--check", "model.tpl", "model.pval"},
       0,
       FieldWarning("model.tpl", 3, "parameter \"K1\"", 4, 1, "0.012345", 18) + CostlyFields(1) +
           "Parameters used by model.tpl: 2 (name, placeholders, first line)\n"
           "  K1  1  3\n"
           "  K2  1  3\n"
           "Parameters of model.pval that model.tpl does not use: 1\n"
           "  UNUSED\n"
           "WARNING: 1 value was written with fewer digits than it needs; it is parameter \"K1\" in line 3 "
           "of model.tpl: 1.2345 written as 1.23. Widen its field.\n"
           "Normal termination\n"},
  };
  for (const Case& c : cases) Expect(c);
}

TEST_F(TemplateCheck, EveryProblemWithItsLine) {
  const Case cases[] = {
      {"every unknown and every too narrow placeholder of a line, and an unmatched delimiter",
       {{"model.tpl", "ptf $\netf %\n$ NO1 $ $ K1 $ $ NO2 $ $K2$\nok $ K1 $\n$ K1 $ $ K1\n"}, {"model.pval", kPval}},
       {"--check", "model.tpl", "model.pval"},
       1,
       "No parameter named NO1 was defined in the PVAL file.\n"
       "Error processing line 3 of model.tpl\n" +
           FieldWarning("model.tpl", 3, "parameter \"K1\"", 6, 3, "0.012345", 18) +
           "No parameter named NO2 was defined in the PVAL file.\n"
           "Error processing line 3 of model.tpl\n"
           "There was not enough space to replace K2 with the parameter value in \"$ NO1 $ $ K1 $ $ NO2 $ $K2$. The "
           "available space starts at position 24 and ends at position 27.\n"
           "Error processing line 3 of model.tpl\n" +
           FieldWarning("model.tpl", 4, "parameter \"K1\"", 6, 3, "0.012345", 18) +
           FieldWarning("model.tpl", 5, "parameter \"K1\"", 6, 3, "0.012345", 18) +
           "There is an unmatched parameter delimiter in \"$ K1 $ $ K1\".\n"
           "Error processing line 5 of model.tpl\n" +
           CostlyFields(3) +
           "Parameters used by model.tpl: 4 (name, placeholders, first line)\n"
           "  NO1  1  3\n"
           "  K1   3  3\n"
           "  NO2  1  3\n"
           "  K2   1  3\n"
           "Parameters of model.pval that model.tpl does not use: 1\n"
           "  UNUSED\n"
           "Terminated with an error\n"},
      {"every formula of a line that fails; a formula that holds an unknown parameter is not evaluated",
       {{"model.tpl", "ptf $\netf %\n%   1/0% %    2*3% %  ln(0-1)%\n%   $ NO $/0%\n%    1+1\n"},
        {"model.pval", kPval}},
       {"--check", "model.tpl", "model.pval"},
       1,
       "Error evaluating the formula \"1/0\" in the line \"%   1/0% %    2*3% %  ln(0-1)%\": Unable to evaluate "
       "\"1/0\". The error message was Floating point division by zero\n"
       "Error processing line 3 of model.tpl\n" +
           FieldWarning("model.tpl", 3, "the formula \"2*3\"", 5, 2, "0.06", 18) +
           "Error evaluating the formula \"ln(0-1)\" in the line \"%   1/0% %    2*3% %  ln(0-1)%\": ln(-1) is not "
           "defined (ln takes values greater than 0).\n"
           "Error processing line 3 of model.tpl\n"
           "No parameter named NO was defined in the PVAL file.\n"
           "Error processing line 4 of model.tpl\n"
           "There is an unmatched formula delimiter in \"%    1+1\".\n"
           "Error processing line 5 of model.tpl\n" +
           CostlyFields(1) +
           "Parameters used by model.tpl: 1 (name, placeholders, first line)\n"
           "  NO  1  4\n"
           "Parameters of model.pval that model.tpl does not use: 3\n"
           "  K1\n"
           "  K2\n"
           "  UNUSED\n"
           "Terminated with an error\n"},
      {"every array reference that fails, one too narrow for its value, and the files that arrays come from",
       {{"model.tpl", "etf %\n!   A[1,1,3]! !   B[1,1,1]! !  A[1,1,1]!\n%ReadArrays(sub/more.arr)%\n"},
        {"model.pval", "0\n"},
        {"model.arr", "!\nA [1 1 2] a.dat\n"},
        {"a.dat", "123456 2\n"},
        {"sub/more.arr", "@\n\nC [1 1 2] c.dat\n"},
        {"c.dat", "1 x\n"}},
       {"--check", "model.tpl", "model.pval", "model.arr"},
       1,
       "Invalid column index 3 for \"A\": it has 1 layer, 1 row and 2 columns. The reference is in "
       "\"!   A[1,1,3]! !   B[1,1,1]! !  A[1,1,1]!\".\n"
       "Error processing line 2 of model.tpl\n"
       "An array named \"B\" has not been read.\n"
       "Error processing line 2 of model.tpl\n"
       "The value 1.2E5 of the array reference \"A[1,1,1]\" is wider than the 2 characters before its name in "
       "\"!   A[1,1,3]! !   B[1,1,1]! !  A[1,1,1]!\"; a run writes it whole and moves the rest of the line to the "
       "right.\n"
       "Error processing line 2 of model.tpl\n"
       "Unable to convert \"x\" to a number in \"c.dat\".\n"
       "Error processing line 1 of c.dat\n"
       "Parameters used by model.tpl: 0 (name, placeholders, first line)\n"
       "Parameters of model.pval that model.tpl does not use: 0\n"
       "WARNING: 1 value was written with fewer digits than it needs; it is the array reference "
       "\"A[1,1,1]\" in line 2 of model.tpl: 123456 written as 1.2E5. Widen its field.\n"
       "Terminated with an error\n"},
      {"a PVAL file that fails: its error and line, and no error for the parameters it did not give",
       {{"model.tpl", "ptf $\netf %\n$ K1 $ $ K2 $ %   1/0%\n%   1/0%\n"}, {"model.pval", "2\nK1 1\n\nK2 1 2\n"}},
       {"--check", "model.tpl", "model.pval"},
       1,
       "In the PVAL file, \"K2 1 2\" does not have exactly two values separated by commas or whitespace.\n"
       "Error processing line 4 of model.pval\n" +
           FieldWarning("model.tpl", 3, "parameter \"K1\"", 6, 3, "0.01", 18) +
           FieldWarning("model.tpl", 3, "parameter \"K2\"", 6, 3, "0.01", 18) +
           FieldWarning("model.tpl", 3, "the formula \"1/0\"", 4, 1, "0.01", 18) +
           "Error evaluating the formula \"1/0\" in the line \"%   1/0%\": Unable to evaluate \"1/0\". The error "
           "message was Floating point division by zero\n"
           "Error processing line 4 of model.tpl\n" +
           CostlyFields(3) +
           "Parameters used by model.tpl: 2 (name, placeholders, first line)\n"
           "  K1  1  3\n"
           "  K2  1  3\n"
           "Parameters of model.pval that model.tpl does not use: 0\n"
           "Terminated with an error\n"},
      {"a header that cannot be read ends the check of the template",
       {{"model.tpl", "ptf $\netf\n$ K1 $\n"}},
       {"--check", "model.tpl"},
       1,
       "Error reading the formula delimiter from the template file. The line for the formula delimiter must begin "
       "with \"etf \" followed by a single character.\n"
       "Error processing line 2 of model.tpl\n"
       "Parameters needed by model.tpl: 0 (name, placeholders, first line); no PVAL file was given\n"
       "Terminated with an error\n"},
      {"a template without an extension, which a run refuses",
       {{"run", "etf %\n%  1+1%\n"}},
       {"--check", "run"},
       1,
       "Template files must have an extension\n" + FieldWarning("run", 2, "the formula \"1+1\"", 3, 0, "0.02", 18) +
           CostlyFields(1) +
           "Parameters needed by run: 0 (name, placeholders, first line); no PVAL file was given\n"
           "Terminated with an error\n"},
  };
  // The last two cases differ in how far the check gets: a bad header ends it before a parameter
  // is listed, while a missing extension is reported and the template is checked all the same.
  for (const Case& c : cases) Expect(c);
}

// The usage cases name files that do not exist, yet expect the usage text and no complaint about a
// file, so the arguments are judged before a file is opened.
TEST_F(TemplateCheck, CommandLine) {
  const std::string usage =
      "Usage: varnock --check <template file name>... [--pval <PVAL file name>] [--arrays <Arrays file name>]\n"
      "Terminated with an error\n";
  // The last two cases leave the screen empty on purpose, which sends them to the looser
  // comparison in the loop. In the very last one a.tpl exists and b.tpl does not.
  const Case cases[] = {
      {"no template", {}, {"--check"}, 1, usage},
      {"only options", {}, {"--check", "--pval", "a.pval"}, 1, usage},
      {"an option without its value", {}, {"--check", "a.tpl", "--pval"}, 1, usage},
      {"an option twice", {}, {"--check", "a.tpl", "--arrays", "a", "--arrays", "b"}, 1, usage},
      {"a template that cannot be opened ends the check", {}, {"--check", "missing.tpl"}, 1, ""},
      {"so does a second one, before anything is checked", {{"a.tpl", "etf %\n"}}, {"--check", "a.tpl", "b.tpl"}, 1, ""},
  };
  for (const Case& c : cases) {
    // An empty expected screen marks a failure to open a file, where the test fixes just the first
    // words of the message and not what follows them.
    if (!c.screen.empty()) {
      Expect(c);
      continue;
    }
    SCOPED_TRACE(c.what);
    // The folder is not emptied on this path, unlike in Expect, so a case added here must not rely
    // on the absence of a file that an earlier one wrote.
    for (const File& file : c.files) Write(file.name, file.content);
    const TScreenOfRun run = RunProgram(c.arguments);
    EXPECT_EQ(1, run.status);
    // Position 0 requires the message to come first. Had a.tpl been checked before b.tpl was
    // opened, its report would stand ahead of the message and the comparison would fail.
    EXPECT_EQ(0u, run.screen.find("Unable to open file")) << run.screen;
  }
}

// Several templates share one PVAL file: each is checked as its own run would be, and the
// parameters of all of them are listed together.
TEST_F(TemplateCheck, SeveralTemplates) {
  const File lpf = {"aqx.lpf.tpl", "ptf $\netf %\n$ HK_1 $\n%ReadArrays(lpf.arr)%\n$ VANI $ !  A[1,1,1]!\n"};
  // Writes HK_1 in lower case and refers to A without reading an arrays file. "# RCH_1 #" has 9
  // characters and keeps 6 digits, so it gets no warning, while "# hk_1 #" with 8 keeps 5 and
  // does.
  const File rch = {"aqx.rch.tpl", "ptf #\netf %\n\n# RCH_1 # # hk_1 #\n!  A[1,1,1]!\n"};
  // SS_1 is used by neither template. The names are not in alphabetical order here, but the list
  // of unused ones is expected in that order: RCH_1, SS_1, VANI in the last case.
  const File pval = {"aqx.pval", "4\nHK_1 1\nVANI 2\nRCH_1 3\nSS_1 4\n"};
  const File lpf_arrays = {"lpf.arr", "!\nA [1 1 1] a.dat\n"};
  const File data = {"a.dat", "5\n"};
  // The fields of both templates that keep too few digits of the values tried, in the order checked.
  const std::string narrow_fields =
      FieldWarning("aqx.lpf.tpl", 3, "parameter \"HK_1\"", 8, 5, "0.01", 18) +
      FieldWarning("aqx.lpf.tpl", 5, "the array reference \"A[1,1,1]\"", 2, 0, "0.05", 18) +
      FieldWarning("aqx.lpf.tpl", 5, "parameter \"VANI\"", 8, 5, "0.02", 18) +
      FieldWarning("aqx.rch.tpl", 4, "parameter \"hk_1\"", 8, 5, "0.01", 18);
  const Case cases[] = {
      {"the parameters of both, the first template and line of each, and those that neither uses",
       {lpf, rch, pval, lpf_arrays, data},
       {"--check", "aqx.lpf.tpl", "aqx.rch.tpl", "--pval", "aqx.pval"},
       0,
       narrow_fields + CostlyFields(4) +
           "Parameters used by the 2 templates: 3 (name, placeholders, first template and line)\n"
           "  HK_1   2  aqx.lpf.tpl  3\n"
           "  VANI   1  aqx.lpf.tpl  5\n"
           "  RCH_1  1  aqx.rch.tpl  4\n"
           "Parameters of aqx.pval that none of the 2 templates uses: 1\n"
           "  SS_1\n"
           "Normal termination\n"},
      {"without a PVAL file the parameters needed",
       {lpf, rch, lpf_arrays, data},
       {"--check", "aqx.rch.tpl", "aqx.lpf.tpl"},
       0,
       FieldWarning("aqx.rch.tpl", 4, "parameter \"hk_1\"", 8, 5, "0.01", 18) +
           FieldWarning("aqx.lpf.tpl", 3, "parameter \"HK_1\"", 8, 5, "0.01", 18) +
           FieldWarning("aqx.lpf.tpl", 5, "the array reference \"A[1,1,1]\"", 2, 0, "0.05", 18) +
           FieldWarning("aqx.lpf.tpl", 5, "parameter \"VANI\"", 8, 5, "0.01", 18) + CostlyFields(4) +
           "Parameters needed by the 2 templates: 3 (name, placeholders, first template and line); no PVAL file was "
           "given\n"
           "  RCH_1  1  aqx.rch.tpl  4\n"
           "  hk_1   2  aqx.rch.tpl  4\n"
           "  VANI   1  aqx.lpf.tpl  5\n"
           "Normal termination\n"},
      {"the arrays of the command line serve every template, those of a ReadArrays( line only its own",
       {lpf, rch, pval, lpf_arrays, data, {"other.arr", "!\nB [1 1 1] a.dat\n"}},
       {"--check", "--pval", "aqx.pval", "aqx.lpf.tpl", "aqx.rch.tpl", "--arrays", "other.arr"},
       1,
       narrow_fields +
           "An array named \"A\" has not been read.\n"
           "Error processing line 5 of aqx.rch.tpl\n" +
           CostlyFields(4) +
           "Parameters used by the 2 templates: 3 (name, placeholders, first template and line)\n"
           "  HK_1   2  aqx.lpf.tpl  3\n"
           "  VANI   1  aqx.lpf.tpl  5\n"
           "  RCH_1  1  aqx.rch.tpl  4\n"
           "Parameters of aqx.pval that none of the 2 templates uses: 1\n"
           "  SS_1\n"
           "Terminated with an error\n"},
      {"--arrays names the arrays file of every template",
       {lpf, rch, pval, {"lpf.arr", "!\n"}, {"all.arr", "!\nA [1 1 1] a.dat\n"}, data},
       {"--check", "aqx.lpf.tpl", "aqx.rch.tpl", "--pval", "aqx.pval", "--arrays", "all.arr"},
       0,
       narrow_fields + FieldWarning("aqx.rch.tpl", 5, "the array reference \"A[1,1,1]\"", 2, 0, "0.05", 18) +
           CostlyFields(5) +
           "Parameters used by the 2 templates: 3 (name, placeholders, first template and line)\n"
           "  HK_1   2  aqx.lpf.tpl  3\n"
           "  VANI   1  aqx.lpf.tpl  5\n"
           "  RCH_1  1  aqx.rch.tpl  4\n"
           "Parameters of aqx.pval that none of the 2 templates uses: 1\n"
           "  SS_1\n"
           "Normal termination\n"},
      {"the older form: a second name that starts with a count line is the PVAL file, a third the arrays file",
       {{"aqx.lpf.tpl", "ptf $\netf %\n$ HK_1 $ !  A[1,1,1]!\n"},
        {"aqx.pval", "# initial\n\n 1 ,\nHK_1 1\n"},
        {"all.arr", "!\nA [1 1 1] a.dat\n"},
        data},
       {"--check", "aqx.lpf.tpl", "aqx.pval", "all.arr"},
       0,
       FieldWarning("aqx.lpf.tpl", 3, "the array reference \"A[1,1,1]\"", 2, 0, "0.05", 18) +
           FieldWarning("aqx.lpf.tpl", 3, "parameter \"HK_1\"", 8, 5, "0.01", 18) + CostlyFields(2) +
           "Parameters used by aqx.lpf.tpl: 1 (name, placeholders, first line)\n"
           "  HK_1  1  3\n"
           "Parameters of aqx.pval that aqx.lpf.tpl does not use: 0\n"
           "Normal termination\n"},
      {"a problem names the template it arose in",
       {lpf, {"aqx.rch.tpl", "ptf #\netf %\n# NONE #\n"}, pval, {"lpf.arr", "!\nB [1 1 1] a.dat\n"}, data},
       {"--check", "aqx.lpf.tpl", "aqx.rch.tpl", "--pval", "aqx.pval"},
       1,
       FieldWarning("aqx.lpf.tpl", 3, "parameter \"HK_1\"", 8, 5, "0.01", 18) +
           "An array named \"A\" has not been read.\n"
           "Error processing line 5 of aqx.lpf.tpl\n"
           "No parameter named NONE was defined in the PVAL file.\n"
           "Error processing line 3 of aqx.rch.tpl\n" +
           CostlyFields(1) +
           "Parameters used by the 2 templates: 2 (name, placeholders, first template and line)\n"
           "  HK_1  1  aqx.lpf.tpl  3\n"
           "  NONE  1  aqx.rch.tpl  3\n"
           "Parameters of aqx.pval that none of the 2 templates uses: 3\n"
           "  RCH_1\n"
           "  SS_1\n"
           "  VANI\n"
           "Terminated with an error\n"},
  };
  for (const Case& c : cases) Expect(c);
}

// Names the classic parameter-estimation program refuses are warned, once each, at their first use.
TEST_F(TemplateCheck, NamesLongerThanTwelveCharacters) {
  // The limit is tested from both sides: 12 characters pass, 13 and 14 are warned. The second use
  // of the 13-character name is in the other template and in lower case, and still adds to its
  // count of 2 without a second warning. The placeholders are 16 characters or wider, so no field
  // warning mixes in, and the status stays 0.
  const Case c = {"a name of 13 characters, used twice, and one of 12",
                  {{"a.tpl", "ptf $\netf %\n$ TWELVE_CHARS $\n\n$ THIRTEEN_CHAR $\n"},
                   {"b.tpl", "ptf $\netf %\n$ thirteen_char $ $ FOURTEEN_CHARS $\n"}},
                  {"--check", "a.tpl", "b.tpl"},
                  0,
                  "Parameters needed by the 2 templates: 3 (name, placeholders, first template and line); no PVAL "
                  "file was given\n"
                  "  TWELVE_CHARS    1  a.tpl  3\n"
                  "  THIRTEEN_CHAR   2  a.tpl  5\n"
                  "  FOURTEEN_CHARS  1  b.tpl  3\n"
                  "WARNING: the parameter name \"THIRTEEN_CHAR\" (line 5 of a.tpl) is longer than 12 characters; some "
                  "parameter-estimation programs refuse it.\n"
                  "WARNING: the parameter name \"FOURTEEN_CHARS\" (line 3 of b.tpl) is longer than 12 characters; some "
                  "parameter-estimation programs refuse it.\n"
                  "Normal termination\n"};
  Expect(c);
}

}  // namespace
}  // namespace varnock
