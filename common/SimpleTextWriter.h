#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

/// Line writer over a file created (or truncated) for writing; every line ends with CR LF on
/// every platform. The file is closed by Close or by the destructor.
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

  /// Writes what is buffered and closes the file; throws EFileError when writing failed.
  void Close();
  /// Drops the text not yet written and closes the file as it stands, so that a run that
  /// must not write leaves the file of the run before unchanged; nothing is written after.
  void Discard();

 private:
  static constexpr std::size_t kFlushSize = 1 << 18;
  void Flush();

  std::string file_name_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
  std::size_t line_start_ = 0;  // of the line given by BeginLine
};

}  // namespace common
