/*
 * Checks the small text rules behind instruction files: which names can be read, how a list of
 * kinds is written, and how many tokens a line may have.
 */
#include "quillet/InstructionChecks.h"

#include <gtest/gtest.h>

#include <string>

namespace quillet {
namespace {

TEST(UnreadableNameReason, NamesTheInstructionFileCannotRead) {
  struct Case {
    std::string name;
    std::string_view reason;
  };
  // An empty reason means the name is readable. Length is checked before content: 300 blanks are
  // reported as too long, not as holding a blank.
  const Case cases[] = {
      {"MW_01_T1", ""},
      {"h1,a", ""},                 // a comma stands inside the marker's quotes
      {"#1", ""},
      {std::string(200, 'x'), ""},  // the longest name the program reads
      {std::string(201, 'x'), "it has 201 characters, more than 200"},
      {"MW 01", "it holds a blank"},
      {"MW\t01", "it holds a blank"},
      {"MW\"01", "it holds a double quote"},
      {"MW!01", "it holds \"!\""},
      {"MW@01", "it holds \"@\""},
      {std::string(300, ' '), "it has 300 characters, more than 200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.reason, UnreadableNameReason(c.name));
  }
}

TEST(KindListText, KindsOfSeveralWordsAreQuotedAsTheyMustBeWritten) {
  EXPECT_EQ("SUBSIDENCE, \"LAYER COMPACTION\", ZETA", KindListText({"SUBSIDENCE", "LAYER COMPACTION", "ZETA"}));
  EXPECT_EQ("", KindListText({}));
}

// An observation line takes 6 or 7 tokens, while a sum refuses 5 but accepts 60. Each lookup knows
// only its own words, so SUM is not found among the observation lines.
TEST(LineForms, FoundWithoutRegardToCaseWithTheirCountsOfTokens) {
  const TLineForm* observation = FindObservationsLine("observation");
  // A failed lookup gives a null pointer, so the test must stop before using it.
  ASSERT_NE(nullptr, observation);
  EXPECT_FALSE(observation->Takes(5));
  EXPECT_TRUE(observation->Takes(6));
  EXPECT_TRUE(observation->Takes(7));
  EXPECT_FALSE(observation->Takes(8));
  const TLineForm* sum = FindDerivedLine("Sum");
  ASSERT_NE(nullptr, sum);
  EXPECT_FALSE(sum->Takes(5));
  EXPECT_TRUE(sum->Takes(60));
  EXPECT_EQ(nullptr, FindObservationsLine("SUM"));
  EXPECT_EQ(nullptr, FindDerivedLine("OBSERVATION"));
}

}  // namespace
}  // namespace quillet
