#include "common/Console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/WindowsApi.h"

#ifdef _WIN32
#include "common/Platform.h"
#endif

namespace common {

#ifdef _WIN32
namespace {

// A Windows console shows bytes in its own code page, so texts for it go out as UTF-16.
// Returns false when standard output is not a console (a file or a pipe).
bool WriteToConsole(std::string_view text) {
  HANDLE handle = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  std::fflush(stdout);
  std::wstring wide = WidenText(text);
  wide.append(L"\r\n");
  constexpr std::size_t kChunk = 8192;
  std::size_t start = 0;
  while (start < wide.size()) {
    std::size_t count = std::min(kChunk, wide.size() - start);
    // A surrogate pair stays in one piece.
    if (count > 1 && start + count < wide.size() && wide[start + count - 1] >= 0xD800 &&
        wide[start + count - 1] <= 0xDBFF) {
      --count;
    }
    DWORD written = 0;
    if (!WriteConsoleW(handle, wide.data() + start, static_cast<DWORD>(count), &written, nullptr) || written == 0) break;
    start += written;
  }
  return true;
}

}  // namespace
#endif

void WriteConsoleLine(std::string_view text) {
#ifdef _WIN32
  if (WriteToConsole(text)) return;
#endif
  // On Windows standard output is in text mode, so a redirected line ends with CR LF there.
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fputc('\n', stdout);
  // Progress and errors must be visible at once when a calibration driver watches the output.
  std::fflush(stdout);
}

}  // namespace common
