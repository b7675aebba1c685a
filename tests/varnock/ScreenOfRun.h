#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/ReleaseNotice.h"
#include "varnock/Varnock.h"

namespace varnock {

/// What a run of the program left: its exit status and its screen between the release notice
/// and the elapsed-time line, the closing line included, each line ended by "\n".
struct TScreenOfRun {
  int status = 0;
  std::string screen;
};

/// Runs the program on the arguments (without the program's path) in the current folder.
inline TScreenOfRun RunProgram(const std::vector<std::string>& arguments) {
  std::vector<std::string> command_line = {"varnock"};
  command_line.insert(command_line.end(), arguments.begin(), arguments.end());
  ::testing::internal::CaptureStdout();
  const int status = RunVarnock(command_line);
  std::string text = ::testing::internal::GetCapturedStdout();
  std::erase(text, '\r');
  std::string notice = "\n";
  for (std::string_view line : common::ReleaseNotice()) notice += std::string(line) + "\n";
  notice += "\n";
  if (text.starts_with(notice)) text.erase(0, notice.size());
  const std::size_t elapsed = text.rfind("Elapsed time: ");
  if (elapsed != std::string::npos) text.erase(elapsed);
  return {status, text};
}

}  // namespace varnock
