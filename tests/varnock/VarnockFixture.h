#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "tests/support/TemporaryFolder.h"
#include "varnock/ProcessTemplateUnit.h"

namespace varnock {

/// A scratch folder for the files of one test, and the message of an expected error.
class VarnockTest : public test_support::TemporaryFolderTest {
 protected:
  VarnockTest() : TemporaryFolderTest("varnock", true) {}

  /// Writes a file in the scratch folder and returns its absolute name.
  std::string Write(const std::string& name, const std::string& content) { return WriteFile(name, content); }

  /// The message of the error that `action` throws, or "" when it throws none.
  static std::string ErrorOf(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& error) {
      return error.what();
    }
    return "";
  }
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
