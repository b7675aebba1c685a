#include "common/Platform.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "common/FileErrors.h"
#include "common/WindowsApi.h"

#ifdef _WIN32
#include <io.h>
#include <share.h>
#include <shellapi.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace common {
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
// Names are UTF-8 inside the programs; the system takes them as UTF-16.
fs::path PathOf(const std::string& file_name) { return fs::path(WidenText(file_name)); }
#else
fs::path PathOf(const std::string& file_name) { return fs::path(file_name); }
#endif

}  // namespace

#ifdef _WIN32

// An empty result stands for empty input, for text longer than an int can count, and for a failed
// conversion alike.
std::wstring WidenText(std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  UINT code_page = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  // The first call only measures. With MB_ERR_INVALID_CHARS it returns 0 on malformed UTF-8, such
  // as a lone byte 0xE9 at the end of a name, and that 0 is what selects the ANSI reading below.
  int count = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (count == 0) {
    code_page = CP_ACP;
    flags = 0;
    count = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
    if (count == 0) return {};
  }
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  // Code page and flags must be those of the measuring call, or count would not fit. The size is
  // passed explicitly, so no terminator is counted or written.
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), count);
  return wide;
}

std::string NarrowText(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  // Flags of 0 let an unpaired surrogate become a replacement character instead of failing the
  // whole text.
  int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (count == 0) return {};
  std::string narrow(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* buffer = nullptr;
  // The system allocates the buffer, so it is copied and then released with LocalFree.
  // IGNORE_INSERTS is needed because messages may contain %1 and no arguments are supplied.
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text(buffer != nullptr ? buffer : L"", length);
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L'.' || text.back() == L' ')) {
    text.pop_back();
  }
  // Reached when the system has no text for the code: buffer stays null and length 0, so the
  // number itself is reported, as in "Windows error 12345".
  if (text.empty()) return "Windows error " + std::to_string(error);
  return NarrowText(text);
}

#endif

// Reading a device never ends (/dev/zero, /dev/random) or waits for a person (a console):
// neither is a file of the model's.
constexpr std::string_view kDeviceReason = "it is a device, not a file";

std::FILE* OpenForSharedReading(const std::string& file_name) {
#ifdef _WIN32
  std::error_code error;
  // Tested first because the C library would report a folder as "access denied" rather than as a
  // folder.
  if (fs::is_directory(PathOf(file_name), error)) ThrowOpenError(file_name, EISDIR);
  // Others may go on reading the file while it is open here, but nobody may change it.
  std::FILE* file = _wfsopen(WidenText(file_name).c_str(), L"rb", _SH_DENYWR);
  if (!file) ThrowOpenError(file_name, errno);
  // The type can be asked only of an open handle, so the file is closed again before the throw. A
  // pipe has another type and passes.
  if (GetFileType(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)))) == FILE_TYPE_CHAR) {
    std::fclose(file);
    ThrowOpenError(file_name, kDeviceReason);
  }
#else
  struct stat status {};
  // Devices are refused before opening. A failed stat is not reported here: fopen then normally
  // fails too, and its errno gives the reason.
  if (::stat(file_name.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) ThrowOpenError(file_name, EISDIR);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) ThrowOpenError(file_name, kDeviceReason);
  }
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
  if (!file) ThrowOpenError(file_name, errno);
#endif
  return file;
}

bool FileExists(const std::string& file_name) {
  std::error_code error;
  const fs::file_status status = fs::status(PathOf(file_name), error);
  // On an error the status is none or not_found, and both count as not existing. Links are
  // followed, so a link that leads nowhere yields false.
  return fs::exists(status) && !fs::is_directory(status);
}

std::int64_t FileSize(const std::string& file_name) {
  std::error_code error;
  const std::uintmax_t size = fs::file_size(PathOf(file_name), error);
  if (error || size > static_cast<std::uintmax_t>(INT64_MAX)) return -1;
  return static_cast<std::int64_t>(size);
}

#ifdef _WIN32

// The system's own rule: relative to the current folder of the drive, "/" written "\", "." and
// ".." resolved, also for drive-relative names such as C:model.tpl.
std::string ExpandFileName(const std::string& file_name) {
  const std::wstring wide = WidenText(file_name);
  if (wide.empty()) return file_name;
  std::wstring full(MAX_PATH, L'\0');
  DWORD length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  // When the buffer is too small, the result is the size needed with the terminator; on success it
  // is the length without it. A full name of 300 characters first gives 301, the buffer grows to
  // 301, and the second call gives 300.
  if (length >= full.size()) {
    full.resize(length);
    length = GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  }
  if (length == 0 || length >= full.size()) return file_name;
  full.resize(length);
  return NarrowText(full);
}

