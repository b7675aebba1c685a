#include "tests/support/TemporaryFolder.h"
#include "common/PvalTemplateFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace common {
namespace {

class PvalTemplateFile : public test_support::TemporaryFolderTest {
 protected:
  PvalTemplateFile() : TemporaryFolderTest("pval_template") {}
  std::optional<TPvalTemplate> Read(const std::string& text) { return ReadPvalTemplate(WriteFile("model.pval.tpl", text)); }
};

TEST_F(PvalTemplateFile, ThePlaceholderNamesInOrder) {
  const auto read = Read("ptf ~\r\n3\r\nHK_1 ~ HK_1                ~\r\n\r\nvani ~vani~\nLONG_NAME_OF_21_CHARS ~ LONG_NAME_OF_21_CHARS ~");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ('~', read->delimiter);
  EXPECT_EQ(3, read->count);
  EXPECT_EQ((std::vector<std::string>{"HK_1", "vani", "LONG_NAME_OF_21_CHARS"}), read->names);
  const auto other = Read("ptf #\n0\n");
  ASSERT_TRUE(other.has_value());
  EXPECT_EQ('#', other->delimiter);
  EXPECT_TRUE(other->names.empty());
}

TEST_F(PvalTemplateFile, OtherFilesAreNone) {
  const char* const texts[] = {
      "",                                 // empty
      "ptf ~\n",                          // no count line
      "ptf\n1\nA ~ A ~\n",                // no delimiter
      "ptf ~~\n1\nA ~ A ~\n",             // two characters
      "jtf ~\n1\nA ~ A ~\n",              // not ptf
      "ptf ~\nx\nA ~ A ~\n",              // no count
      "ptf ~\n-1\n",                      // a negative count
      "ptf ~\n1\nA 12.5\n",               // a PVAL line
      "ptf ~\n1\nA ~ A ~ 1\n",            // text after the placeholder
      "ptf ~\n1\nA ~ A ~ ~ B ~\n",        // two placeholders
      "ptf ~\n1\nA ~  ~\n",               // no name in the placeholder
      "ptf ~\n1\n~ A ~\n",                // no name before it
      "ptf $\netf %\n$ K $\n",            // a varnock template
      "4\nHK_1 12.5\n",                   // a PVAL file
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Read(text).has_value());
  }
  EXPECT_FALSE(ReadPvalTemplate(PathOf("no such file.tpl")).has_value());
  EXPECT_FALSE(ReadPvalTemplate(folder_.string()).has_value());
}

}  // namespace
}  // namespace common
