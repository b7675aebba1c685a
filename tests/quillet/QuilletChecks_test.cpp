/*
 * Verifies the text of a check failure and the table of checks behind it. A failure's message is
 * the given text followed by the module and number of its check, and FailureText turns the thrown
 * failure into a string that the tests can compare.
 */
#include "quillet/QuilletChecks.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

namespace quillet {
namespace {

// Gives the message of the failure thrown for this check, or an empty string if nothing was
// thrown. The text is copied out while the exception still exists.
std::string FailureText(std::string_view text, const TCheck& check) {
  try {
    ThrowCheckFailure(text, check);
  } catch (const ECheckFailure& failure) {
    return failure.what();
  }
  return "";
}

TEST(CheckFailure, MessageEndsWithTheModuleAndTheNumberOfTheCheck) {
  EXPECT_EQ("The kind is unknown. (readinstructions, line 19)",
            FailureText("The kind is unknown.", checks::kKindNotValid));
  // An empty text is replaced by "Assertion failed"; the suffix is added all the same.
  EXPECT_EQ("Assertion failed (reallistunit, line 51)", FailureText("", checks::kTimesOfNoRows));
}

TEST(CheckFailure, TextIsFormedOnlyWhenTheCheckFails) {
  int formed = 0;
  const auto text = [&] {
    ++formed;
    return std::string("failed");
  };
  // The text argument is an expression that the macro evaluates only on failure, so a costly
  // message costs nothing while the check holds.
  QUILLET_CHECK(true, checks::kReaderClass, text());
  EXPECT_EQ(0, formed);
  EXPECT_THROW(QUILLET_CHECK(false, checks::kReaderClass, text()), ECheckFailure);
  EXPECT_EQ(1, formed);
}

TEST(CheckTable, EveryCheckHasANumberOfItsOwn) {
  std::set<int> numbers;
  for (const TCheck& check : checks::kAll) {
    SCOPED_TRACE(check.number);
    // insert gives false in second when the number is already in the set.
    EXPECT_TRUE(numbers.insert(check.number).second) << "the number is taken";
    EXPECT_GT(check.number, 0);
  }
}

// Each check's failure ends with the module and the number the list gives it.
TEST(CheckTable, EverySuffixCarriesTheNumberOfItsCheck) {
  struct Case {
    TCheck check;
    std::string_view module;
    int number;
  };
// Turns each entry of the list into one row: the check constant, then the module and number as the
// list spells them.
#define QUILLET_CHECK_CASE(name, module, number) {checks::name, module, number},
  const Case cases[] = {QUILLET_CHECK_LIST(QUILLET_CHECK_CASE)};
#undef QUILLET_CHECK_CASE
  // Stops the test on a difference, because the loop uses one index for both arrays and relies on
  // equal length and order.
  ASSERT_EQ(std::size(checks::kAll), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].number);
    EXPECT_EQ(cases[i].number, checks::kAll[i].number);
    EXPECT_EQ("Failed. (" + std::string(cases[i].module) + ", line " + std::to_string(cases[i].number) + ")",
              FailureText("Failed.", cases[i].check));
  }
}

}  // namespace
}  // namespace quillet
