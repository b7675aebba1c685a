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
  std::string Contents(const std::string& name) {
    std::ifstream in(folder_ / name, std::ios::binary);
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
  EXPECT_FALSE(std::filesystem::exists(folder_ / "model"));
}

// With the PVAL file, standard output carries the parameter data rows alone; the messages go
// to standard error.
TEST_F(PvalTemplate, WithThePvalFileTheParameterDataRows) {
  Write("model.tpl", kTemplate);
  Write("model.pval", "4\nhk_1 12.5\nVANI -1.0000000000000002\nA_NAME_OF_TWENTY_ONE 0D0\nOTHER 1\n");
  const std::string rows =
      "HK_1 log factor 12.5 0.125 1250 pargp 1 0 1\n"
      "vani none relative -1.0000000000000002 -12.000000000000002 10.000000000000002 pargp 1 0 1\n"
      "A_NAME_OF_TWENTY_ONE none relative 0 -1 1 pargp 1 0 1\n";
  for (const auto& arguments : {std::vector<std::string>{"--pval-template", "model.tpl", "p.tpl", "--pval", "model.pval"},
                                std::vector<std::string>{"--pval-template", "--pval", "model.pval", "model.tpl", "-o", "p.tpl"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    std::filesystem::remove(folder_ / "p.tpl");
    ::testing::internal::CaptureStderr();
    const TScreenOfRun run = RunProgram(arguments);
    const std::string messages = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(rows, run.screen);
    EXPECT_NE(std::string::npos, messages.find("Normal termination\n")) << messages;
    EXPECT_EQ(kPvalTemplate, Contents("p.tpl"));
  }
  // The messages are back on standard output for the next run.
  EXPECT_EQ("Normal termination\n", RunProgram({"--pval-template", "model.tpl", "p.tpl"}).screen);
}

// Every non-option argument is a template; the PVAL template has the parameters of all of them
// in the order of first use, and its default name is model.pval.tpl.
TEST_F(PvalTemplate, SeveralTemplates) {
  Write("aqx.lpf.tpl", "ptf $\netf %\n$ HK_1 $ $ VANI $\n");
  Write("aqx.rch.tpl", "ptf #\netf %\n# RCH_1 # # hk_1 #\n");
  const std::string both = "ptf ~\r\n3\r\nHK_1 ~ HK_1                ~\r\nVANI ~ VANI                ~\r\n"
                           "RCH_1 ~ RCH_1               ~\r\n";
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.lpf.tpl", "aqx.rch.tpl"}).status);
  EXPECT_EQ(both, Contents("model.pval.tpl"));
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.lpf.tpl", "aqx.rch.tpl", "-o", "sub.pval.tpl"}).status);
  EXPECT_EQ(both, Contents("sub.pval.tpl"));
  // A PVAL template is replaced by a whole new one.
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.rch.tpl", "-o", "model.pval.tpl"}).status);
  EXPECT_EQ("ptf ~\r\n2\r\nRCH_1 ~ RCH_1               ~\r\nhk_1 ~ hk_1                ~\r\n",
            Contents("model.pval.tpl"));
  // Three templates, whatever the second is.
  Write("third.tpl", "etf %\n");
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.lpf.tpl", "third.tpl", "aqx.rch.tpl"}).status);
  EXPECT_EQ(both, Contents("model.pval.tpl"));
}

// The older form --pval-template TEMPLATE OUTPUT: an OUTPUT that does not exist or is a PVAL
// template. A second name that is neither is a template, and nothing is written over it.
TEST_F(PvalTemplate, TheOlderFormAndNothingWrittenOverATemplate) {
  Write("aqx.lpf.tpl", "ptf $\netf %\n$ HK_1 $\n");
  const std::string lpf = "ptf ~\r\n1\r\nHK_1 ~ HK_1                ~\r\n";
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.lpf.tpl", "new.tpl"}).status);
  EXPECT_EQ(lpf, Contents("new.tpl"));
  Write("old.tpl", "ptf ~\n2\nA ~ A ~\n\nB ~    B     ~\n");
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.lpf.tpl", "old.tpl"}).status);
  EXPECT_EQ(lpf, Contents("old.tpl"));

  const std::string rch = "ptf #\netf %\n# RCH_1 #\n";
  Write("aqx.rch.tpl", rch);
  EXPECT_EQ(0, RunProgram({"--pval-template", "aqx.lpf.tpl", "aqx.rch.tpl"}).status);
  EXPECT_EQ(rch, Contents("aqx.rch.tpl"));
  EXPECT_EQ("ptf ~\r\n2\r\nHK_1 ~ HK_1                ~\r\nRCH_1 ~ RCH_1               ~\r\n",
            Contents("model.pval.tpl"));
}

// An OUTPUT that exists is replaced only when it is a PVAL template.
TEST_F(PvalTemplate, AnOutputThatIsNoPvalTemplateIsKept) {
  Write("aqx.lpf.tpl", "ptf $\netf %\n$ HK_1 $\n");
  Write("aqx.rch.tpl", "ptf #\netf %\n# RCH_1 #\n");
  const char* const outputs[] = {
      "ptf ~\nHK_1 ~ HK_1 ~\n",         // no count line
      "ptf ~~\n1\nHK_1 ~ HK_1 ~\n",     // a delimiter of two characters
      "ptf ~\n1\nHK_1 ~ HK_1 ~ ~ x ~\n",  // two placeholders
      "ptf ~\n1\nHK_1 12.5\n",          // a PVAL file's line
      "4\nHK_1 12.5\n",                 // a PVAL file
      "",                                // an empty file
  };
  for (const char* output : outputs) {
    SCOPED_TRACE(output);
    Write("kept.txt", output);
    const TScreenOfRun run = RunProgram({"--pval-template", "aqx.lpf.tpl", "aqx.rch.tpl", "-o", "kept.txt"});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("\"kept.txt\" exists and is not a PVAL template; varnock writes a PVAL template only over a PVAL "
              "template.\nTerminated with an error\n",
              run.screen);
    EXPECT_EQ(output, Contents("kept.txt"));
  }
  std::filesystem::create_directory(folder_ / "folder");
  EXPECT_EQ(1, RunProgram({"--pval-template", "aqx.lpf.tpl", "-o", "folder"}).status);
}

// The template has no ptf line, so $ K1 $ is plain text and the count is 0.
TEST_F(PvalTemplate, ATemplateWithoutParameters) {
  Write("model.tpl", "etf %\n$ K1 $\n");
  EXPECT_EQ(0, RunProgram({"--pval-template", "model.tpl", "none.tpl"}).status);
  EXPECT_EQ("ptf ~\r\n0\r\n", Contents("none.tpl"));
}

}  // namespace
}  // namespace varnock
