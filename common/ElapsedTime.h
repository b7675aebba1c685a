#pragma once

#include <chrono>
#include <string>

namespace common {

/// "Elapsed time: " and the time since `start` as hours, minutes and seconds (H:MM:SS).
std::string ElapsedTimeLine(std::chrono::steady_clock::time_point start);

/// The time text alone for a number of seconds, hours:minutes:seconds.
std::string FormatElapsed(std::chrono::seconds elapsed);

}  // namespace common
