/*
 * Checks how Format fills placeholders from a braced list of mixed arguments, taken in turn or by
 * a zero-based index, with width, alignment and too few arguments.
 */
#include "common/Format.h"

#include <gtest/gtest.h>

namespace common {
namespace {

TEST(Format, PlaceholdersTakeArgumentsInOrderOrByIndex) {
  EXPECT_EQ("a 1 b", Format("%s %d %s", {"a", 1, "b"}));
  EXPECT_EQ("b then a", Format("%1:s then %0:s", {"a", "b"}));
  EXPECT_EQ("There was not enough space to replace x in \"line. From 3 to 7.",
            Format("There was not enough space to replace %0:s in \"%1:s. From %2:d to %3:d.", {"x", "line", 3, 7}));
  // An unnumbered placeholder continues after the last numbered one.
  EXPECT_EQ("b c", Format("%1:s %s", {"a", "b", "c"}));
}

TEST(Format, RealsUseTheGeneralFormat) {
  EXPECT_EQ("1.5, 1E-6, -1E31", Format("%0:g, %1:g, %2:g", {1.5, 1e-6, -1e31}));
}

TEST(Format, WidthPercentAndCharacters) {
  // The pair %% gives one percent sign and uses up no argument, while a '%' that comes in as an
  // argument is written as it is.
  EXPECT_EQ("\"%\" is 100%", Format("\"%s\" is 100%%", {'%'}));
  EXPECT_EQ("  ab|ab  ", Format("%4s|%-4s", {"ab", "ab"}));
  EXPECT_EQ("x", Format("%0:1s", {"x"}));
  EXPECT_EQ("missing: ", Format("missing: %s", {}));
}

}  // namespace
}  // namespace common
