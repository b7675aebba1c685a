#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace common {

/// Opens a file for reading in binary mode, letting other processes read it too. Throws
/// EFileError with the open-error text when it does not exist, is a folder or cannot be read.
std::FILE* OpenForSharedReading(const std::string& file_name);

/// Creates or truncates a file for writing in binary mode. Throws EFileError with the
/// create-error text on failure.
std::FILE* CreateForWriting(const std::string& file_name);

/// Whether a file (not a folder) of that name exists.
bool FileExists(const std::string& file_name);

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

}  // namespace common
