#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "varnock/ProcessTemplateUnit.h"

namespace varnock {

/// A scratch folder for the files of one test, and the message of an expected error.
class VarnockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A number drawn once per test process keeps runs from several build folders apart.
    static const std::string run = std::to_string(std::random_device{}());
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = std::filesystem::temp_directory_path() /
           ("varnock_" + run + "_" + info->test_suite_name() + "_" + info->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  /// Writes a file in the scratch folder and returns its absolute name.
  std::string Write(const std::string& name, const std::string& content) {
    std::string path = (dir_ / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  /// The message of the error that `action` throws, or "" when it throws none.
  static std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "";
  }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

/// A scratch folder and one processor at a time. Windows refuses to replace or delete a file
/// that a processor still holds open, so the previous processor is freed first.
class ProcessorTest : public VarnockTest {
 protected:
  void TearDown() override {
    processor_.reset();
    VarnockTest::TearDown();
  }

  /// Frees the previous processor and makes a new one.
  TParameterProcessor& NewProcessor() {
    processor_.reset();
    processor_ = std::make_unique<TParameterProcessor>();
    return *processor_;
  }

  std::unique_ptr<TParameterProcessor> processor_;
};

}  // namespace varnock
