#include "common/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace common {
namespace {

// Parts of a text of whole lines start at line starts, whatever their line ends.
TEST(LineStartFrom, TheFirstLineStartingAtOrAfter) {
  const std::string_view text = "ab\ncd\r\nef\rgh\n";
  const struct {
    std::size_t at;
    std::size_t start;
  } cases[] = {{0, 0}, {1, 3}, {2, 3}, {3, 3}, {4, 7}, {5, 7}, {6, 7}, {7, 7}, {9, 10}, {10, 10}, {12, 13}, {13, 13}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.start, static_cast<std::size_t>(LineStartFrom(text, text.data() + c.at) - text.data())) << c.at;
  }
}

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

}  // namespace
}  // namespace common
