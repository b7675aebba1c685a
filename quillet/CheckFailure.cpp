/*
 * Joins a failed check's text and location into one message and throws it.
 */
#include "quillet/CheckFailure.h"

#include <string>

namespace quillet {

void ThrowCheckFailure(std::string_view text, const TCheck& check) {
  std::string message(text.empty() ? std::string_view("Assertion failed") : text);
  message += " (";
  message += check.module;
  message += ", line ";
  message += std::to_string(check.number);
  message += ')';
  throw ECheckFailure(message);
}

}  // namespace quillet
