#include "varnock/SplitValues.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace varnock {
namespace {

struct SplitCase {
  std::string line;
  std::vector<std::string> values;
};

TEST(SplitValues, Table) {
  const SplitCase cases[] = {
      {"A 1.0", {"A", "1.0"}},
      {"b,2", {"b", "2"}},
      {"C , 3.5D-2", {"C", "3.5D-2"}},
      {"a,,b", {"a", "", "b"}},
      {"a, ,b", {"a", "", "b"}},
      {"K 5,", {"K", "5", ""}},
      {",a", {"", "a"}},
      {"\"two words\" 7", {"two words", "7"}},
      {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
      {"\"open", {"open"}},
      {"\"ab\"cd", {"ab", "cd"}},
      {"  \t", {}},
      {"", {}},
      {"1\t2\x01" "3", {"1", "2", "3"}},
  };
  std::vector<std::string> values;
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.line);
    SplitValues(c.line, values);
    EXPECT_EQ(c.values, values);
  }
}

// The split one character at a time, as the rules above read.
std::vector<std::string> SplitOneByOne(std::string_view line) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::vector<std::string> values;
  std::size_t p = 0;
  while (p < line.size() && blank(line[p])) ++p;
  while (p < line.size()) {
    std::string value;
    if (line[p] == '"') {
      for (++p; p < line.size(); ++p) {
        if (line[p] != '"') {
          value += line[p];
        } else if (p + 1 < line.size() && line[p + 1] == '"') {
          value += '"';
          ++p;
        } else {
          ++p;
          break;
        }
      }
    } else {
      while (p < line.size() && !blank(line[p]) && line[p] != ',') value += line[p++];
    }
    values.push_back(value);
    while (p < line.size() && blank(line[p])) ++p;
    if (p < line.size() && line[p] == ',') {
      if (p + 1 == line.size()) values.emplace_back();
      for (++p; p < line.size() && blank(line[p]);) ++p;
    }
  }
  return values;
}

// Random lines of blanks, control characters, commas, quotes and other bytes, longer and
// shorter than the sixteen characters passed at a time, each in a buffer of its own size.
TEST(SplitValues, AsTheRulesReadOneCharacterAtATime) {
  std::mt19937 random(11);
  const char alphabet[] = {' ', '\t', ',', '"', 'a', '1', '.', '\x01', '\xE9', '\0'};
  std::vector<std::string> values;
  for (int round = 0; round < 20000; ++round) {
    const std::size_t size = random() % 70;
    const auto text = std::make_unique<char[]>(size);
    for (std::size_t i = 0; i < size; ++i) text[i] = alphabet[random() % (round % 3 == 0 ? 10 : 6)];
    const std::string_view line(text.get(), size);
    SplitValues(line, values);
    ASSERT_EQ(SplitOneByOne(line), values) << round;
  }
}

}  // namespace
}  // namespace varnock
