#pragma once

#include <string>
#include <vector>

namespace varnock {

/// The program's main sequence: runs once for the arguments (arguments[0] is the program's
/// path), writes the closing line and the elapsed time, and returns the exit status: 0 on
/// success or when usage or the version was asked for ("Normal termination"), 1 when an error
/// message was written or the usage came unasked ("Terminated with an error").
int RunVarnock(const std::vector<std::string>& arguments);

}  // namespace varnock
