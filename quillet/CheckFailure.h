#pragma once

#include <stdexcept>
#include <string_view>

namespace quillet {

/// A failed input check of the observation extractor. The message is the check's text (or
/// "Assertion failed") followed by " (<module>, line <N>)".
class ECheckFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Throws ECheckFailure for a check of `module` at source line `line`.
[[noreturn]] void ThrowCheckFailure(std::string_view text, std::string_view module, int line);

}  // namespace quillet

/// Fails with `text` (empty for the generic text) when `cond` does not hold.
#define QUILLET_CHECK(cond, module, text) \
  do {                                    \
    if (!(cond)) ::quillet::ThrowCheckFailure((text), (module), __LINE__); \
  } while (0)
