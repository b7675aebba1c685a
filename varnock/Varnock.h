#pragma once

#include <string>
#include <vector>

namespace varnock {

/// The program's main sequence: runs once for the arguments (arguments[0] is the program's
/// path), writes "Normal termination" and the elapsed time, and returns the exit status:
/// 0 on success or when usage was asked for, 1 when an error message was written.
int RunVarnock(const std::vector<std::string>& arguments);

}  // namespace varnock
