#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace common {

/// A file that cannot be opened, created, read or written; the message names the file and
/// the system's reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Memory ran out while a file was read: "Out of memory while reading file "<name>" and holding
/// <what>". A std::bad_alloc, so that every handler of running out of memory takes it.
class EOutOfMemory : public std::bad_alloc {
 public:
  EOutOfMemory(const std::string& file_name, std::string_view held);
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

/// "Unable to open file "<name>": <reason>" for the current errno.
[[noreturn]] void ThrowOpenError(const std::string& file_name, int error_number);

/// "Unable to open file "<name>": <reason>" for a reason given as text.
[[noreturn]] void ThrowOpenError(const std::string& file_name, std::string_view reason);

/// "Unable to create file "<name>": <reason>" for the current errno.
[[noreturn]] void ThrowCreateError(const std::string& file_name, int error_number);

/// "Unable to create file "<name>": <reason>" for a reason given as text.
[[noreturn]] void ThrowCreateError(const std::string& file_name, std::string_view reason);

/// "Unable to write file "<name>": <reason>" for an error number.
[[noreturn]] void ThrowWriteError(const std::string& file_name, int error_number);

/// "Unable to write file "<name>": <reason>" for a reason given as text.
[[noreturn]] void ThrowWriteError(const std::string& file_name, std::string_view reason);

/// ""<name>" ends inside a line (line <N>); the model may have stopped while writing it.": a
/// file written line by line whose last line has no line end.
[[noreturn]] void ThrowCutLineError(const std::string& file_name, std::int64_t line_number);

/// "Unable to read file "<name>": it is longer than <most_bytes> bytes, the most a file read
/// whole may be".
[[noreturn]] void ThrowTooLongError(const std::string& file_name, std::size_t most_bytes);

/// The system's text for an error number.
std::string SystemErrorText(int error_number);

}  // namespace common
