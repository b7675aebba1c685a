#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace common {

/// Opens a file for reading in binary mode, letting other processes read it too. Throws
/// EFileError with the open-error text when it does not exist, is a folder or cannot be read.
std::FILE* OpenForSharedReading(const std::string& file_name);

/// Creates a file for writing in binary mode, or opens an existing one to be written over from
/// its start. Throws EFileError with the create-error text on failure. Close it with
/// CloseWrittenFile, which cuts off whatever remains of the old contents.
std::FILE* CreateForWriting(const std::string& file_name);

/// Flushes and closes a file from CreateForWriting, cut where the writing ended. Returns 0, or
/// the error number of the first step that failed.
int CloseWrittenFile(std::FILE* file);

/// Closes a file from CreateForWriting when its owner goes (errors are dropped).
struct TWrittenFileCloser {
  void operator()(std::FILE* file) const { CloseWrittenFile(file); }
};

/// Whether a file (not a folder) of that name exists.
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
#endif

}  // namespace common
