#include "common/Platform.h"

#include <cerrno>
#include <climits>
#include <filesystem>
#include <system_error>

#include "common/FileErrors.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <share.h>
#include <windows.h>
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

std::wstring WidenText(std::string_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  UINT code_page = CP_UTF8;
  DWORD flags = MB_ERR_INVALID_CHARS;
  int count = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
  if (count == 0) {
    code_page = CP_ACP;
    flags = 0;
    count = MultiByteToWideChar(code_page, flags, text.data(), size, nullptr, 0);
    if (count == 0) return {};
  }
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(code_page, flags, text.data(), size, wide.data(), count);
  return wide;
}

std::string NarrowText(std::wstring_view text) {
  if (text.empty() || text.size() > static_cast<std::size_t>(INT_MAX)) return {};
  const int size = static_cast<int>(text.size());
  int count = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (count == 0) return {};
  std::string narrow(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), count, nullptr, nullptr);
  return narrow;
}

#endif

std::FILE* OpenForSharedReading(const std::string& file_name) {
  std::error_code error;
  if (fs::is_directory(PathOf(file_name), error)) ThrowOpenError(file_name, EISDIR);
#ifdef _WIN32
  // Others may go on reading the file while it is open here, but nobody may change it.
  std::FILE* file = _wfsopen(WidenText(file_name).c_str(), L"rb", _SH_DENYWR);
#else
  std::FILE* file = std::fopen(file_name.c_str(), "rb");
#endif
  if (!file) ThrowOpenError(file_name, errno);
  return file;
}

std::FILE* CreateForWriting(const std::string& file_name) {
  std::error_code error;
  if (fs::is_directory(PathOf(file_name), error)) ThrowCreateError(file_name, EISDIR);
#ifdef _WIN32
  std::FILE* file = _wfsopen(WidenText(file_name).c_str(), L"wb", _SH_DENYWR);
#else
  // An existing file is written over where it stands and cut at the end of the new text when
  // it is closed, not emptied first: emptying makes the system free every page and block of the
  // old text and (on ext4) write the new one to disk at the close, which costs more than the
  // writing itself when a run replaces the file of the run before, as it does thousands of times.
  std::FILE* file = nullptr;
  const int descriptor = ::open(file_name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor >= 0) {
    file = ::fdopen(descriptor, "wb");
    if (!file) {
      const int fdopen_error = errno;
      ::close(descriptor);
      errno = fdopen_error;
    }
  }
#endif
  if (!file) ThrowCreateError(file_name, errno);
  return file;
}

int CloseWrittenFile(std::FILE* file) {
  int error = std::fflush(file) != 0 ? errno : 0;
#ifndef _WIN32
  // Only a regular file has old contents to cut; a device or a pipe has none.
  struct stat status {};
  const off_t end = ftello(file);
  if (end >= 0 && ::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) && status.st_size > end &&
      ::ftruncate(::fileno(file), end) != 0 && error == 0) {
    error = errno;
  }
#endif
  if (std::fclose(file) != 0 && error == 0) error = errno;
  return error;
}

bool FileExists(const std::string& file_name) {
  std::error_code error;
  return fs::is_regular_file(PathOf(file_name), error);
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
  absolute = absolute.lexically_normal();
  absolute.make_preferred();
  return absolute.string();
}

#endif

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
