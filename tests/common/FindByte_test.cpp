#include "common/FindByte.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <random>
#include <string_view>

#include "common/Text.h"

namespace common {
namespace {

// Every length around the sixteen-byte blocks, the byte at every place and nowhere; each
// text in a buffer of its own exact size, so that a read past its end shows under ASan.
TEST(FindByte, FindsTheFirstOccurrenceWithinTheRangeOnly) {
  for (std::size_t size = 0; size <= 50; ++size) {
    const auto text = std::make_unique<char[]>(size);
    for (std::size_t i = 0; i < size; ++i) text[i] = 'a';
    const char* begin = text.get();
    const char* end = begin + size;
    EXPECT_EQ(FindByte(begin, end, '$'), nullptr) << size;
    for (std::size_t at = 0; at < size; ++at) {
      text[at] = '$';
      EXPECT_EQ(FindByte(begin, end, '$'), begin + at) << size << " " << at;
      if (at + 1 < size) {
        text[size - 1] = '$';
        EXPECT_EQ(FindByte(begin, end, '$'), begin + at) << size << " " << at;
        EXPECT_EQ(FindByte(begin + at + 1, end, '$'), end - 1) << size << " " << at;
        text[size - 1] = 'a';
      }
      EXPECT_EQ(FindByte(begin, begin + at, '$'), nullptr) << size << " " << at;
      text[at] = 'a';
    }
  }
}

// Blanks are the characters of code 32 or less; bytes above 127 are none. Every length around
// the blocks, the sought character at every place, in buffers of their exact size.
TEST(FindByte, BlanksAndTheCharactersAfterThem) {
  const char blanks[] = {' ', '\t', '\0', '\x01', '\r', '\n', '\x1F'};
  const char others[] = {'a', '!', '\x7F', '\x80', '\xA0', '\xFF', ','};
  for (std::size_t size = 0; size <= 40; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      SCOPED_TRACE(testing::Message() << size << " " << at);
      const auto text = std::make_unique<char[]>(size + 1);
      // Non-blanks up to `at`, then a blank (when inside the text).
      for (std::size_t i = 0; i < size; ++i) text[i] = others[i % std::size(others)];
      if (at < size) text[at] = blanks[at % std::size(blanks)];
      const char* begin = text.get();
      const char* end = begin + size;
      const char* expected = begin + at;
      if (at < size) {
        EXPECT_EQ(FindBlankOr(begin, end, '#'), expected);
      } else {
        // Without a blank the delimiter ends the token; without either the text does.
        EXPECT_EQ(FindBlankOr(begin, end, '#'), end);
        if (size > 0) {
          text[size - 1] = '#';
          EXPECT_EQ(FindBlankOr(begin, end, '#'), end - 1);
        }
      }
      // Blanks up to `at`, then a non-blank.
      for (std::size_t i = 0; i < size; ++i) text[i] = blanks[i % std::size(blanks)];
      if (at < size) text[at] = others[at % std::size(others)];
      EXPECT_EQ(FindNonBlank(begin, end), at < size ? expected : end);
    }
  }
}

// A short field is the closing delimiter and the trimmed text that FindByte and Trim give,
// whenever it is found; it is not found only when fewer than 16 characters are left or the
// delimiter is not among them. Random texts of blanks, control characters, letters, bytes
// above 127 and delimiters, each in a buffer of its own exact size.
TEST(FindShortField, IsTheSearchAndTheTrimmingItReplaces) {
  std::mt19937 random(7);
  const char alphabet[] = {' ', ' ', '\t', '\0', 'a', 'Z', '$', '\xE9', '\x7F'};
  for (int round = 0; round < 20000; ++round) {
    const std::size_t size = random() % 40;
    const auto text = std::make_unique<char[]>(size);
    for (std::size_t i = 0; i < size; ++i) text[i] = alphabet[random() % std::size(alphabet)];
    const char* begin = text.get();
    const char* end = begin + size;
    const char* close = nullptr;
    const char* first = nullptr;
    const char* last = nullptr;
    const char* expected_close = FindByte(begin, end, '$');
    if (!FindShortField(begin, end, '$', close, first, last)) {
      EXPECT_TRUE(size < 16 || expected_close == nullptr || expected_close >= begin + 16) << round;
      continue;
    }
    ASSERT_EQ(expected_close, close) << round;
    const std::string_view name = Trim(std::string_view(begin, static_cast<std::size_t>(close - begin)));
    const char* expected_first = name.empty() ? close : name.data();
    EXPECT_EQ(expected_first, first) << round;
    EXPECT_EQ(expected_first + name.size(), last) << round;
  }
}

}  // namespace
}  // namespace common
