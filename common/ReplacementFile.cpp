#include "common/ReplacementFile.h"

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/FileErrors.h"
#include "common/Platform.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace common {
namespace {

// A temporary name is the file's own name, the process number and a count, so that neither
// two runs nor two files of one run can meet on it; it is created only if it does not exist.
constexpr int kNameAttempts = 100;
unsigned temporary_count = 0;

template <class Char>
std::basic_string<Char> NextTemporaryName(const std::basic_string<Char>& target, unsigned long process) {
  std::string suffix(1, '.');
  suffix.append(std::to_string(process)).append(1, '-').append(std::to_string(++temporary_count)).append(".tmp");
  std::basic_string<Char> name = target;
  name.append(suffix.begin(), suffix.end());
  return name;
}

#ifdef _WIN32

[[noreturn]] void ThrowSystemCreateError(const std::string& file_name, DWORD error) {
  ThrowCreateError(file_name, WindowsErrorText(error));
}

std::FILE* StreamOf(HANDLE handle) {
  const int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    return nullptr;
  }
  std::FILE* file = _fdopen(descriptor, "wb");
  if (!file) _close(descriptor);
  return file;
}

#else

std::FILE* StreamOf(int descriptor) {
  std::FILE* file = ::fdopen(descriptor, "wb");
  if (!file) {
    const int fdopen_error = errno;
    ::close(descriptor);
    errno = fdopen_error;
  }
  return file;
}

// The new text takes the file's place by one atomic step. Where the file exists the two are
// exchanged and the old text, now under the temporary name, is removed: renaming over an
// existing file makes ext4 write the new one to disk at once (auto_da_alloc), which costs more
// than the writing, while an exchanged file is written back later like any other, or never
// when the next run replaces it first. Where exchanging is not supported, a plain rename.
int PutInPlace(const std::string& temporary_name, const std::string& target_name) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, temporary_name.c_str(), AT_FDCWD, target_name.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary_name.c_str());
    return 0;
  }
#endif
  return std::rename(temporary_name.c_str(), target_name.c_str()) == 0 ? 0 : errno;
}

#endif

}  // namespace

#ifdef _WIN32

TReplacementFile::TReplacementFile(const std::string& file_name) : file_name_(file_name) {
  if (file_name.empty()) ThrowCreateError(file_name, ENOENT);
  target_name_ = WidenText(file_name);
  const DWORD attributes = GetFileAttributesW(target_name_.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) ThrowCreateError(file_name, EISDIR);
    // The file must be one this run may replace: not read-only, and not held open by a
    // program that lets nobody write or remove it. Told now, before anything is written.
    constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE existing = CreateFileW(target_name_.c_str(), GENERIC_WRITE | DELETE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing == INVALID_HANDLE_VALUE) {
      const DWORD error = GetLastError();
      // A device (NUL, CON) cannot be removed, only written.
      HANDLE device = CreateFileW(target_name_.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
      if (device == INVALID_HANDLE_VALUE) ThrowSystemCreateError(file_name, error);
      if (GetFileType(device) == FILE_TYPE_DISK) {
        CloseHandle(device);
        ThrowSystemCreateError(file_name, error);
      }
      existing = device;
    }
    if (GetFileType(existing) != FILE_TYPE_DISK) {
      file_ = StreamOf(existing);
      if (!file_) ThrowCreateError(file_name, errno);
      return;
    }
    CloseHandle(existing);
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_name_ = NextTemporaryName(target_name_, GetCurrentProcessId());
    AddPendingFile(temporary_name_.c_str());
    HANDLE handle = CreateFileW(temporary_name_.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      file_ = StreamOf(handle);
      if (file_) return;
      DeleteFileW(temporary_name_.c_str());
      ForgetTemporary();
      ThrowCreateError(file_name, errno);
    }
    const DWORD error = GetLastError();
    ForgetTemporary();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) ThrowSystemCreateError(file_name, error);
  }
  ThrowCreateError(file_name, EEXIST);
}

