#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/PendingFiles.h"

namespace common {

/// The new text of a file, written to a temporary file in the same folder and put in the
/// file's place by one rename at Commit. While the system runs, the file holds at every moment
/// either its old text or the whole new one, also when the run is killed (by any signal,
/// SIGKILL too) or runs beside another run on the same name. The new text is not forced to
/// disk, neither before the rename nor by it, which would cost more than the writing: after a
/// power loss or a crash of the system the file can hold its old text, the new one, or the new
/// one cut short or empty, as far as the system had written it back, and the old text can be
/// left under a temporary name, which the next run removes.
/// A name that exists and is not a regular file (a device, a pipe) is written directly.
class TReplacementFile {
 public:
  /// Creates the temporary file; throws EFileError ("Unable to create file ...") naming
  /// file_name when the file cannot be replaced or nothing can be created beside it.
  explicit TReplacementFile(const std::string& file_name);
  /// Discards the new text unless it was committed.
  ~TReplacementFile();
  TReplacementFile(const TReplacementFile&) = delete;
  TReplacementFile& operator=(const TReplacementFile&) = delete;

  /// The file to write the new text to; null after Commit or Discard.
  std::FILE* File() const { return file_; }
  /// Flushes and closes the new text, not yet in the file's place, so that every write error
  /// is known; throws EFileError ("Unable to write file ...") on failure, and the file then
  /// keeps its old text. A file written directly is closed.
  void Close();
  /// Closes the new text (when Close has not) and puts it in the file's place; throws
  /// EFileError ("Unable to write file ...") on failure, and the file then keeps its old text.
  void Commit();
  /// Closes and removes the new text; the file keeps its old text.
  void Discard();
  /// The name of the temporary file; empty when the file is written directly.
  const std::basic_string<TNativeChar>& TemporaryName() const { return temporary_name_; }

 private:
  /// Finds the file replaced; true when the name is written directly, file_ then open on it.
  bool OpenTarget();
  void ForgetTemporary();
  void ReleaseHeld();

  static constexpr unsigned kNoMode = ~0u;
  static constexpr std::intptr_t kNotHeld = -1;

  std::string file_name_;
  std::FILE* file_ = nullptr;
  unsigned keep_mode_ = kNoMode;                    // the old file's permissions
  std::basic_string<TNativeChar> target_name_;     // the file replaced (a link's target)
  std::basic_string<TNativeChar> temporary_name_;  // empty when written directly
  // The closed new text, still held open (a descriptor or handle) until it is in place.
  std::intptr_t held_ = kNotHeld;
};

}  // namespace common
