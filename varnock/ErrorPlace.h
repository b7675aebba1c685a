#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/Format.h"
#include "varnock/VarnockMessages.h"

namespace varnock {

/// The line of a file at which the last error arose. When a template line reads an arrays
/// file that reads a data file, the innermost is noted first and stays.
class TErrorPlace {
 public:
  void Note(std::int64_t line, std::string_view file) {
    if (!place_) place_ = TLine{line, std::string(file)};
  }
  /// "Error processing line N of F"; empty when the error arose in no line of a file.
  std::string Text() const {
    if (!place_) return std::string();
    return common::Format(messages::strerrorprocessingline, place_->line, place_->file);
  }
  void Reset() { place_.reset(); }

 private:
  struct TLine {
    std::int64_t line;
    std::string file;
  };
  std::optional<TLine> place_;
};

/// The template line being processed, counted from 1 (header lines included), and the
/// template as the command line names it.
struct TTemplatePlace {
  std::size_t line = 0;
  std::string file;
};

}  // namespace varnock
