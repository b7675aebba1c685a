#pragma once

namespace common {

#ifdef _WIN32
using TNativeChar = wchar_t;
#else
using TNativeChar = char;
#endif

/// Notes a temporary file that is removed when the program is stopped by a signal that ends
/// it (SIGTERM, SIGINT, SIGHUP, SIGPIPE and every other whose default action ends the process,
/// but the faults such as SIGSEGV and SIGABRT; on Windows Ctrl-C, Ctrl-Break or closing the
/// console) before it is put in its place.
/// The name must stay valid until RemovePendingFile. False when the table is full.
bool AddPendingFile(const TNativeChar* name);

/// Forgets a name noted by AddPendingFile.
void RemovePendingFile(const TNativeChar* name);

}  // namespace common
