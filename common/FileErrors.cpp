/*
 * Builds the message texts for file failures and throws them as EFileError; the overloads that
 * take an error number turn it into text and pass it on to the overload that takes a reason, so
 * both give the same wording.
 */
#include "common/FileErrors.h"

#include <cstring>
#include <system_error>

#include "common/Format.h"

namespace common {

// The number must be an errno value: generic_category reads it as a POSIX code, so a Windows
// GetLastError code would give the wrong text.
std::string SystemErrorText(int error_number) {
  return std::generic_category().message(error_number);
}

// `held` ends the sentence, so it must be a noun phrase naming what was in memory.
EOutOfMemory::EOutOfMemory(const std::string& file_name, std::string_view held)
    : message_(Format("Out of memory while reading file \"%s\" and holding %s", file_name, held)) {}

void ThrowOpenError(const std::string& file_name, int error_number) {
  ThrowOpenError(file_name, SystemErrorText(error_number));
}

void ThrowOpenError(const std::string& file_name, std::string_view reason) {
  throw EFileError(Format("Unable to open file \"%s\": %s", file_name, reason));
}

void ThrowCreateError(const std::string& file_name, int error_number) {
  ThrowCreateError(file_name, SystemErrorText(error_number));
}

void ThrowCreateError(const std::string& file_name, std::string_view reason) {
  throw EFileError(Format("Unable to create file \"%s\": %s", file_name, reason));
}

void ThrowWriteError(const std::string& file_name, int error_number) {
  ThrowWriteError(file_name, SystemErrorText(error_number));
}

void ThrowWriteError(const std::string& file_name, std::string_view reason) {
  throw EFileError(Format("Unable to write file \"%s\": %s", file_name, reason));
}

void ThrowCutLineError(const std::string& file_name, std::int64_t line_number) {
  throw EFileError(Format("\"%s\" ends inside a line (line %d); the model may have stopped while writing it.",
                          file_name, line_number));
}

// `most_bytes` is the limit that was exceeded, not the size of the file.
void ThrowTooLongError(const std::string& file_name, std::size_t most_bytes) {
  throw EFileError(Format("Unable to read file \"%s\": it is longer than %d bytes, the most a file read whole may be",
                          file_name, most_bytes));
}

}  // namespace common
