#include "common/FileErrors.h"

#include <cstring>
#include <system_error>

#include "common/Format.h"

namespace common {

std::string SystemErrorText(int error_number) {
  return std::generic_category().message(error_number);
}

void ThrowOpenError(const std::string& file_name, int error_number) {
  throw EFileError(Format("Unable to open file \"%s\": %s", {file_name, SystemErrorText(error_number)}));
}

void ThrowCreateError(const std::string& file_name, int error_number) {
  throw EFileError(Format("Unable to create file \"%s\": %s", {file_name, SystemErrorText(error_number)}));
}

}  // namespace common
