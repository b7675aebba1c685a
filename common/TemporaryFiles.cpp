#include "common/TemporaryFiles.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <set>
#include <system_error>

#include "common/WindowsApi.h"

#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace common {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxTagLength = 7;
constexpr std::size_t kProcessDigits = 10;
constexpr std::size_t kCountDigits = 4;
constexpr std::string_view kEnding = ".tmp";
// Where a folder cannot tell the longest name it takes, the common limit of 255.
constexpr std::size_t kDefaultNameMax = 255;

std::string program_tag = "run";
unsigned temporary_count = 0;

#ifdef _WIN32
constexpr TNativeChar kSeparators[] = L"/\\:";
unsigned long ProcessNumber() { return GetCurrentProcessId(); }
#else
constexpr TNativeChar kSeparators[] = "/";
unsigned long ProcessNumber() { return static_cast<unsigned long>(::getpid()); }
#endif

// The folder part of a path, with its final separator; empty for a name in the current folder.
TNativeName FolderOf(const TNativeName& path) {
  const std::size_t last = path.find_last_of(kSeparators);
  return last == TNativeName::npos ? TNativeName() : path.substr(0, last + 1);
}

// The longest name (in the system's units: bytes, or UTF-16 units on Windows) of the folder.
std::size_t NameMax(const TNativeName& folder) {
#ifdef _WIN32
  (void)folder;
  return kDefaultNameMax;
#else
  const long most = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  return most > 0 ? static_cast<std::size_t>(most) : kDefaultNameMax;
#endif
}

// The first `length` units of a name, not ending inside a character: a UTF-8 sequence on POSIX
// systems, a surrogate pair on Windows.
TNativeName CutAtCharacter(const TNativeName& name, std::size_t length) {
  if (name.size() <= length) return name;
#ifdef _WIN32
  if (length > 0 && name[length - 1] >= 0xD800 && name[length - 1] <= 0xDBFF) --length;
#else
  while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) --length;
#endif
  return name.substr(0, length);
}

std::string Suffix(unsigned long process, unsigned count) {
  char digits[kProcessDigits + 1];
  std::snprintf(digits, sizeof digits, "%010lu", process);
  char counted[kCountDigits + 1];
  std::snprintf(counted, sizeof counted, "%04x", count & 0xFFFFu);
  std::string suffix = ".";
  suffix.append(program_tag).append(1, '-').append(digits).append(1, '-').append(counted).append(kEnding);
  return suffix;
}

// The end of a file name in ASCII, each other character as "?": enough to tell a temporary
// name, whose suffix is ASCII, on any system.
std::string AsciiTail(const fs::path& path) {
  const fs::path file_name = path.filename();
  const auto& name = file_name.native();
  constexpr std::size_t kTail = 64;
  std::string tail;
  for (std::size_t i = name.size() > kTail ? name.size() - kTail : 0; i < name.size(); ++i) {
    const auto c = static_cast<unsigned long>(name[i]);
    tail.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  }
  return tail;
}

bool AllOf(std::string_view text, bool (*accepted)(char)) { return std::all_of(text.begin(), text.end(), accepted); }

#ifdef _WIN32

// A temporary file that no process holds open can be opened alone; it goes when closed.
void RemoveIfNotHeld(const fs::path& path, unsigned long) {
  const HANDLE handle = CreateFileW(path.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
}

#else

bool ProcessRuns(unsigned long process) {
  if (process == 0 || process > static_cast<unsigned long>(INT32_MAX)) return false;
  return ::kill(static_cast<pid_t>(process), 0) == 0 || errno == EPERM;
}

// A process number can be alive on another machine that shares the folder, or in another
// container: the lock each run holds on its temporary file tells that too.
void RemoveIfNotHeld(const fs::path& path, unsigned long process) {
  if (ProcessRuns(process)) return;
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return;
  struct stat status {};
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
    ::unlink(path.c_str());
  }
  ::close(descriptor);
}

#endif

}  // namespace

void TagTemporaryFiles(std::string_view program) {
  program_tag.assign(program.substr(0, kMaxTagLength));
}

TNativeName NextTemporaryName(const TNativeName& target) {
  const std::string suffix = Suffix(ProcessNumber(), ++temporary_count);
  const TNativeName folder = FolderOf(target);
  const TNativeName own_name = target.substr(folder.size());
  const std::size_t most = NameMax(folder);
  const std::size_t room = most > suffix.size() ? most - suffix.size() : 0;
  TNativeName name = folder + CutAtCharacter(own_name, room);
  name.append(suffix.begin(), suffix.end());
  return name;
}

std::optional<unsigned long> TemporaryNameProcess(std::string_view name, std::string_view program) {
  // <anything>.<program>-<10 digits>-<4 hex digits>.tmp
  const std::size_t tail = 1 + program.size() + 1 + kProcessDigits + 1 + kCountDigits + kEnding.size();
  if (name.size() < tail || !name.ends_with(kEnding)) return std::nullopt;
  std::string_view part = name.substr(name.size() - tail);
  if (part[0] != '.' || part.substr(1, program.size()) != program || part[1 + program.size()] != '-') return std::nullopt;
  part.remove_prefix(program.size() + 2);
  const std::string_view process = part.substr(0, kProcessDigits);
  const std::string_view count = part.substr(kProcessDigits + 1, kCountDigits);
  if (part[kProcessDigits] != '-' || !AllOf(process, [](char c) { return c >= '0' && c <= '9'; }) ||
      !AllOf(count, [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); })) {
    return std::nullopt;
  }
  unsigned long number = 0;
  std::from_chars(process.data(), process.data() + process.size(), number);
  return number;
}

void RemoveStaleTemporaryFiles(const TNativeName& target) {
  static std::set<TNativeName> cleaned;
  const TNativeName folder = FolderOf(target);
  if (!cleaned.insert(folder).second) return;
  std::error_code error;
  const fs::path where = folder.empty() ? fs::path(".") : fs::path(folder);
  const unsigned long own = ProcessNumber();
  for (fs::directory_iterator entry(where, error), end; !error && entry != end; entry.increment(error)) {
    const std::optional<unsigned long> process = TemporaryNameProcess(AsciiTail(entry->path()), program_tag);
    if (process && *process != own) RemoveIfNotHeld(entry->path(), *process);
  }
}

void HoldTemporaryFile(int descriptor) {
#ifdef _WIN32
  (void)descriptor;
#else
  ::flock(descriptor, LOCK_EX | LOCK_NB);
#endif
}

}  // namespace common
