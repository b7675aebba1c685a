#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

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
class ScratchFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // A number drawn once per test process keeps runs from several build folders apart.
    static const std::string run = std::to_string(std::random_device{}());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              ("quillet_tests_" + run + "_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    previous_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::current_path(previous_folder_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  /// The absolute name of a file of the folder.
  std::string PathOf(std::string_view name) const { return (folder_ / name).string(); }

  /// Writes a file of the folder byte for byte and returns its absolute name.
  std::string WriteFile(std::string_view name, std::string_view content) const {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    return path;
  }

  /// The bytes of a file of the folder.
  std::string ReadFile(std::string_view name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::filesystem::path folder_;
  std::filesystem::path previous_folder_;
};

}  // namespace quillet::testing
