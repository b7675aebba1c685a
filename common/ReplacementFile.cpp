#include "common/ReplacementFile.h"

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <utility>

#include "common/FileErrors.h"
#include "common/Platform.h"
#include "common/TemporaryFiles.h"
#include "common/WindowsApi.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace common {
namespace {

using TNativeName = std::basic_string<TNativeChar>;

// A temporary name is created only if it does not exist: a name met by another file (of a
// process that had this process number before) is passed over for the next.
constexpr int kNameAttempts = 100;

// What became of creating a file that must not exist yet.
struct TCreated {
  std::FILE* file = nullptr;
  bool name_taken = false;
  std::string reason;  // when neither created nor taken
};

#ifdef _WIN32

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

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

// The system's reason as the C library words it where there is such a word (as a file opened
// by the C library would report it); the system's own text for the rest, such as a file held
// open by another program.
std::string FileErrorText(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return SystemErrorText(ENOENT);
    case ERROR_ACCESS_DENIED:
      return SystemErrorText(EACCES);
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return SystemErrorText(EEXIST);
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SystemErrorText(ENOSPC);
    default:
      return WindowsErrorText(error);
  }
}

HANDLE OpenExisting(const TNativeName& name, DWORD access) {
  return CreateFileW(name.c_str(), access, kShareAll, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Others may read the new text while it is written, and the stop handler may remove it.
TCreated CreateExclusive(const TNativeName& name) {
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return {nullptr, error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS, FileErrorText(error)};
  }
  std::FILE* file = StreamOf(handle);
  if (!file) {
    const int stream_error = errno;
    DeleteFileW(name.c_str());
    return {nullptr, false, SystemErrorText(stream_error)};
  }
  return {file, false, {}};
}

void RemoveFile(const TNativeName& name) { DeleteFileW(name.c_str()); }

int FileDescriptor(std::FILE* file) { return _fileno(file); }

// A second handle of the open file: the file stays open, as another run can tell, while the
// stream is closed.
std::intptr_t HoldOpen(std::FILE* file) {
  HANDLE duplicate = nullptr;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  if (!DuplicateHandle(GetCurrentProcess(), handle, GetCurrentProcess(), &duplicate, 0, FALSE, DUPLICATE_SAME_ACCESS)) {
    return -1;
  }
  return reinterpret_cast<std::intptr_t>(duplicate);
}

void ReleaseHold(std::intptr_t held) {
  if (held != -1) CloseHandle(reinterpret_cast<HANDLE>(held));
}

// The error text, or empty when the new text is in place.
std::string PutInPlace(const TNativeName& temporary_name, const TNativeName& target_name) {
  if (MoveFileExW(temporary_name.c_str(), target_name.c_str(), MOVEFILE_REPLACE_EXISTING)) return {};
  // Most often another program has opened the file since the run began.
  return FileErrorText(GetLastError());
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

TCreated CreateExclusive(const TNativeName& name) {
  const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (descriptor < 0) return {nullptr, errno == EEXIST, SystemErrorText(errno)};
  std::FILE* file = StreamOf(descriptor);
  if (!file) {
    const int stream_error = errno;
    ::unlink(name.c_str());
    return {nullptr, false, SystemErrorText(stream_error)};
  }
  return {file, false, {}};
}

void RemoveFile(const TNativeName& name) { ::unlink(name.c_str()); }

int FileDescriptor(std::FILE* file) { return ::fileno(file); }

// The file a link names, through a chain of links; a relative link is read from the folder of
// the link. A chain that does not end (links that name each other) is an error.
std::string LinkedFile(const std::string& link) {
  constexpr int kMostLinks = 40;  // as the system follows them
  std::string path = link;
  for (int depth = 0; depth <= kMostLinks; ++depth) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::error_code error;
    const std::filesystem::path next = std::filesystem::read_symlink(path, error);
    if (error) ThrowCreateError(link, error.value());
    path = next.is_absolute() ? next.string() : (std::filesystem::path(path).parent_path() / next).string();
  }
  ThrowCreateError(link, ELOOP);
}

// A second descriptor of the open file keeps its lock while the stream is closed.
std::intptr_t HoldOpen(std::FILE* file) { return ::fcntl(FileDescriptor(file), F_DUPFD_CLOEXEC, 0); }

void ReleaseHold(std::intptr_t held) {
  if (held >= 0) ::close(static_cast<int>(held));
}

// The new text takes the file's place by one atomic step. Where the file exists the two are
// exchanged and the old text, now under the temporary name, is removed: renaming over an
// existing file makes ext4 write the new one to disk at once (auto_da_alloc), which costs more
// than the writing, while an exchanged file is written back later like any other, or never
// when the next run replaces it first. Where exchanging is not supported, a plain rename.
// The error text, or empty when the new text is in place.
std::string PutInPlace(const TNativeName& temporary_name, const TNativeName& target_name) {
#ifdef RENAME_EXCHANGE
  if (::renameat2(AT_FDCWD, temporary_name.c_str(), AT_FDCWD, target_name.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(temporary_name.c_str());
    return {};
  }
#endif
  if (std::rename(temporary_name.c_str(), target_name.c_str()) == 0) return {};
  return SystemErrorText(errno);
}

#endif

}  // namespace

#ifdef _WIN32

// The file must be one this run may replace: not read-only, and not held open by a program
// that lets nobody write or remove it. That is told now, before anything is written. A device
// (NUL, CON) can be written but not removed.
bool TReplacementFile::OpenTarget() {
  target_name_ = WidenText(file_name_);
  const DWORD attributes = GetFileAttributesW(target_name_.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) ThrowCreateError(file_name_, EISDIR);
  HANDLE existing = OpenExisting(target_name_, GENERIC_WRITE | DELETE);
  if (existing == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    existing = OpenExisting(target_name_, GENERIC_WRITE);
    if (existing == INVALID_HANDLE_VALUE || GetFileType(existing) == FILE_TYPE_DISK) {
      if (existing != INVALID_HANDLE_VALUE) CloseHandle(existing);
      ThrowCreateError(file_name_, FileErrorText(error));
    }
  }
  if (GetFileType(existing) != FILE_TYPE_DISK) {
    file_ = StreamOf(existing);
    if (!file_) ThrowCreateError(file_name_, errno);
    return true;
  }
  CloseHandle(existing);
  return false;
}

#else

// A link's file is replaced; replacing the link would cut it off from that file. A device or
// a pipe has no text of its own to keep and is written as it is. A file the user may not
// write is not replaced either, though the folder may allow it. The new text keeps the old
// file's permissions.
bool TReplacementFile::OpenTarget() {
  target_name_ = file_name_;
  struct stat status {};
  bool exists = ::lstat(file_name_.c_str(), &status) == 0;
  if (exists && S_ISLNK(status.st_mode)) {
    // Also a link whose file does not exist yet: the file is created where the link points.
    target_name_ = LinkedFile(file_name_);
    exists = ::stat(target_name_.c_str(), &status) == 0;
  }
  if (!exists) return false;
  if (S_ISDIR(status.st_mode)) ThrowCreateError(file_name_, EISDIR);
  if (!S_ISREG(status.st_mode)) {
    const int descriptor = ::open(target_name_.c_str(), O_WRONLY | O_CLOEXEC);
    if (descriptor < 0 || !(file_ = StreamOf(descriptor))) ThrowCreateError(file_name_, errno);
    return true;
  }
  if (::faccessat(AT_FDCWD, target_name_.c_str(), W_OK, AT_EACCESS) != 0) ThrowCreateError(file_name_, errno);
  keep_mode_ = static_cast<unsigned>(status.st_mode & 07777);
  return false;
}

#endif

TReplacementFile::TReplacementFile(const std::string& file_name) : file_name_(file_name) {
  if (file_name.empty()) ThrowCreateError(file_name, ENOENT);
  if (OpenTarget()) return;
  // Runs that were killed left their temporary files beside the file; they go before this
  // run adds its own.
  RemoveStaleTemporaryFiles(target_name_);
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    temporary_name_ = NextTemporaryName(target_name_);
    // Noted before it exists, so that no moment is left in which a stop would miss it. A full
    // table (more files pending at once than any run writes) leaves it to the next run's sweep.
    [[maybe_unused]] const bool noted = AddPendingFile(temporary_name_.c_str());
    const TCreated created = CreateExclusive(temporary_name_);
    if (created.file) {
      file_ = created.file;
      const int descriptor = FileDescriptor(file_);
      HoldTemporaryFile(descriptor);
#ifndef _WIN32
      if (keep_mode_ != kNoMode) ::fchmod(descriptor, static_cast<mode_t>(keep_mode_));
#endif
      return;
    }
    ForgetTemporary();
    if (!created.name_taken) ThrowCreateError(file_name, created.reason);
  }
  ThrowCreateError(file_name, EEXIST);
}

