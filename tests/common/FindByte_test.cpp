#include "common/FindByte.h"

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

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

}  // namespace
}  // namespace common
