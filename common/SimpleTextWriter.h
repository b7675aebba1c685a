#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "common/ReplacementFile.h"

namespace common {

/// Line writer of a file's new text; every line ends with CR LF on every platform. The text
/// takes the file's place only when it is closed, by Close or by the destructor (so after an
/// error the file holds the lines written before it); until then the file keeps its old text.
class TSimpleStreamWriter {
 public:
  /// Creates the file; throws EFileError ("Unable to create file ...") on failure.
  explicit TSimpleStreamWriter(const std::string& file_name);
  ~TSimpleStreamWriter();
  TSimpleStreamWriter(const TSimpleStreamWriter&) = delete;
  TSimpleStreamWriter& operator=(const TSimpleStreamWriter&) = delete;

  /// Writes the text followed by CR LF.
  void WriteLine(std::string_view text);

  /// Writes the text followed by CR LF like WriteLine, and returns where the text stands in
  /// the writer's buffer, so that the caller can change its characters in place (its length
  /// stays) before it goes further: until EndLine, which lets it go, or CancelLine, which
  /// takes the line back. No other write may come in between.
  char* BeginLine(std::string_view text);
  void EndLine() {
    if (buffer_.size() >= kFlushSize) Flush();
  }
  void CancelLine() { buffer_.resize(line_start_); }

  /// Writes what is buffered, closes the file and puts it in place; throws EFileError when
  /// writing failed, and the file then keeps its old text.
  void Close();
  /// Closes and removes the new text: the file stays exactly as it was before the writer.
  void Discard();

 private:
  static constexpr std::size_t kFlushSize = 1 << 18;
  void Flush();

  std::string file_name_;
  TReplacementFile output_;
  std::FILE* file_ = nullptr;  // null once closed, discarded or failed
  std::string buffer_;
  std::size_t line_start_ = 0;  // of the line given by BeginLine
};

}  // namespace common
