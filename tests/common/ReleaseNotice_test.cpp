#include "common/ReleaseNotice.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace common {
namespace {

// The end-to-end runner masks the notice by its text, so the copy it reads must match.
TEST(ReleaseNotice, TwelveLinesMatchingTheTestCopy) {
  std::ifstream copy(NOTICE_FILE);
  ASSERT_TRUE(copy.good());
  std::string line;
  for (std::string_view expected : ReleaseNotice()) {
    ASSERT_TRUE(std::getline(copy, line));
    EXPECT_EQ(expected, line);
  }
  EXPECT_FALSE(std::getline(copy, line));
}

// The version is set once, in the project's CMakeLists.txt, and the notice shows it.
TEST(ReleaseNotice, CarriesTheProjectsVersion) {
  EXPECT_EQ(PROJECT_VERSION_TEXT, ProgramVersion());
  EXPECT_EQ("Release " PROJECT_VERSION_TEXT, ReleaseNotice()[1]);
}

}  // namespace
}  // namespace common