TReplacementFile::~TReplacementFile() { Discard(); }

void TReplacementFile::Close() {
  if (!file_) return;
  std::FILE* file = std::exchange(file_, nullptr);
  // The closed text stays held until it is in place, so that no other run takes it for one
  // that a killed run left behind.
  if (!temporary_name_.empty()) held_ = HoldOpen(file);
  int error = std::fflush(file) != 0 ? errno : 0;
  if (std::fclose(file) != 0 && error == 0) error = errno;
  if (error == 0) return;
  if (!temporary_name_.empty()) {
    ReleaseHeld();
    RemoveFile(temporary_name_);
    ForgetTemporary();
  }
  ThrowWriteError(file_name_, error);
}

void TReplacementFile::Commit() {
  Close();
  if (temporary_name_.empty()) return;
  std::string reason = PutInPlace(temporary_name_, target_name_);
  if (!reason.empty() && held_ != kNotHeld) {
    // A system that will not rename a file held open gets it once it is let go.
    ReleaseHeld();
    reason = PutInPlace(temporary_name_, target_name_);
  }
  ReleaseHeld();
  if (!reason.empty()) RemoveFile(temporary_name_);
  ForgetTemporary();
  if (!reason.empty()) ThrowWriteError(file_name_, reason);
}

void TReplacementFile::Discard() {
  if (file_) std::fclose(std::exchange(file_, nullptr));
  ReleaseHeld();
  if (temporary_name_.empty()) return;
  RemoveFile(temporary_name_);
  ForgetTemporary();
}

void TReplacementFile::ReleaseHeld() { ReleaseHold(std::exchange(held_, kNotHeld)); }

void TReplacementFile::ForgetTemporary() {
  RemovePendingFile(temporary_name_.c_str());
  temporary_name_.clear();
}

}  // namespace common
