#include "varnock/SplitValues.h"

#include <gtest/gtest.h>

#include <cstring>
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

// A plain pair is taken only as SplitValues splits the same line: random lines of names,
// blanks, control characters, commas, quotes and line ends, followed by the next line.
TEST(SplitPlainPair, AgreesWithSplitValuesOnTheLine) {
  std::mt19937 random(12);
  const char alphabet[] = {' ', '\t', 'a', 'B', '7', '.', ',', '"', '#', '\x01', '\xE9', '\0', '\r', '\n'};
  std::vector<std::string> values;
  int taken = 0;
  for (int round = 0; round < 200000; ++round) {
    char text[64];
    for (char& c : text) c = 'x';
    // Mostly a name, blanks, a value and a line end; otherwise any characters.
    std::string line;
    if (round % 4 != 0) {
      line.append(1 + random() % 17, "aBc_9"[random() % 5]);
      line.append(1 + random() % 4, " \t"[random() % 2]);
      line.append(1 + random() % 17, "1.5e-"[random() % 5]);
      if (random() % 4 == 0) line += alphabet[random() % std::size(alphabet)];
      line += "\n\r"[random() % 2];
    } else {
      line.resize(random() % 40);
      for (char& c : line) c = alphabet[random() % std::size(alphabet)];
    }
    if (line.size() > 40) continue;
    std::memcpy(text, line.data(), line.size());
    std::string_view first;
    std::string_view second;
    const char* next = nullptr;
    if (!SplitPlainPair(text, first, second, next)) continue;
    ++taken;
    // The line is what the reader gives: up to the first line end; a CR LF is one.
    const std::string_view whole(text, sizeof text);
    const std::size_t end = whole.find_first_of("\r\n");
    ASSERT_LT(end, line.size()) << round;
    const std::size_t after = end + (whole.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    EXPECT_EQ(text + after, next) << round;
    SplitValues(whole.substr(0, end), values);
    ASSERT_EQ(2u, values.size()) << round;
    EXPECT_EQ(values[0], first) << round;
    EXPECT_EQ(values[1], second) << round;
    EXPECT_NE('#', first.front()) << round;
  }
  EXPECT_GT(taken, 50000);
}

}  // namespace
}  // namespace varnock
