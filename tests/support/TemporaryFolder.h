#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace test_support {

/// A folder of its own for each test, removed afterwards; with `enter`, the current folder
/// while the test runs, so that files are named as a run names them. The folder's name is the
/// prefix, a number drawn once per test process (so that runs of the suites from several build
/// folders at once share no folder), the suite's name and the test's.
class TemporaryFolderTest : public ::testing::Test {
 protected:
  explicit TemporaryFolderTest(std::string prefix, bool enter = false) : prefix_(std::move(prefix)), enter_(enter) {}

  void SetUp() override {
    static const std::string run = std::to_string(std::random_device{}());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    folder_ = std::filesystem::temp_directory_path() /
              (prefix_ + "_" + run + "_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (!enter_) return;
    previous_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
  }
  void TearDown() override {
    std::error_code ignored;
    if (enter_) std::filesystem::current_path(previous_folder_, ignored);
    std::filesystem::remove_all(folder_, ignored);
  }

  /// The absolute name of a file of the folder.
  std::string PathOf(std::string_view name) const { return (folder_ / name).string(); }
  /// Writes a file of the folder byte for byte and returns its absolute name.
  std::string WriteFile(std::string_view name, std::string_view bytes) const {
    const std::string path = PathOf(name);
    std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  /// The bytes of a file of the folder (or of any file, by its absolute name).
  std::string ReadFile(std::string_view name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  /// The names in the folder, sorted.
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  std::filesystem::path folder_;

 private:
  std::string prefix_;
  bool enter_;
  std::filesystem::path previous_folder_;
};

}  // namespace test_support
