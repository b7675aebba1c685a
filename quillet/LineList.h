#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/Platform.h"

namespace quillet {

/// An ordered list of text lines kept in one buffer: the lines read from an input file, or
/// the lines of an output file being built. A line handed out stays valid until the next Add.
/// An output list can be written to its file as it grows: it then keeps only the lines not
/// yet written, and the file is complete once SaveToFile is called.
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
  /// that a list known to grow large is not copied again and again as it grows.
  void Reserve(std::size_t bytes, std::size_t lines);
  /// Removes every line.
  void Clear();
  /// Replaces the lines by those of a text file (line ends CR, LF or CR LF); throws
  /// EFileError when the file cannot be read.
  void LoadFromFile(const std::string& file_name);
  /// Creates or replaces the file with every line followed by the platform's line break;
  /// throws EFileError when it cannot be created or written.
  void SaveToFile(const std::string& file_name);
  /// Creates or replaces the file and from now on writes the lines to it in large pieces as
  /// they are added, the last ones at SaveToFile (which must name the same file). False, and
  /// the list goes on as before, when the file cannot be created.
  bool WriteAsItGrows(const std::string& file_name);
  /// Whether the lines go to their file as the list grows.
  bool WritingAsItGrows() const { return file_ != nullptr; }
  /// Whether WriteAsItGrows created that file, which did not exist before it.
  bool CreatedFile(const std::string& file_name) const;
  /// The lines not yet written to the file, each followed by the platform's line break.
  const std::string& Text() const { return text_; }

 private:
  void WritePiece();

  std::string text_;
  std::vector<std::size_t> starts_;
  // While the lines are written as the list grows: the file, its name, the number of lines
  // written and the error number of the first failed write.
  std::unique_ptr<std::FILE, common::TWrittenFileCloser> file_;
  std::string file_name_;
  std::size_t written_lines_ = 0;
  int write_error_ = 0;
  bool created_file_ = false;
};

}  // namespace quillet
