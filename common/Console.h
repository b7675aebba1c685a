#pragma once

#include <string_view>

namespace common {

/// Writes the text and a line break to standard output.
void WriteConsoleLine(std::string_view text);

}  // namespace common
