/*
 * Runs varnock with --pval-template on small templates and compares the exit status, the screen
 * text and the bytes of the file written. The fixture makes a scratch folder the current one
 * before each test, so the relative names on the command line reach the files that Write puts
 * there. RunProgram strips the release notice and the elapsed-time line, which leaves the rows,
 * messages and closing line to compare.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenOfRun.h"
#include "VarnockFixture.h"

namespace varnock {
namespace {

// The PVAL file's template for the parameter-estimation program: its header, the count and one
// line per parameter of the template, in the order of first use, with a placeholder of 23
// characters or more.
class PvalTemplate : public VarnockTest {
 protected:
  // Binary mode keeps the CR LF line ends visible on every platform. A missing file reads as "",
  // so a comparison with a non-empty text also proves that the file was written.
  std::string Contents(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }
};

// hk_1 repeats HK_1 in another case, vani stands inside a formula, and the tests never create
// a.arr, so the run must succeed without it.
constexpr const char* kTemplate =
    "ptf $\netf %\nCONSTANT $ HK_1 $\n%ReadArrays(a.arr)%\nCONSTANT %   2*$ vani $% $ hk_1 $\n"
    "$ A_NAME_OF_TWENTY_ONE $\n";
// HK_1 is padded to 23 characters, delimiters included: 2 + 4 + 16 blanks + 1. The 20-character
// name needs 2 + 20 + 2 = 24, so its placeholder grows and the name stays whole.
constexpr const char* kPvalTemplate =
    "ptf ~\r\n"
    "3\r\n"
    "HK_1 ~ HK_1                ~\r\n"
    "vani ~ vani                ~\r\n"
    "A_NAME_OF_TWENTY_ONE ~ A_NAME_OF_TWENTY_ONE ~\r\n";

TEST_F(PvalTemplate, WrittenFromTheParametersOfTheTemplate) {
  Write("model.tpl", kTemplate);
  const TScreenOfRun run = RunProgram({"--pval-template", "model.tpl"});
  EXPECT_EQ(0, run.status);
  EXPECT_EQ("Normal termination\n", run.screen);
  EXPECT_EQ(kPvalTemplate, Contents("model.pval.tpl"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "model"));
}

// Rows take the template's order and spelling, so VANI prints as vani, and OTHER, which the
// template lacks, is left out. 3.2D-1 prints as 0.32, and 1.0000000000000002 keeps all 17 digits.
// The option and its file may stand before or after the other names.
TEST_F(PvalTemplate, WithThePvalFileTheParameterDataRows) {
  Write("model.tpl", kTemplate);
  Write("model.pval", "4\nhk_1 12.5\nVANI 1.0000000000000002\nA_NAME_OF_TWENTY_ONE 3.2D-1\nOTHER 1\n");
  for (const auto& arguments : {std::vector<std::string>{"--pval-template", "model.tpl", "p.tpl", "--pval", "model.pval"},
                                std::vector<std::string>{"--pval-template", "--pval", "model.pval", "model.tpl", "p.tpl"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    // Without this the second round could pass on the file that the first one wrote.
    std::filesystem::remove(dir_ / "p.tpl");
    const TScreenOfRun run = RunProgram(arguments);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("HK_1 12.5\nvani 1.0000000000000002\nA_NAME_OF_TWENTY_ONE 0.32\nNormal termination\n", run.screen);
    EXPECT_EQ(kPvalTemplate, Contents("p.tpl"));
  }
}

TEST_F(PvalTemplate, Errors) {
  struct Case {
    std::string template_text;
    std::vector<std::string> arguments;
    std::string screen;
  };
  const std::string usage =
      "Usage: varnock --pval-template <template file name> [<output file name>] [--pval <PVAL file name>]\n";
  const Case cases[] = {
      {"ptf $\netf %\n$ K1 $\n\n$ K2 $\n$ K2 $\n",
       {"--pval-template", "model.tpl", "--pval", "model.pval"},
       "No parameter named K2 was defined in the PVAL file.\nError processing line 5 of model.tpl\n"},
      {"ptf $\netf %\n$ K1 $ $ K1\n",
       {"--pval-template", "model.tpl"},
       "There is an unmatched parameter delimiter in \"$ K1 $ $ K1\".\nError processing line 3 of model.tpl\n"},
      {"ptf $\n", {"--pval-template", "model.tpl"},
       "Error reading the formula delimiter from the template file. The line for the formula delimiter must begin "
       "with \"etf \" followed by a single character.\nError processing line 1 of model.tpl\n"},
      {"etf %\n", {"--pval-template", "model.tpl", "model.tpl"},
       "The template \"" + (dir_ / "model.tpl").string() + "\" is the same file as the output file \"" +
           (dir_ / "model.tpl").string() + "\"; varnock cannot read the file that it writes.\n"},
      {"etf %\n", {"--pval-template"}, usage},
      {"etf %\n", {"--pval-template", "model.tpl", "a", "b"}, usage},
      {"etf %\n", {"--pval-template", "model.tpl", "--pval"}, usage},
      {"etf %\n", {"--pval-template", "model.tpl", "--pval", "model.pval", "--pval", "model.pval"}, usage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.template_text + ::testing::PrintToString(c.arguments));
    Write("model.tpl", c.template_text);
    Write("model.pval", "1\nK1 1\n");
    const TScreenOfRun run = RunProgram(c.arguments);
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(c.screen + "Terminated with an error\n", run.screen);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "model.pval.tpl"));
  }
  EXPECT_EQ("1\nK1 1\n", Contents("model.pval"));
}

// The template has no ptf line, so $ K1 $ is plain text and the count is 0.
TEST_F(PvalTemplate, ATemplateWithoutParameters) {
  Write("model.tpl", "etf %\n$ K1 $\n");
  EXPECT_EQ(0, RunProgram({"--pval-template", "model.tpl", "none.tpl"}).status);
  EXPECT_EQ("ptf ~\r\n0\r\n", Contents("none.tpl"));
}

}  // namespace
}  // namespace varnock
