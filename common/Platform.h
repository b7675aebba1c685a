#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace common {

/// Opens a file for reading in binary mode, letting other processes read it too. Throws
/// EFileError with the open-error text when it does not exist, is a folder or a device, or
/// cannot be read. A pipe is read like a file.
std::FILE* OpenForSharedReading(const std::string& file_name);

/// Whether a file of that name exists: anything but a folder (a pipe or a device too, which
/// OpenForSharedReading then reads or refuses).
bool FileExists(const std::string& file_name);

/// The size in bytes of a file; -1 when it cannot be told.
std::int64_t FileSize(const std::string& file_name);

/// The name made absolute against the current folder, with "." and ".." parts resolved and
/// separators written the platform's way.
std::string ExpandFileName(const std::string& file_name);

/// The extension of the last path component from its last "." on ("" when there is none).
/// The search stops at "/", "\" and ":"; a leading "." of the component starts no extension.
std::string_view ExtractFileExt(std::string_view file_name);

/// The name with its extension (as ExtractFileExt finds it) removed.
std::string_view RemoveFileExt(std::string_view file_name);

/// The line break of text files written by the platform ("\r\n" on Windows, "\n" elsewhere).
std::string_view PlatformLineBreak();

/// The command-line arguments, the program's own path first, as UTF-8 texts.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

/// Moves the position of an open file, also beyond 2 GiB; 0 on success, like fseek.
int SeekFile(std::FILE* file, std::int64_t offset, int origin);

/// The position of an open file, also beyond 2 GiB; -1 on failure.
std::int64_t TellFile(std::FILE* file);

/// Whether the two names lead to one existing file, by whatever names, links or case: the
/// same device and inode, or on Windows the same volume and file ID.
bool IsSameFile(const std::string& first, const std::string& second);

#ifdef _WIN32
/// The UTF-16 form of a text; one that is not valid UTF-8 is read in the ANSI code page.
std::wstring WidenText(std::string_view text);

/// The UTF-8 form of a UTF-16 text from the system.
std::string NarrowText(std::wstring_view text);

/// The system's text for a Windows error code, without the final period and line break.
std::string WindowsErrorText(unsigned long error);
#endif

}  // namespace common
