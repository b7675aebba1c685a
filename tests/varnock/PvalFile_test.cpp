#include <gtest/gtest.h>

#include "VarnockFixture.h"

namespace varnock {
namespace {

class PvalFile : public ProcessorTest {
 protected:
  /// Reads a PVAL file of that content; returns the error message or "".
  std::string Read(const std::string& content) {
    NewProcessor();
    processor_->OpenPvalFile(Write("p.pval", content));
    return ErrorOf([&] { processor_->ReadPvalFile(); });
  }
  double Value(const std::string& key) { return processor_->Parameters().at(key).Value; }

};

TEST_F(PvalFile, SeparatorsAndExponentLetters) {
  ASSERT_EQ("", Read("# header\n3\nA 1.0\nb,2\nC , 3.5D-2\n"));
  EXPECT_EQ(3u, processor_->Parameters().size());
  EXPECT_EQ(1.0, Value("A"));
  EXPECT_EQ(2.0, Value("B"));
  EXPECT_DOUBLE_EQ(0.035, Value("C"));
  EXPECT_EQ("b", processor_->Parameters().at("B").Name);
  ASSERT_EQ("", Read("1\nX 1.5d3\n"));
  EXPECT_EQ(1500.0, Value("X"));
}

TEST_F(PvalFile, HiddenLinesAndComments) {
  ASSERT_EQ("", Read("#-- Z 9\n0\n#--K 5\n"));
  EXPECT_EQ(5.0, Value("K"));
  EXPECT_EQ(0u, processor_->Parameters().count("Z"));
  ASSERT_EQ("", Read("\r\n  \n1\n# not a parameter 1\n#-- H 2\nP 3\n"));
  EXPECT_EQ(2u, processor_->Parameters().size());
}

TEST_F(PvalFile, QuotedNameKeepsItsBlank) {
  ASSERT_EQ("", Read("1\n\"my par\" 4\n"));
  EXPECT_EQ("my par", processor_->Parameters().at("MY PAR").Name);
  // A second quoted value on the line leaves the first as it was.
  ASSERT_EQ("", Read("2\n\"my par\" \"4.5\"\n\"b\"\"q\" , 7\n"));
  EXPECT_EQ("my par", processor_->Parameters().at("MY PAR").Name);
  EXPECT_EQ(4.5, Value("MY PAR"));
  EXPECT_EQ(7.0, Value("B\"Q"));
  EXPECT_EQ("In the PVAL file, the value \"x y\" in \"\"my par\" \"x y\"\" could not be converted to a real number.",
            Read("1\n\"my par\" \"x y\"\n"));
}

struct PvalErrorCase {
  const char* content;
  const char* message;
};

TEST_F(PvalFile, Errors) {
  const PvalErrorCase cases[] = {
      {"", "Unable to read the number of parameters from the PVAL file"},
      {"# only a comment\n\n", "Unable to read the number of parameters from the PVAL file"},
      {"two\nA 1\n", "Unable to read the number of parameters from the PVAL file"},
      {"1.0\nA 1\n", "Unable to read the number of parameters from the PVAL file"},
      {"99999999999\n", "Unable to read the number of parameters from the PVAL file"},
      {"-1\n", "Argument out of range"},
      {"2\nA 1\na 2\n", "Duplicates not allowed in dictionary"},
      {"1\nA 1 ,\n",
       "In the PVAL file, \"A 1 ,\" does not have exactly two values separated by commas or whitespace."},
      {"1\n#-- A\n", "In the PVAL file, \"A\" does not have exactly two values separated by commas or whitespace."},
      {"1\nA 1.5x\n", "In the PVAL file, the value \"1.5x\" in \"A 1.5x\" could not be converted to a real number."},
      {"1\nA 1.5D3D\n",
       "In the PVAL file, the value \"1.5D3D\" in \"A 1.5D3D\" could not be converted to a real number."},
      {"2\nA 1\nB 2\nC 3\n", "Error reading PVAL file. Only 3 read instead of 2."},
      {"2\nA 1\nB 2\nC x\n", "In the PVAL file, the value \"x\" in \"C x\" could not be converted to a real number."},
      {"3\nA 1\n", "Error reading PVAL file. Only 1 read instead of 3."},
  };
  for (const PvalErrorCase& c : cases) {
    SCOPED_TRACE(c.content);
    EXPECT_EQ(c.message, Read(c.content));
  }
}

}  // namespace
}  // namespace varnock
