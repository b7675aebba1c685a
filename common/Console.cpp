#include "common/Console.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "common/WindowsApi.h"

#ifdef _WIN32
#include "common/Platform.h"
#endif

namespace common {
namespace {

bool messages_to_standard_error = false;

#ifdef _WIN32
// A Windows console shows bytes in its own code page, so texts for it go out as UTF-16.
// Returns false when the stream is not a console (a file or a pipe).
bool WriteToConsole(std::FILE* stream, std::string_view text) {
  HANDLE handle = GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !GetConsoleMode(handle, &mode)) return false;
  std::fflush(stream);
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
#endif

void WriteLine(std::FILE* stream, std::string_view text) {
#ifdef _WIN32
  if (WriteToConsole(stream, text)) return;
#endif
  // On Windows the standard streams are in text mode, so a redirected line ends with CR LF there.
  std::fwrite(text.data(), 1, text.size(), stream);
  std::fputc('\n', stream);
}

}  // namespace

void WriteConsoleLine(std::string_view text) {
  std::FILE* stream = messages_to_standard_error ? stderr : stdout;
  WriteLine(stream, text);
  // Progress and errors must be visible at once when a calibration driver watches the output.
  std::fflush(stream);
}

void SendMessagesToStandardError(bool on) { messages_to_standard_error = on; }

void WriteStandardOutputLine(std::string_view text) { WriteLine(stdout, text); }

bool FinishStandardOutput() { return std::fflush(stdout) == 0 && !std::ferror(stdout); }

}  // namespace common
