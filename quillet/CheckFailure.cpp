#include "quillet/CheckFailure.h"

#include <string>

namespace quillet {

void ThrowCheckFailure(std::string_view text, std::string_view module, int line) {
  std::string message(text.empty() ? std::string_view("Assertion failed") : text);
  message += " (";
  message += module;
  message += ", line ";
  message += std::to_string(line);
  message += ')';
  throw ECheckFailure(message);
}

}  // namespace quillet
