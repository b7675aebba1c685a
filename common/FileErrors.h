#pragma once

#include <stdexcept>
#include <string>

namespace common {

/// A file that cannot be opened, created, read or written; the message names the file and
/// the system's reason.
class EFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "Unable to open file "<name>": <reason>" for the current errno.
[[noreturn]] void ThrowOpenError(const std::string& file_name, int error_number);

/// "Unable to create file "<name>": <reason>" for the current errno.
[[noreturn]] void ThrowCreateError(const std::string& file_name, int error_number);

/// The system's text for an error number.
std::string SystemErrorText(int error_number);

}  // namespace common
