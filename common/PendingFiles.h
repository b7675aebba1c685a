#pragma once

namespace common {

#ifdef _WIN32
using TNativeChar = wchar_t;
#else
using TNativeChar = char;
#endif

/// Notes a temporary file that is removed when the program is stopped by SIGTERM or SIGINT
/// (on Windows by Ctrl-C, Ctrl-Break or closing the console) before it is put in its place.
/// The name must stay valid until RemovePendingFile. False when the table is full.
bool AddPendingFile(const TNativeChar* name);

/// Forgets a name noted by AddPendingFile.
void RemovePendingFile(const TNativeChar* name);

}  // namespace common
