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

  /// Writes what is buffered and closes the file; throws EFileError when writing failed.
  void Close();

 private:
  void Flush();

  std::string file_name_;
  std::FILE* file_ = nullptr;
  std::string buffer_;
};

}  // namespace common
