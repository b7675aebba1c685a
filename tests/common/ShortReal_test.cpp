#include "common/ShortReal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <random>
#include <string>

#include "common/Numbers.h"

namespace common {
namespace {

// The short reading of a text, from a buffer with room to read 32 characters.
std::optional<double> ReadShort(const std::string& text) {
  char buffer[64];
  std::memset(buffer, '7', sizeof buffer);  // what follows the text never counts
  std::memcpy(buffer, text.data(), text.size());
  double value = 0.0;
  if (!ReadShortReal(buffer, text.size(), value)) return std::nullopt;
  return value;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Every text it reads gives ParseReal's value bit for bit; the texts of the short form are all
// read, the others left to ParseReal.
TEST(ReadShortReal, Table) {
  struct Case {
    const char* text;
    bool read;
  };
  const Case cases[] = {
      {"6099.05", true},   {"-0.000123456", true}, {"+5", true},         {"5.", true},       {".5", true},
      {"-0", true},        {"1.5e3", true},        {"1E-05", true},      {"2.5E+022", true}, {"2.5E+024", false},
      {"1e-22", true},     {"9007199254740993", false}, {"9007199254740992", true}, {"", false},
      {".", false},        {"-.", false},          {"+", false},         {"1.2.3", false},   {"1e", false},
      {"1e+", false},      {"e5", false},          {"1.5D3", false},     {"1,5", false},     {" 1", false},
      {"1 ", false},       {"--1", false},         {"+-1", false},       {"0x10", false},    {"inf", false},
      {"12345678901234567", false},                {"1e1000", false},    {"1.0000000000000", true},
      // Eight digits and a point at either end or between, and nine digits around one.
      {"12345678.", true}, {".12345678", true},    {"-1234.5678", true}, {"+9999999.9", true}, {"87654321", true},
      {"1234.56789", true}, {"123456789.", true},  {".000000001", true},
      // Fifteen digits, the most read at once, and sixteen.
      {"999999999999999", true}, {"-1234567.8901234", true}, {"0.00000000000001", true},
      {".999999999999999", true}, {"123456789012345.", true}, {"1234567890123456", true},
      {"0.9999999999999999", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<double> value = ReadShort(c.text);
    EXPECT_EQ(c.read, value.has_value());
    if (!value) continue;
    const std::optional<double> expected = ParseReal(c.text);
    ASSERT_TRUE(expected.has_value());
    EXPECT_TRUE(SameBits(*expected, *value)) << *value << " instead of " << *expected;
  }
}

TEST(ReadShortReal, RandomTextsReadAsParseReal) {
  std::mt19937_64 random(20261222);
  const auto digits = [&](std::string& text, int count) {
    for (int i = 0; i < count; ++i) text += static_cast<char>('0' + random() % 10);
  };
  int mismatches = 0;
  int read = 0;
  for (int i = 0; i < 400000 && mismatches < 5; ++i) {
    std::string text;
    if (random() % 4 == 0) text += "-+"[random() % 2];
    if (random() % 3 == 0) text.append(random() % 4, '0');
    digits(text, static_cast<int>(random() % 10));
    if (random() % 2 == 0) {
      text += '.';
      digits(text, static_cast<int>(random() % 10));
    }
    if (random() % 4 == 0) {
      text += "eE"[random() % 2];
      if (random() % 2 == 0) text += "-+"[random() % 2];
      digits(text, static_cast<int>(random() % 4));
    }
    // Now and then a character that no real holds, anywhere.
    if (random() % 8 == 0 && !text.empty()) text[random() % text.size()] = ".,x D-+e/:"[random() % 10];
    if (text.size() > 16) continue;
    const std::optional<double> value = ReadShort(text);
    if (!value) continue;
    ++read;
    const std::optional<double> expected = ParseReal(text);
    if (!expected || !SameBits(*expected, *value)) {
      ++mismatches;
      ADD_FAILURE() << text << ": " << *value << " instead of " << (expected ? *expected : -1.0);
    }
  }
  EXPECT_GT(read, 100000);
}

}  // namespace
}  // namespace common
