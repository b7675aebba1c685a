#pragma once

#include <exception>
#include <stdexcept>
#include <string_view>

#include "quillet/QuilletErrors.h"

namespace quillet {

/// A failed input check of the observation extractor. The message is the check's text (or
/// "Assertion failed") followed by " (<module>, line <N>)", N being the check's own number.
class ECheckFailure : public EQuilletError {
 public:
  using EQuilletError::EQuilletError;
};

/// One check: the module that makes it and its number. The number is fixed in the table of
/// checks, so that the location a message reports names the check whatever code moves.
struct TCheck {
  std::string_view module;
  int number;
};

/// Throws ECheckFailure with `text` (the generic text when empty) and the check's location.
[[noreturn]] void ThrowCheckFailure(std::string_view text, const TCheck& check);

/// Runs `step`. With `go_on` set, a failure of it is handed to `report` and the caller goes
/// on with its next step (as a check of the inputs does, to report every problem); without,
/// the failure propagates.
template <typename Step, typename Report>
void RunReporting(bool go_on, Step&& step, Report&& report) {
  if (!go_on) {
    step();
    return;
  }
  try {
    step();
  } catch (const std::exception& failure) {
    report(failure.what());
  }
}

}  // namespace quillet

/// Fails `check` (one of the table of checks) with `text`, which is evaluated only when `cond`
/// does not hold; an empty text stands for the generic one.
#define QUILLET_CHECK(cond, check, text)                               \
  do {                                                                 \
    if (!(cond)) ::quillet::ThrowCheckFailure((text), (check));        \
  } while (0)
