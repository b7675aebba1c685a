#pragma once

#include <array>
#include <string_view>

namespace common {

/// The version of both programs, as the project's build defines it ("1.0.0.0").
std::string_view ProgramVersion();

/// The fixed release notice, 12 lines, written by both programs at start-up.
const std::array<std::string_view, 12>& ReleaseNotice();

/// Writes an empty line, the 12 lines of the release notice and an empty line.
void WriteReleaseNotice();

}  // namespace common
