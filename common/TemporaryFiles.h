#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "common/PendingFiles.h"

namespace common {

using TNativeName = std::basic_string<TNativeChar>;

/// Names the program in the temporary files of this process ("varnock", "quillet"; at most
/// seven letters), so that a run removes only temporary files of its own program. Called once,
/// before the first output file is begun; "run" until then.
void TagTemporaryFiles(std::string_view program);

/// The next temporary name for the new text of `target` (a path): in the target's folder, the
/// target's own name followed by ".<program>-<process number, 10 digits>-<count, 4 hex
/// digits>.tmp". The suffix has one length in every run, and the target's name is cut (at a
/// whole character) to leave room for it within the longest name the folder takes, so that a
/// target of any name the file system accepts gets a temporary name.
TNativeName NextTemporaryName(const TNativeName& target);

/// The process number in a temporary name of the given program (the last path component),
/// none when the name is not one.
std::optional<unsigned long> TemporaryNameProcess(std::string_view name, std::string_view program);

/// Removes, once per folder and process, the temporary files of this program in the folder of
/// `target` that a process which no longer runs left behind (stopped by SIGKILL, a power cut):
/// on POSIX systems those whose process number is not alive and that no process holds locked,
/// on Windows those that no process holds open.
void RemoveStaleTemporaryFiles(const TNativeName& target);

/// Locks the open temporary file against the removal of stale ones for as long as it, or a
/// descriptor made from it, is open (POSIX systems; nothing on Windows, where the open file
/// is held by being open).
void HoldTemporaryFile(int descriptor);

}  // namespace common
