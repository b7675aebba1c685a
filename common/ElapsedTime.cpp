/*
 * Turns a span of seconds into H:MM:SS text, measuring it on the steady clock so that wall-clock
 * changes don't affect it.
 */
#include "common/ElapsedTime.h"

#include <cstdio>

namespace common {

std::string FormatElapsed(std::chrono::seconds elapsed) {
  long long total = elapsed.count() < 0 ? 0 : static_cast<long long>(elapsed.count());
  char buffer[48];
  // Hours are neither padded nor wrapped at a day: 90061 seconds gives "25:01:01".
  std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", total / 3600, (total / 60) % 60,
                total % 60);
  return buffer;
}

std::string ElapsedTimeLine(std::chrono::steady_clock::time_point start) {
  auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start);
  return "Elapsed time: " + FormatElapsed(elapsed);
}

}  // namespace common
