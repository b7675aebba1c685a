#pragma once

#include <stdexcept>

namespace quillet {

/// Root of quillet's errors; what() is the complete text for the user.
class EQuilletError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace quillet
