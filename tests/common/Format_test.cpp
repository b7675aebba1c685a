/*
 * Checks how texts with % placeholders are filled, both from an argument list at run time and
 * through calls whose arguments are checked by type. FormatText takes its arguments as a braced
 * list, so the tests can also hand it too few. Format and FormatEither take typed arguments. The
 * static_asserts call FitsArguments directly: a wrong answer there stops the build instead of
 * failing a test.
 */
#include "common/Format.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace common {
namespace {

TEST(Format, PlaceholdersTakeArgumentsInOrderOrByIndex) {
  EXPECT_EQ("a 1 b", FormatText("%s %d %s", {"a", 1, "b"}));
  EXPECT_EQ("b then a", FormatText("%1:s then %0:s", {"a", "b"}));
  EXPECT_EQ(
      "There was not enough space to replace x in \"line. From 3 to 7.",
      FormatText("There was not enough space to replace %0:s in \"%1:s. From %2:d to %3:d.", {"x", "line", 3, 7}));
  // An unnumbered placeholder continues after the last numbered one.
  EXPECT_EQ("b c", FormatText("%1:s %s", {"a", "b", "c"}));
}

TEST(Format, RealsUseTheGeneralFormat) {
  EXPECT_EQ("1.5, 1E-6, -1E31", FormatText("%0:g, %1:g, %2:g", {1.5, 1e-6, -1e31}));
}

TEST(Format, WidthPercentAndCharacters) {
  // The argument is itself a percent sign and is copied as it is, not read as the start of another
  // placeholder; "%%" takes no argument.
  EXPECT_EQ("\"%\" is 100%", FormatText("\"%s\" is 100%%", {'%'}));
  // Two characters in a width of 4 get two blanks, on the left by default and on the right after a
  // minus.
  EXPECT_EQ("  ab|ab  ", FormatText("%4s|%-4s", {"ab", "ab"}));
  EXPECT_EQ("x", FormatText("%0:1s", {"x"}));
  // With no argument left the placeholder becomes empty text, not an error.
  EXPECT_EQ("missing: ", FormatText("missing: %s", {}));
}

// Format takes only texts whose placeholders fit its arguments, in count and in type; these
// are the checks it makes while compiling.
using format_detail::FitsArguments;
static_assert(FitsArguments<int, std::string>("Line %0:d of the gage file \"%1:s\" is blank."));
static_assert(!FitsArguments<int>("Line %0:d of the gage file \"%1:s\" is blank."), "an argument too few");
static_assert(!FitsArguments<int, std::string, int>("Line %0:d of \"%1:s\"."), "an argument too many");
static_assert(!FitsArguments<std::string>("%d"), "a text for an integer");
static_assert(!FitsArguments<double>("%d"), "a real for an integer");
static_assert(!FitsArguments<int>("%s"), "an integer for a text");
static_assert(FitsArguments<int>("%g") && FitsArguments<double>("%g") && !FitsArguments<const char*>("%g"));
static_assert(FitsArguments<char, std::string_view, const char*>("%s%s%s"));
static_assert(!FitsArguments<bool>("%d") && !FitsArguments<bool>("%s"), "a truth value fills no placeholder");
// Arguments are counted by index, not by placeholder: three placeholders use indexes 0 and 1,
// which fits two arguments.
static_assert(FitsArguments<const char*, const char*>("%1:s then %0:s and %1:s"), "an argument taken twice");
static_assert(FitsArguments<>("100%% and a lone % that begins none"));
static_assert(FitsArguments<int, int>("%0:-4d|%1:4D"), "alignment, width and an upper-case type");

TEST(Format, FillsTheTextWithItsCheckedArguments) {
  EXPECT_EQ("Line 7 of the gage file \"g.txt\" is blank.",
            Format("Line %0:d of the gage file \"%1:s\" is blank.", 7, std::string("g.txt")));
  EXPECT_EQ("1.5 and 3", Format("%g and %g", 1.5, 3));
  EXPECT_EQ("no", FormatEither(false, "yes", "no"));
}

}  // namespace
}  // namespace common
