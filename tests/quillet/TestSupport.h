#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "tests/support/TemporaryFolder.h"

namespace quillet::testing {

/// The text of a check failure without its location suffix " (<module>, line <N>)"; fails
/// the test when the suffix is missing or names another module.
inline std::string WithoutLocation(const std::string& message, std::string_view module) {
  const std::string prefix = " (" + std::string(module) + ", line ";
  const std::size_t at = message.rfind(prefix);
  if (at == std::string::npos || message.back() != ')') {
    ADD_FAILURE() << "no location of " << module << " in: " << message;
    return message;
  }
  const std::string digits = message.substr(at + prefix.size(), message.size() - 1 - at - prefix.size());
  EXPECT_FALSE(digits.empty());
  EXPECT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << message;
  return message.substr(0, at);
}

/// A scratch folder of its own for one test, removed afterwards. While the test runs it is
/// the current folder, so files are named as a run names them.
class ScratchFolder : public test_support::TemporaryFolderTest {
 protected:
  ScratchFolder() : TemporaryFolderTest("quillet_tests", true) {}
};

}  // namespace quillet::testing