void TReplacementFile::Commit() {
  if (!file_) return;
  std::FILE* file = std::exchange(file_, nullptr);
  int error = std::fflush(file) != 0 ? errno : 0;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (temporary_name_.empty()) {
    if (error != 0) ThrowWriteError(file_name_, error);
    return;
  }
  if (error != 0) {
    DeleteFileW(temporary_name_.c_str());
    ForgetTemporary();
    ThrowWriteError(file_name_, error);
  }
  if (!MoveFileExW(temporary_name_.c_str(), target_name_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    // Most often another program has opened the file since the run began.
    const DWORD move_error = GetLastError();
    DeleteFileW(temporary_name_.c_str());
    ForgetTemporary();
    ThrowWriteError(file_name_, WindowsErrorText(move_error));
  }
  ForgetTemporary();
}

void TReplacementFile::Discard() {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  if (temporary_name_.empty()) return;
  DeleteFileW(temporary_name_.c_str());
  ForgetTemporary();
}

#else

TReplacementFile::TReplacementFile(const std::string& file_name) : file_name_(file_name), target_name_(file_name) {
  if (file_name.empty()) ThrowCreateError(file_name, ENOENT);
  struct stat status {};
  bool exists = ::lstat(file_name.c_str(), &status) == 0;
  if (exists && S_ISLNK(status.st_mode)) {
    // The file the link names is replaced; replacing the link would cut it off from that file.
    std::error_code error;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(file_name, error);
    if (!error) target_name_ = resolved.string();
    exists = ::stat(target_name_.c_str(), &status) == 0;
  }
  if (exists && S_ISDIR(status.st_mode)) ThrowCreateError(file_name, EISDIR);
  if (exists && !S_ISREG(status.st_mode)) {
    // A device or a pipe has no text of its own to keep: it is written as it is.
    const int descriptor = ::open(target_name_.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0 || !(file_ = StreamOf(descriptor))) ThrowCreateError(file_name, errno);
    return;
  }
  // A file the user may not write is not replaced either (the folder may allow it).
  if (exists && ::faccessat(AT_FDCWD, target_name_.c_str(), W_OK, AT_EACCESS) != 0) {
    ThrowCreateError(file_name, errno);
  }
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_name_ = NextTemporaryName(target_name_, static_cast<unsigned long>(::getpid()));
    AddPendingFile(temporary_name_.c_str());
    const int descriptor = ::open(temporary_name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (descriptor >= 0) {
      // The new text keeps the permissions of the old.
      if (exists) ::fchmod(descriptor, status.st_mode & 07777);
      file_ = StreamOf(descriptor);
      if (file_) return;
      const int stream_error = errno;
      ::unlink(temporary_name_.c_str());
      ForgetTemporary();
      ThrowCreateError(file_name, stream_error);
    }
    const int open_error = errno;
    ForgetTemporary();
    if (open_error != EEXIST) ThrowCreateError(file_name, open_error);
  }
  ThrowCreateError(file_name, EEXIST);
}

void TReplacementFile::Commit() {
  if (!file_) return;
  std::FILE* file = std::exchange(file_, nullptr);
  int error = std::fflush(file) != 0 ? errno : 0;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (temporary_name_.empty()) {
    if (error != 0) ThrowWriteError(file_name_, error);
    return;
  }
  if (error == 0) error = PutInPlace(temporary_name_, target_name_);
  if (error != 0) ::unlink(temporary_name_.c_str());
  ForgetTemporary();
  if (error != 0) ThrowWriteError(file_name_, error);
}

void TReplacementFile::Discard() {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  if (temporary_name_.empty()) return;
  ::unlink(temporary_name_.c_str());
  ForgetTemporary();
}

#endif

TReplacementFile::~TReplacementFile() { Discard(); }

void TReplacementFile::ForgetTemporary() {
  RemovePendingFile(temporary_name_.c_str());
  temporary_name_.clear();
}

}  // namespace common
