#pragma once

#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/ReplacementFile.h"

namespace quillet {

/// An ordered list of text lines kept in one buffer: the lines read from an input file, or
/// the lines of an output file being built. A line handed out stays valid until the next Add.
/// An output list can be written to its file's new text as it grows: it then keeps only the
/// lines not yet written. The new text takes the file's place at SaveToFile; until then the
/// file keeps its old text, and a list dropped without SaveToFile leaves it so.
class TLineList {
 public:
  /// Appends one line.
  void Add(std::string_view line);
  /// Number of lines, those already written to the file included.
  std::size_t Count() const { return written_lines_ + starts_.size(); }
  bool Empty() const { return Count() == 0; }
  /// The i-th line (0-based), without its line break; only a line not yet written to the file.
  std::string_view operator[](std::size_t i) const;
  /// Makes room for `bytes` more characters (line breaks included) in `lines` more lines, so
  /// that a list known to grow large is not copied again and again as it grows; where memory
  /// is short, no room is made.
  void Reserve(std::size_t bytes, std::size_t lines);
  /// Removes every line.
  void Clear();
  /// Replaces the lines by those of a text file (line ends CR, LF or CR LF); throws
  /// EFileError when the file cannot be read or holds more than `most_bytes`, and
  /// common::EOutOfMemory when its text does not fit in memory.
  void LoadFromFile(const std::string& file_name, std::size_t most_bytes = kMaxLoadedFileBytes);
  /// The most a file read whole may hold: far more than a model's observation files, and
  /// little enough that an endless input (a pipe) cannot take all memory.
  static constexpr std::size_t kMaxLoadedFileBytes = std::size_t{1} << 30;
  /// Creates or replaces the file with every line followed by the platform's line break;
  /// throws EFileError when it cannot be created or written.
  void SaveToFile(const std::string& file_name);
  /// The first half of SaveToFile: writes every line to the new text of the file and closes it,
  /// so that every write error is known, but leaves the file its old text until CommitFile;
  /// throws EFileError when the new text cannot be created or written.
  void WriteToFile(const std::string& file_name);
  /// Puts the new text written by WriteToFile in the file's place (nothing when there is none);
  /// throws EFileError when it cannot, and the file keeps its old text. Dropped without it,
  /// the new text is discarded.
  void CommitFile();
  /// From now on writes the lines in large pieces as they are added to the new text of the
  /// file, the last ones at SaveToFile (which must name the same file). False, and the list
  /// goes on as before, when the new text cannot be created.
  bool WriteAsItGrows(const std::string& file_name);
  /// Whether the lines go to their file as the list grows.
  bool WritingAsItGrows() const { return file_ != nullptr; }
  /// The lines not yet written to the file, each followed by the platform's line break.
  const std::string& Text() const { return text_; }

 private:
  void WritePiece();
  void LoadText(const std::string& file_name, std::size_t most_bytes);

  std::string text_;
  std::vector<std::size_t> starts_;
  // While the lines are written as the list grows: the new text, the file's name, the number
  // of lines written and the error number of the first failed write.
  std::unique_ptr<common::TReplacementFile> file_;
  // The new text written whole and closed, waiting to take the file's place.
  std::unique_ptr<common::TReplacementFile> closed_file_;
  std::string file_name_;
  std::size_t written_lines_ = 0;
  int write_error_ = 0;
};

/// Appends the lines, each followed by the platform's line break, to the end of the file, for
/// what must follow a file already in its place; a file that cannot be written is left as it is.
void AppendLinesToFile(const std::string& file_name, std::initializer_list<std::string_view> lines);

}  // namespace quillet
