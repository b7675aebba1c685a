#include "common/FindByte.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace common