#else

std::string ExpandFileName(const std::string& file_name) {
  std::error_code error;
  fs::path absolute = fs::absolute(PathOf(file_name), error);
  if (error) absolute = PathOf(file_name);
  // Works on the text alone, without looking at the disk: "/a/b/../c" becomes "/a/c" even where b
  // is a link.
  absolute = absolute.lexically_normal();
  absolute.make_preferred();
  return absolute.string();
}

#endif

// Scans backwards, so the last "." wins: "run.old.tpl" gives ".tpl", while "dir.d/model" meets "/"
// first and gives nothing, as does ".profile". The view points into the caller's text and must not
// outlive it.
std::string_view ExtractFileExt(std::string_view file_name) {
  std::size_t i = file_name.size();
  while (i > 0) {
    char c = file_name[i - 1];
    if (c == '/' || c == '\\' || c == ':') return {};
    if (c == '.') {
      bool leads_component = i == 1 || file_name[i - 2] == '/' || file_name[i - 2] == '\\' ||
                             file_name[i - 2] == ':';
      if (leads_component) return {};
      return file_name.substr(i - 1);
    }
    --i;
  }
  return {};
}

std::string_view RemoveFileExt(std::string_view file_name) {
  return file_name.substr(0, file_name.size() - ExtractFileExt(file_name).size());
}

std::string_view PlatformLineBreak() {
#ifdef _WIN32
  return "\r\n";
#else
  return "\n";
#endif
}

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
  std::vector<std::string> arguments;
#ifdef _WIN32
  // argv holds the arguments in the ANSI code page, which cannot spell every file name; the
  // wide command line can. It is split by the same rules, so the counts agree.
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // Any disagreement in the count leaves the list empty, so the loop over argv below fills it
  // instead.
  if (wide != nullptr && count == argc) {
    arguments.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) arguments.push_back(NarrowText(wide[i]));
  }
  if (wide != nullptr) LocalFree(wide);
  if (!arguments.empty() || argc == 0) return arguments;
#endif
  for (int i = 0; i < argc; ++i) arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
  return arguments;
}

// Plain fseek takes a long, which has 32 bits on Windows, hence the 64-bit variants.
int SeekFile(std::FILE* file, std::int64_t offset, int origin) {
#ifdef _WIN32
  return _fseeki64(file, offset, origin);
#else
  return fseeko(file, static_cast<off_t>(offset), origin);
#endif
}

std::int64_t TellFile(std::FILE* file) {
#ifdef _WIN32
  return _ftelli64(file);
#else
  return static_cast<std::int64_t>(ftello(file));
#endif
}

#ifdef _WIN32

namespace {

// The volume and the file ID of an existing file or folder; false when it cannot be opened.
// No access right is asked for, so a file that another program holds open is told too.
bool FileIdOf(const std::string& file_name, BY_HANDLE_FILE_INFORMATION& information) {
  // FILE_FLAG_BACKUP_SEMANTICS is what allows a folder to be opened.
  const HANDLE handle = CreateFileW(WidenText(file_name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool told = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  return told;
}

}  // namespace

bool IsSameFile(const std::string& first, const std::string& second) {
  BY_HANDLE_FILE_INFORMATION a{};
  BY_HANDLE_FILE_INFORMATION b{};
  // Both must exist: two equal names of a missing file are not the same file.
  if (first.empty() || second.empty() || !FileIdOf(first, a) || !FileIdOf(second, b)) return false;
  return a.dwVolumeSerialNumber == b.dwVolumeSerialNumber && a.nFileIndexHigh == b.nFileIndexHigh &&
         a.nFileIndexLow == b.nFileIndexLow;
}

#else

bool IsSameFile(const std::string& first, const std::string& second) {
  // stat follows symbolic links, so a link and the file it leads to are one file.
  struct stat a {};
  struct stat b {};
  if (first.empty() || second.empty() || ::stat(first.c_str(), &a) != 0 || ::stat(second.c_str(), &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

#endif

}  // namespace common
