#pragma once

#include <array>
#include <string_view>

namespace common {

/// The fixed release notice, 12 lines, written by both programs at start-up.
const std::array<std::string_view, 12>& ReleaseNotice();

/// Writes an empty line, the 12 lines of the release notice and an empty line.
void WriteReleaseNotice();

}  // namespace common
