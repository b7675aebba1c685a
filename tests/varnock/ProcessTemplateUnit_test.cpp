#include <gtest/gtest.h>

#include <fstream>
#include <span>
#include <sstream>

#include "VarnockFixture.h"

namespace varnock {
namespace {

struct LineCase {
  const char* body;
  const char* output;
};

class TemplateRun : public VarnockTest {
 protected:
  /// Runs on model.tpl (and p.pval when given); returns the error message or "".
  std::string RunOn(const std::string& template_text, const std::string& pval_text = "") {
    Write("model.tpl", template_text);
    std::vector<std::string> arguments = {"varnock", "model.tpl"};
    if (!pval_text.empty()) {
      Write("p.pval", pval_text);
      arguments.push_back("p.pval");
    }
    TParameterProcessor processor;
    std::string message = ErrorOf([&] { processor.Run(arguments); });
    warning_ = processor.PrecisionWarning();
    return message;
  }
  std::string Output() {
    std::ifstream in(folder_ / "model", std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
  /// Runs on each body line alone, after a header of "$" and "%", and compares the output line.
  void ExpectWrittenAs(std::span<const LineCase> cases, const std::string& pval_text) {
    for (const LineCase& c : cases) {
      SCOPED_TRACE(c.body);
      ASSERT_EQ("", RunOn(std::string("ptf $\netf %\n") + c.body + "\n", pval_text));
      EXPECT_EQ(std::string(c.output) + "\r\n", Output());
    }
  }
  /// The precision warning of the last run; "" when there was none.
  std::string warning_;
};

constexpr const char* kPval = "5\nK1 1.5\nBIG 123456\nsmall -0.000123456\ns -0.000123456\nb 123456\n";

TEST_F(TemplateRun, ParameterPlaceholders) {
  const LineCase cases[] = {
      {"a $   K1   $ b", "a        1.5 b"},
      {"$k1$$ big $", " 1.5 123456"},
      {"$small$", "-0.0001"},
      {"$ s  $", "-1.E-4"},  // never cut to a text that reads zero
      {"$big$", "1.2E5"},
      {"$b $", "1.E5"},
      {"no placeholders", "no placeholders"},
      {"", ""},
  };
  ExpectWrittenAs(cases, kPval);
}

// Lines of placeholders only and lines with formulas in turn: a text kept for a field inside a
// formula (left-justified) is not reused for a field of the same width outside one.
TEST_F(TemplateRun, PlaceholderLinesBetweenFormulaLines) {
  ASSERT_EQ("", RunOn("ptf $\netf %\n$ K1 $ $big$\nx % 2*$ K1 $    %|\n$ K1 $ $ K1 $\n$K1$ $   K1   $\nend\n", kPval));
  EXPECT_EQ("   1.5 1.2E5\r\nx  3|\r\n   1.5    1.5\r\n 1.5        1.5\r\nend\r\n", Output());
}

// A formula delimiter that numbers contain counts also where a number was written before, so
// the second field here is taken as inside a formula and the dots of both numbers enclose one.
TEST_F(TemplateRun, FormulaDelimiterInWrittenNumbersCounts) {
  EXPECT_EQ(0u, RunOn("ptf $\netf .\n$ K1 $ $  K1  $\n", kPval)
                    .find("Error evaluating the formula \"5 1\" in the line \"$ K1 $ $  K1  $\": "));
  EXPECT_EQ("There is an unmatched formula delimiter in \"$b $ $  K1  $\".", RunOn("ptf $\netf E\n$b $ $  K1  $\n", kPval));
}

TEST_F(TemplateRun, WithoutAParameterLineDelimitersStayText) {
  ASSERT_EQ("", RunOn("etf %\ncost $ K1 $\n", kPval));
  EXPECT_EQ("cost $ K1 $\r\n", Output());
}

struct ErrorCase {
  const char* template_text;
  const char* message;
};

TEST_F(TemplateRun, HeaderAndSubstitutionErrors) {
  const ErrorCase cases[] = {
      {"", "Error reading the formula delimiter from the template file. The line for the formula delimiter "
           "must begin with \"etf \" followed by a single character."},
      {"PTF $\netf %\n", "Error reading the formula delimiter from the template file. The line for the formula "
                         "delimiter must begin with \"etf \" followed by a single character."},
      {"ptf $$\netf %\n", "Error Reading the parameter delimiter. Parameter delimiters must be one character in length."},
      {"ptf $\netf \n", "Error Reading the formula delimiter. Parameter delimiters must be one character in length."},
      {"ptf #\netf #\n", "Both the parameter delimiter and formula delimiter are set to \"#\". The two must be "
                         "different from each other."},
      {"ptf $\netf %\nx $K1$ $K1\n", "There is an unmatched parameter delimiter in \"x $K1$ $K1\"."},
      {"ptf $\netf %\nx $ nope $\n", "No parameter named nope was defined in the PVAL file."},
      {"ptf $\netf %\nx $BIG$\n", ""},
      {"ptf $\netf %\nx $ K1$\n", ""},
      {"ptf $\netf %\n$K1$ $ s$ end\n",
       "There was not enough space to replace  s with the parameter value in \"$K1$ $ s$ end. The available "
       "space starts at position 6 and ends at position 9."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.template_text);
    EXPECT_EQ(c.message, RunOn(c.template_text, kPval));
  }
}

TEST_F(TemplateRun, FormulaFields) {
  const LineCase cases[] = {
      {"RATE %     2*3.5%  m/d", "RATE      7  m/d"},
      {"%5% %  10/4 %", "5 2.5"},
      {"x % 2*$ K1   $ %|", "x  3|"},  // the parameter inside is left-justified first
      {"%     -0.000123456%", "-1.E-4"},
      {"%    -0.000123456%", "-1E-4"},
      {"%      2^0.5 % end", "1.41421 end"},
      {"%   \"a\" + \"b\" = \"ab\" %", ""},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.body);
    std::string message = RunOn(std::string("ptf $\netf %\n") + c.body + "\n", kPval);
    if (*c.output == 0) {
      EXPECT_EQ(0u, message.find("Error evaluating the formula \"\"a\" + \"b\" = \"ab\"\"")) << message;
      continue;
    }
    ASSERT_EQ("", message);
    EXPECT_EQ(std::string(c.output) + "\r\n", Output());
  }
}

TEST_F(TemplateRun, FormulaErrors) {
  const ErrorCase cases[] = {
      {"etf %\nx %  1 % %\n", "There is an unmatched formula delimiter in \"x %  1 % %\"."},
      {"etf %\nx %  1 % %10%\n",
       "There was not enough space to replace 10 with the parameter value in \"x %  1 % %10%. The available space "
       "starts at position 7 and ends at position 8."},
      {"etf %\n%  () %\n", "The formula \"()\" in the line \"%  () %\" holds no value."},
      {"etf %\n% 1/0%\n", "Error evaluating the formula \"1/0\" in the line \"% 1/0%\": Unable to evaluate \"1/0\". "
                           "The error message was Floating point division by zero"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.template_text);
    EXPECT_EQ(c.message, RunOn(c.template_text, kPval));
  }
  EXPECT_EQ(0u, RunOn("etf %\n%    1 < 2 %\n").find("Error evaluating the formula \"1 < 2\" in the line \"%    1 < 2 %\": "));
  EXPECT_EQ(0u, RunOn("etf %\n%    %\n").find("Error evaluating the formula \"\" in the line \"%    %\": "));
}

TEST_F(TemplateRun, HeaderDelimiterMayHaveBlanksAround) {
  ASSERT_EQ("", RunOn("ptf   $  \netf  %\n$ K1 $\n", kPval));
  EXPECT_EQ("   1.5\r\n", Output());
}

TEST_F(TemplateRun, OutputKeepsTheLinesBeforeAnError) {
  EXPECT_EQ("No parameter named X was defined in the PVAL file.",
            RunOn("ptf $\netf %\n1\n2\n3\n4\n$ X $\n6\n", kPval));
  EXPECT_EQ("1\r\n2\r\n3\r\n4\r\n", Output());
}

TEST_F(TemplateRun, DirectiveAfterParameterLinesComesAfterTheirOutput) {
  // The lines before a directive are written before it is carried out, as are those before
  // an error on the last line.
  EXPECT_EQ("Unable to open file \"" + (folder_ / "absent.arr").string() + "\": No such file or directory",
            RunOn("ptf $\netf %\nline 1 $ K1 $\nline 2 $ b $\n%READARRAYS(\"absent.arr\")%\nline 3 $ K1 $\n", kPval));
  EXPECT_EQ("line 1    1.5\r\nline 2 1.2E5\r\n", Output());
  EXPECT_EQ("No parameter named X was defined in the PVAL file.", RunOn("ptf $\netf %\n$ K1  $\n$ X $\n", kPval));
  EXPECT_EQ("    1.5\r\n", Output());
}

constexpr const char* kNegativePval = "5\ndh -3\nlk -0.5\nhalf 0.5\nm -0.5\nt 1.5E-7\n";

// Inside a formula a negative value stays one operand; outside formulas it is written as it is.
TEST_F(TemplateRun, NegativeValuesInsideFormulasAreEnclosed) {
  const LineCase cases[] = {
      {"% $ dh $^2%|", " 9|"},
      {"%                 10^$ lk $%|", " 0.316227766016838|"},
      // The value fills its placeholder: the parentheses come on top, and no column moves.
      {"%                 10^$lk$%|", " 0.316227766016838|"},
      {"%    0 - $dh$%|", "    3|"},
      {"%   $half$ - $dh$ %|", " 3.5|"},
      {"$ dh $ %    $ dh $*2% $ dh $", "    -3    -6     -3"},
      // Placeholders after enclosed values keep their fields, inside formulas and out.
      {"%    $lk$+$lk$*$lk$ % $ dh $ %   $lk$%", "-0.25     -3 -0.5"},
  };
  ExpectWrittenAs(cases, kNegativePval);
}

// Where parentheses are the formula delimiter they cannot enclose a value inside a formula.
TEST_F(TemplateRun, ParenthesesAsFormulaDelimiterEncloseNothing) {
  ASSERT_EQ("", RunOn("ptf $\netf (\n(   $ dh $*2(|\n", kNegativePval));
  EXPECT_EQ("  -6|\r\n", Output());
}

// A text kept for a field outside a formula is not taken for the same width inside one, and
// the enclosed text is not kept for the fields outside.
TEST_F(TemplateRun, EnclosedValuesAndKeptTexts) {
  ASSERT_EQ("", RunOn("ptf $\netf %\n$ dh $ %   $ dh $^2%\n%   $ dh $^2% $ dh $\n$ dh $\n", kNegativePval));
  EXPECT_EQ("    -3    9\r\n   9     -3\r\n    -3\r\n", Output());
}

// More placeholders than are found ahead of the substitution: those found later are searched
// for in the line as it has grown.
TEST_F(TemplateRun, ManyEnclosedValuesInOneFormula) {
  std::string formula;
  for (int i = 0; i < 100; ++i) formula += i == 0 ? "$lk$" : "+$lk$";
  ASSERT_EQ("", RunOn("ptf $\netf %\n%    " + formula + "% $ dh $\n", kNegativePval));
  EXPECT_EQ("  -50     -3\r\n", Output());
}

TEST_F(TemplateRun, PositionsInMessagesAreThoseWithoutTheParentheses) {
  const ErrorCase cases[] = {
      {"ptf $\netf %\n% $lk$ + $m$ %\n", "There was not enough space to replace m with the parameter value in "
                                          "\"% $lk$ + $m$ %. The available space starts at position 10 and ends at "
                                          "position 12."},
      {"ptf $\netf %\n% $lk$ + $t$ %\n", "There was not enough space to replace t with the parameter value in "
                                          "\"% $lk$ + $t$ %. The available space starts at position 10 and ends at "
                                          "position 12."},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.template_text);
    EXPECT_EQ(c.message, RunOn(c.template_text, kNegativePval));
  }
}

struct WarningCase {
  const char* body;
  const char* warning;
};

// Each value written with fewer digits than it needs counts, every time it is written; the
// first is named by its kind, line (header lines counted) and texts.
TEST_F(TemplateRun, ValuesWithTooFewDigitsAreCountedAndTheFirstNamed) {
  const WarningCase cases[] = {
      {"$ K1 $ $big  $\n%       2/3%\n", ""},
      {"$big$ $big$\n$big$\n",
       "WARNING: 3 values were written with fewer digits than they need; the first is parameter \"big\" in line 3 "
       "of model.tpl: 123456 written as 1.2E5. Widen their fields."},
      {"x\n$K1$ $b $\n",
       "WARNING: 1 value was written with fewer digits than it needs; it is parameter \"b\" in line 4 of model.tpl: "
       "123456 written as 1.E5. Widen its field."},
      {"%   1/3%\n",
       "WARNING: 1 value was written with fewer digits than it needs; it is the formula \"1/3\" in line 3 of "
       "model.tpl: 0.333333333333333 written as 0.33. Widen its field."},
      // A value written into a formula counts, though the formula's own value fits.
      {"%       $big$*2%\n",
       "WARNING: 1 value was written with fewer digits than it needs; it is parameter \"big\" in line 3 of "
       "model.tpl: 123456 written as 1.2E5. Widen its field."},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.body);
    ASSERT_EQ("", RunOn(std::string("ptf $\netf %\n") + c.body, kPval));
    EXPECT_EQ(c.warning, warning_);
  }
}

TEST_F(TemplateRun, ManyPlaceholdersOnOneLine) {
  std::string line;
  std::string expected;
  for (int i = 0; i < 100000; ++i) {
    line += "$ K1  $";
    expected += "    1.5";
  }
  ASSERT_EQ("", RunOn("ptf $\netf %\n" + line + "\n", kPval));
  EXPECT_EQ(expected + "\r\n", Output());
}

// varnock never reads the file it writes: an input that is the output, by its name, a link or
// another name, is refused before it is read, and the output of the run before stays as it was.
struct InputCase {
  std::vector<std::string> names;
  const char* template_body;
  const char* arrays_file;
  const char* kind;
  const char* input;
};

class InputIsOutput : public TemplateRun {
 protected:
  std::string RunWith(const std::vector<std::string>& names) {
    std::vector<std::string> arguments = {"varnock"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    TParameterProcessor processor;
    return ErrorOf([&] { processor.Run(arguments); });
  }
  // Runs with an output of an earlier run in place, and with "linked" a hard link to it.
  void ExpectRefusedAndOutputKept(const InputCase& c);
  std::string Refusal(const std::string& kind, const std::string& input) const {
    return "The " + kind + " \"" + (folder_ / input).string() + "\" is the same file as the output file \"" +
           (folder_ / "model").string() + "\"; varnock cannot read the file that it writes.";
  }
};

void InputIsOutput::ExpectRefusedAndOutputKept(const InputCase& c) {
  SCOPED_TRACE(c.input + std::string(" as ") + c.kind);
  std::filesystem::remove(folder_ / "linked");
  Write("model", "earlier run\r\n");
  std::filesystem::create_hard_link(folder_ / "model", folder_ / "linked");
  Write("model.tpl", std::string("etf %\n") + c.template_body);
  Write("p.pval", "0\n");
  Write("a.arr", c.arrays_file);
  Write("d.txt", "1\n");
  EXPECT_EQ(Refusal(c.kind, c.input), RunWith(c.names));
  EXPECT_EQ("earlier run\r\n", Output());
}

TEST_F(InputIsOutput, InputsOfTheCommandLine) {
  const InputCase cases[] = {
      {{"model.tpl", "model"}, "", "", "PVAL file", "model"},
      {{"model.tpl", "p.pval", "model"}, "", "", "arrays file", "model"},
      {{"model.tpl", "linked", "a.arr"}, "", "", "PVAL file", "linked"},
  };
  for (const InputCase& c : cases) ExpectRefusedAndOutputKept(c);
}

TEST_F(InputIsOutput, InputsMetWhileTheOutputIsWritten) {
  const InputCase cases[] = {
      {{"model.tpl", "p.pval", "a.arr"}, "", "@\nA [1 1 1] model\n", "data file", "model"},
      {{"model.tpl", "p.pval", "a.arr"}, "", "@\nA [1 1 2] d.txt linked\n", "data file", "linked"},
      // Met after lines were written: those are dropped with the rest.
      {{"model.tpl"}, "line 1\n%ReadArrays(model)\nline 2\n", "", "arrays file", "model"},
      {{"model.tpl"}, "line 1\n%ReadArrays(\"./linked\")\n", "", "arrays file", "linked"},
  };
  for (const InputCase& c : cases) ExpectRefusedAndOutputKept(c);
}

TEST_F(InputIsOutput, TemplateThatIsTheOutputByALink) {
  const std::string template_text = "etf %\nline\n";
  Write("model.tpl", template_text);
  std::filesystem::create_hard_link(folder_ / "model.tpl", folder_ / "model");
  EXPECT_EQ(Refusal("template", "model.tpl"), RunWith({"model.tpl"}));
  EXPECT_EQ(template_text, Output());
#ifndef _WIN32
  // Symbolic links are made only with rights that Windows gives to few accounts.
  std::filesystem::remove(folder_ / "model");
  std::filesystem::create_symlink("model.tpl", folder_ / "model");
  EXPECT_EQ(Refusal("template", "model.tpl"), RunWith({"model.tpl"}));
  EXPECT_EQ(template_text, Output());
#endif
}

TEST_F(InputIsOutput, NameOfTheOutputBeforeTheOutputExists) {
  Write("model.tpl", "etf %\nline\n");
  Write("p.pval", "0\n");
  EXPECT_EQ(Refusal("arrays file", "model"), RunWith({"model.tpl", "p.pval", "model"}));
  EXPECT_FALSE(std::filesystem::exists(folder_ / "model"));
}

TEST_F(InputIsOutput, OtherFilesOfTheSameContentAreRead) {
  Write("model", "1\n");
  Write("model.tpl", "etf %\n%ReadArrays(a.arr)\n");
  Write("a.arr", "@\nA [1 1 1] copy.txt\n");
  Write("copy.txt", "1\n");
  EXPECT_EQ("", RunWith({"model.tpl"}));
  EXPECT_EQ("", Output());
}

// After an error the run names the line of the file it was reading, counted from 1 and the
// file named as the command line or the naming file gives it: the innermost file, when a
// template line read an arrays file that read a data file.
class ErrorLine : public VarnockTest {
 protected:
  struct File {
    const char* name;
    const char* content;
  };
  struct Case {
    std::vector<File> files;
    std::vector<std::string> names;  // the command line
    const char* message;             // its start
    const char* error_line;
  };
  void Expect(const Case& c) {
    SCOPED_TRACE(c.message);
    std::filesystem::create_directories(folder_ / "data");
    for (const File& file : c.files) Write(file.name, file.content);
    std::vector<std::string> arguments = {"varnock"};
    arguments.insert(arguments.end(), c.names.begin(), c.names.end());
    TParameterProcessor processor;
    const std::string message = ErrorOf([&] { processor.Run(arguments); });
    EXPECT_EQ(0u, message.find(c.message)) << message;
    EXPECT_EQ(c.error_line, processor.ErrorLine());
  }
};

// Most lines of a large PVAL file are read many at a time from the reader's buffer; the line of
// an error among them, a bad one or a duplicate, is the one the file has.
TEST_F(ErrorLine, InALargePvalFile) {
  const std::pair<const char*, const char*> kWrongLines[] = {{"P7 1 2", "In the PVAL file, \"P7 1 2\" does not have"},
                                                            {"p3 5", "Duplicates not allowed in dictionary"}};
  for (const auto& [wrong, message] : kWrongLines) {
    std::string pval = "5000\n";
    for (int i = 0; i < 5000; ++i) {
      if (i == 4321) {
        pval.append(wrong);
      } else {
        pval.append("P").append(std::to_string(i)).append(" ").append(std::to_string(i)).append(".5");
      }
      pval.append(i % 3 == 0 ? "\r\n" : "\n");
    }
    Expect({{{"m.tpl", "etf %\n"}, {"p.pval", pval.c_str()}},
            {"m.tpl", "p.pval"},
            message,
            "Error processing line 4323 of p.pval"});
  }
}

TEST_F(ErrorLine, NamesTheLineOfTheFileThatWasRead) {
  const Case cases[] = {
      {{{"m.tpl", ""}}, {"m.tpl"}, "Error reading the formula delimiter", "Error processing line 1 of m.tpl"},
      {{{"m.tpl", "ptf $\netf\n"}}, {"m.tpl"}, "Error reading the formula", "Error processing line 2 of m.tpl"},
      {{{"m.tpl", "ptf $\netf %\na\n\n$ K2 $\n"}, {"p.pval", "1\nK1 1\n"}},
       {"m.tpl", "p.pval"},
       "No parameter named K2 was defined in the PVAL file.",
       "Error processing line 5 of m.tpl"},
      {{{"m.tpl", "ptf $\netf %\n$ K2 $\n"}},
       {"m.tpl"},
       "No parameter named K2 was defined: no PVAL file was given.",
       "Error processing line 3 of m.tpl"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "0\n"}, {"a.arr", "!\n# two\nA [1 1] data/d.txt\n"}, {"data/d.txt", "1\n"}},
       {"m.tpl", "p.pval", "a.arr"},
       "While reading the dimensions",
       "Error processing line 3 of a.arr"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "0\n"}, {"a.arr", ""}},
       {"m.tpl", "p.pval", "a.arr"},
       "The first line of an array file",
       "Error processing line 1 of a.arr"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "0\n"}, {"a.arr", "!\nA [1 1 3] data/d.txt\n"}, {"data/d.txt", "1\n\n2 x\n"}},
       {"m.tpl", "p.pval", "a.arr"},
       "Unable to convert \"x\"",
       "Error processing line 3 of data/d.txt"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "0\n"}, {"a.arr", "!\nA [1 1 2] data/d.txt \"e.txt\"\n"},
        {"data/d.txt", "1\n"}, {"e.txt", "2\n3\n"}},
       {"m.tpl", "p.pval", "a.arr"},
       "There are too many numbers",
       "Error processing line 2 of e.txt"},
      // Found short once the data files are read: the line of the definition.
      {{{"m.tpl", "etf %\n"}, {"p.pval", "0\n"}, {"a.arr", "!\nA [1 1 2] data/d.txt\n"}, {"data/d.txt", "1\n"}},
       {"m.tpl", "p.pval", "a.arr"},
       "There are not enough numbers",
       "Error processing line 2 of a.arr"},
      {{{"m.tpl", "etf %\nfirst\n%ReadArrays(\"data/more.arr\")\n"}, {"data/more.arr", "!\n\nA 1 1 1]\n"}},
       {"m.tpl"},
       "While attempting to read an array",
       "Error processing line 3 of data/more.arr"},
      {{{"m.tpl", "etf %\nfirst\n%ReadArrays(missing.arr)\n"}},
       {"m.tpl"},
       "Unable to open file",
       "Error processing line 3 of m.tpl"},
      {{{"m.tpl", "etf %\n%ReadArrays(a.arr)\n%    1/0%\n"}, {"a.arr", "!\nA [1 1 1] data/d.txt\n"},
        {"data/d.txt", "1\n"}},
       {"m.tpl"},
       "Error evaluating the formula",
       "Error processing line 3 of m.tpl"},
      // The PVAL file: its count line, or the first line that is wrong in the order of the lines.
      {{{"m.tpl", "etf %\n"}, {"p.pval", "# count\n\nx 2\n"}}, {"m.tpl", "p.pval"}, "Unable to read the number",
       "Error processing line 3 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", ""}}, {"m.tpl", "p.pval"}, "Unable to read the number",
       "Error processing line 1 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "# only\n# comments\n"}}, {"m.tpl", "p.pval"}, "Unable to read the number",
       "Error processing line 2 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "\n-1\n"}}, {"m.tpl", "p.pval"}, "Argument out of range",
       "Error processing line 2 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "2\nA 1\n\n# c\nB 2 3\n"}}, {"m.tpl", "p.pval"},
       "In the PVAL file, \"B 2 3\" does not have", "Error processing line 5 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "1\nA 1\n#-- H x\n"}}, {"m.tpl", "p.pval"}, "In the PVAL file, the value",
       "Error processing line 3 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "3\nA 1\nB 2\n#-- a 3\nC x\n"}}, {"m.tpl", "p.pval"},
       "Duplicates not allowed in dictionary", "Error processing line 4 of p.pval"},
      // Beyond the count a name is not added, so it is no duplicate: the count is what is wrong.
      {{{"m.tpl", "etf %\n"}, {"p.pval", "\n1\nA 1\na 2\n"}}, {"m.tpl", "p.pval"}, "Error reading PVAL file. Only 2 read",
       "Error processing line 2 of p.pval"},
      {{{"m.tpl", "etf %\n"}, {"p.pval", "3\nA 1\n"}}, {"m.tpl", "p.pval"}, "Error reading PVAL file. Only 1 read",
       "Error processing line 1 of p.pval"},
      // Errors of the command line and of opening its files belong to no line.
      {{}, {"missing.tpl"}, "Unable to open file", ""},
      {{{"m", "etf %\n"}}, {"m"}, "Template files must have an extension", ""},
      {{{"m.tpl", "etf %\n"}}, {"m.tpl", "missing.pval"}, "Unable to open file", ""},
  };
  for (const Case& c : cases) Expect(c);
}

}  // namespace
}  // namespace varnock
