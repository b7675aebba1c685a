#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace common {
namespace {

// A text's lines one after the other, whatever their line ends, the last with or without one.
TEST(TakeLine, TheLinesOfATextOneAfterTheOther) {
  const struct {
    std::string_view text;
    std::vector<std::string_view> lines;
  } cases[] = {
      {"ab\ncd\r\nef\rgh\n", {"ab", "cd", "ef", "gh"}},
      {"\n\r\n\r", {"", "", ""}},
      {"last without an end", {"last without an end"}},
      {"a\r\rb", {"a", "", "b"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string_view> lines;
    for (const char* p = c.text.data(), *end = p + c.text.size(); p < end;) lines.push_back(TakeLine(p, end));
    EXPECT_EQ(c.lines, lines) << c.text;
  }
}

// A count takes the singular word only when it is 1, and the plural for 0 and negative counts.
TEST(CountOf, SingularOnlyForOne) {
  const struct {
    std::int64_t count;
    std::string_view text;
  } cases[] = {{1, "1 value was"}, {0, "0 values were"}, {2, "2 values were"}, {-1, "-1 values were"},
               {21, "21 values were"}};
  for (const auto& c : cases) EXPECT_EQ(c.text, CountOf(c.count, "value was", "values were"));
}

}  // namespace
}  // namespace common
